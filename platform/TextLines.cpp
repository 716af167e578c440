// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Answers the edit control's questions about lines and x from the summaries kept with the text.

#include "TextLines.h"

#include "LineFacts.h"

#include <algorithm>
#include <utility>

TTextLines::TTextLines() : TTextLines(AnsiString(), TAdvances()) {}

TTextLines::TTextLines(const AnsiString& Text, const TAdvances& Advances)
    : TTextLines(Text, std::make_shared<const TLineWidthsSummary>(Advances))
{
}

TTextLines::TTextLines(const AnsiString& Text, std::shared_ptr<const TLineWidthsSummary> Widths)
    : FText(Text), FWidths(std::move(Widths))
{
}

void TTextLines::Edit(const AnsiString& Text)
{
    FText = Text;
    FKnown = {};
    FKnownX = {};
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
    for (const TKnownLine& Known : FKnown)
        if (Known.Line >= 0 && Offset >= Known.Start && (Offset < Known.Next || Known.IsLast))
            return Known.Line;
    const int Line = ::LineOf(FText, Offset);
    Known(Line);
    return Line;
}

int64_t TTextLines::XOfOffset(int Line, int Offset) const
{
    if (FKnownX.Line != Line || FKnownX.Offset != Offset)
        FKnownX = {Line, Offset, FWidths->XInLine(FText, LineStart(Line), std::min(Offset, LineEnd(Line)))};
    return FKnownX.X;
}

int TTextLines::FirstOffsetReaching(int Line, int64_t X, int64_t& StartX) const
{
    return FWidths->FirstReaching(FText, LineStart(Line), LineEnd(Line), X, StartX);
}

int TTextLines::OffsetAtX(int Line, int64_t X) const
{
    int64_t StartX = 0;
    const int Offset = FirstOffsetReaching(Line, X, StartX);
    if (Offset >= LineEnd(Line))
        return Offset;
    const int64_t EndX = Advances().After(StartX, FText.Byte(Offset));
    return X - StartX < EndX - X ? Offset : Offset + 1;
}
