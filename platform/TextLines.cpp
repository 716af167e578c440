// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Answers the edit control's questions about lines and x from the summaries kept with the text.

#include "TextLines.h"

#include "LineFacts.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

// Maps between lines, byte offsets and x positions by asking the summaries kept with the text and
// remembering recent answers. Known finds a line's bounds and keeps them in a small ring;
// XOfOffset and FirstOffsetReaching each leave a point in a line from which either can go on.
// These const queries write that shared memory, so even reading changes the object. Edit must
// follow a change of the text, or the remembered answers describe the old one.
TTextLines::TTextLines() : TTextLines(AnsiString(), TAdvances()) {}

TTextLines::TTextLines(const AnsiString& Text, const TAdvances& Advances)
    : TTextLines(Text, std::make_shared<const TLineWidthsSummary>(Advances))
{
}

TTextLines::TTextLines(const AnsiString& Text, std::shared_ptr<const TLineWidthsSummary> Widths)
    : FText(Text), FWidths(std::move(Widths))
{
}

namespace {

// Of the points remembered in Line that Fits, the one furthest on in the line; none without one.
template <class TKnown, class TFits>
TLinePoint FurthestFitting(const TKnown& One, const TKnown& Other, int Line, TFits&& Fits)
{
    TLinePoint Furthest;
    for (const TKnown* Known : {&One, &Other})
        if (Known->Line == Line && Fits(Known->Point) && Known->Point.Offset > Furthest.Offset)
            Furthest = Known->Point;
    return Furthest;
}

// A point stays where the edit changed nothing before it, nor what ends the line before its line.
template <class TKnown>
void KeepBefore(TKnown& Known, int From)
{
    // A point exactly at From stays, as its x depends only on bytes before it: in a line starting
    // at 10, an edit at 15 keeps offset 15 and drops 16. An edit at the line's start can join a CR
    // before it to a new LF, which moves the start.
    if (Known.LineStart >= From || Known.Point.Offset > From)
        Known = {};
}

}  // namespace

void TTextLines::Edit(const AnsiString& Text, int From)
{
    FText = Text;
    FKnown = {};
    KeepBefore(FKnownX, From);
    KeepBefore(FKnownLeft, From);
}

int TTextLines::LineCount() const
{
    return FText.Summarize(LineFacts()).Lines();
}

const TTextLines::TKnownLine& TTextLines::Known(int Line) const
{
    Line = std::clamp(Line, 0, LineCount() - 1);
    for (const TKnownLine& Known : FKnown)
        if (Known.Line == Line)
            return Known;
    // Lines are drawn one after the other: the line before ends where this one starts.
    int Start = -1;
    for (const TKnownLine& Known : FKnown)
        if (Known.Line >= 0 && Known.Line + 1 == Line)
            Start = Known.Next;
    // Taken only after the search above, since this slot may hold the very line before. The
    // reference returned is good until the ring comes round to its slot again.
    TKnownLine& Found = FKnown[FKnownNext];
    FKnownNext = (FKnownNext + 1) % FKnown.size();
    Found.Line = Line;
    Found.Start = Start >= 0 ? Start : ::LineStart(FText, Line);
    Found.IsLast = Line == LineCount() - 1;
    Found.Next = Found.IsLast ? FText.Length() : ::LineStart(FText, Line + 1);
    Found.End = Found.Next;
    if (!Found.IsLast) {
        --Found.End;
        if (Found.End > Found.Start && FText.Byte(Found.End) == '\n' && FText.Byte(Found.End - 1) == '\r')
            --Found.End;
    }
    return Found;
}

int TTextLines::LineOf(int Offset) const
{
    // The last line also takes the offset at the end of the text, which is not below its Next.
    for (const TKnownLine& Known : FKnown)
        if (Known.Line >= 0 && Offset >= Known.Start && (Offset < Known.Next || Known.IsLast))
            return Known.Line;
    const int Line = ::LineOf(FText, Offset);
    Known(Line);
    return Line;
}

int64_t TTextLines::XOfOffset(int Line, int Offset) const
{
    Offset = std::min(Offset, LineEnd(Line));
    if (FKnownX.Line == Line && FKnownX.Point.Offset == Offset)
        return FKnownX.Point.X;
    const TLinePoint Near = FurthestFitting(FKnownX, FKnownLeft, Line,
                                            [Offset](const TLinePoint& Point) { return Point.Offset <= Offset; });
    const int Start = LineStart(Line);
    FKnownX = {Line, Start, {Offset, FWidths->XInLine(FText, Start, Offset, Near)}};
    return FKnownX.Point.X;
}

int TTextLines::FirstOffsetReaching(int Line, int64_t X, int64_t& StartX) const
{
    const TLinePoint Near =
        FurthestFitting(FKnownX, FKnownLeft, Line, [X](const TLinePoint& Point) { return Point.X <= X; });
    const int Start = LineStart(Line);
    const int Offset = FWidths->FirstReaching(FText, Start, LineEnd(Line), X, StartX, Near);
    FKnownLeft = {Line, Start, {Offset, StartX}};
    return Offset;
}

int TTextLines::OffsetAtX(int Line, int64_t X) const
{
    int64_t StartX = 0;
    const int Offset = FirstOffsetReaching(Line, X, StartX);
    if (Offset >= LineEnd(Line))
        return Offset;
    const int64_t EndX = Advances().After(StartX, FText.Byte(Offset));
    // The nearer edge wins, and the middle goes to the right: for a character from 10 to 18, 13
    // gives Offset and 14 gives Offset + 1.
    return X - StartX < EndX - X ? Offset : Offset + 1;
}
