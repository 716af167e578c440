// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Finds the lines of a text and sums the advances of their bytes, chunk by chunk.

#include "TextLines.h"

#include <algorithm>
#include <climits>
#include <limits>

int64_t NextTabStop(int64_t X, int TabWidth)
{
    const int64_t Tab = std::max(TabWidth, 1);
    return ((X + Tab / 10) / Tab + 1) * Tab;
}

namespace {

int64_t Advance(const TAdvances& Advances, int64_t X, unsigned char Byte)
{
    return Byte == '\t' ? NextTabStop(X, Advances.TabWidth) : X + Advances.Width[Byte];
}

}  // namespace

TTextLines::TTextLines(const AnsiString& Text, const TAdvances& Advances) : FText(Text), FAdvances(Advances)
{
    FStarts.clear();
    FStarts.push_back(0);
    FWidths.clear();
    Read(0, 0, FText.Length(), FStarts, FWidths);
    FMovedFrom = FStarts.size();
    FLongestWidth = *std::max_element(FWidths.begin(), FWidths.end());
}

void TTextLines::Read(int From, int64_t X, int To, std::vector<int>& Starts, std::vector<int64_t>& Widths) const
{
    int Offset = From;
    bool AfterCr = false;
    ForEachPiece(FText, From, To, [&](const char* Bytes, size_t Length) {
        for (size_t Index = 0; Index < Length; ++Index, ++Offset) {
            const auto Byte = static_cast<unsigned char>(Bytes[Index]);
            if (Byte == '\n' && AfterCr) {
                Starts.back() = Offset + 1;  // the LF of a CR LF ends the line begun by its CR
                AfterCr = false;
                continue;
            }
            AfterCr = Byte == '\r';
            if (IsLineEndByte(Byte)) {
                Widths.push_back(X);
                X = 0;
                Starts.push_back(Offset + 1);
                continue;
            }
            X = Advance(FAdvances, X, Byte);
        }
    });
    Widths.push_back(X);
}

int TTextLines::FirstLineFrom(int Line, int Offset) const
{
    int Low = Line;
    int High = LineCount();
    while (Low < High) {
        const int Middle = Low + (High - Low) / 2;
        if (LineStart(Middle) < Offset)
            Low = Middle + 1;
        else
            High = Middle;
    }
    return Low;
}

// Makes the lines from Line on the ones that lie FMovedBy bytes behind what FStarts holds; the
// lines between the old and the new boundary are moved one by one, few when edits stay in a place.
void TTextLines::MoveLinesFrom(size_t Line)
{
    for (; FMovedFrom < Line; ++FMovedFrom)
        FStarts[FMovedFrom] += FMovedBy;
    for (; FMovedFrom > Line; --FMovedFrom)
        FStarts[FMovedFrom - 1] -= FMovedBy;
}

// The lines before the one that holds From - 1 stay as they were: a CR there may become a CR LF.
// So do the lines that start a byte or more behind the edit, moved by its length: the line end
// before such a line lies behind the edit. What was known of x before the edit on those lines
// stays true, and the line the edit is in is read from the last place known before it.
void TTextLines::Edit(const AnsiString& Text, int From, int Removed, int Inserted)
{
    const int First = LineOf(std::max(0, From - 1));
    const auto FirstKept = static_cast<size_t>(FirstLineFrom(First + 1, From + Removed + 1));
    const bool KeepsLines = FirstKept < FStarts.size();
    const TPlace ReadFrom = WalkFrom(First, std::max(0, From - 1), std::numeric_limits<int64_t>::max());
    const int To = KeepsLines ? LineStart(static_cast<int>(FirstKept)) + Inserted - Removed : Text.Length();
    FText = Text;
    const auto Keeps = [&](const TPlace& Known) {
        return Known.Line < First || (Known.Line == First && Known.Offset <= From);
    };
    if (!Keeps(FKnownX))
        FKnownX = TPlace();
    if (!Keeps(FKnownReach))
        FKnownReach = TPlace();

    std::vector<int> Starts{LineStart(First)};
    std::vector<int64_t> Widths;
    Read(ReadFrom.Offset, ReadFrom.X, To, Starts, Widths);
    if (KeepsLines) {
        // The line end before the first line kept was read again.
        Starts.pop_back();
        Widths.pop_back();
    }
    MoveLinesFrom(FirstKept);
    FMovedBy += Inserted - Removed;
    const auto Begin = static_cast<size_t>(First);
    const bool LongestGone = std::any_of(FWidths.begin() + First, FWidths.begin() + static_cast<std::ptrdiff_t>(FirstKept),
                                         [&](int64_t Width) { return Width == FLongestWidth; });
    if (Starts.size() == FirstKept - Begin) {
        std::copy(Starts.begin(), Starts.end(), FStarts.begin() + First);
        std::copy(Widths.begin(), Widths.end(), FWidths.begin() + First);
    } else {
        FStarts.erase(FStarts.begin() + First, FStarts.begin() + static_cast<std::ptrdiff_t>(FirstKept));
        FStarts.insert(FStarts.begin() + First, Starts.begin(), Starts.end());
        FWidths.erase(FWidths.begin() + First, FWidths.begin() + static_cast<std::ptrdiff_t>(FirstKept));
        FWidths.insert(FWidths.begin() + First, Widths.begin(), Widths.end());
        FMovedFrom = Begin + Starts.size();
    }
    const int64_t Widest = *std::max_element(Widths.begin(), Widths.end());
    // Only a longest line made shorter has all lines measured against each other again.
    if (LongestGone && Widest < FLongestWidth)
        FLongestWidth = *std::max_element(FWidths.begin(), FWidths.end());
    else
        FLongestWidth = std::max(FLongestWidth, Widest);
}

int TTextLines::LineEnd(int Line) const
{
    if (Line + 1 >= LineCount())
        return FText.Length();
    int End = LineStart(Line + 1) - 1;
    if (End > LineStart(Line) && FText.Byte(End) == '\n' && FText.Byte(End - 1) == '\r')
        --End;
    return End;
}

int TTextLines::NextLineStart(int Line) const
{
    return Line + 1 < LineCount() ? LineStart(Line + 1) : FText.Length();
}

int TTextLines::LineOf(int Offset) const
{
    return FirstLineFrom(1, Offset + 1) - 1;
}

// x grows with the offset, so a known place before the one sought is on the way to it.
TTextLines::TPlace TTextLines::WalkFrom(int Line, int MaxOffset, int64_t MaxX) const
{
    TPlace From{Line, LineStart(Line), 0};
    for (const TPlace& Known : {FKnownX, FKnownReach})
        if (Known.Line == Line && Known.Offset <= MaxOffset && Known.X <= MaxX && Known.Offset > From.Offset)
            From = Known;
    return From;
}

int64_t TTextLines::XOfOffset(int Line, int Offset) const
{
    const int To = std::min(Offset, LineEnd(Line));
    const TPlace From = WalkFrom(Line, To, std::numeric_limits<int64_t>::max());
    int64_t X = From.X;
    ForEachPiece(FText, From.Offset, To, [&](const char* Bytes, size_t Length) {
        for (size_t Index = 0; Index < Length; ++Index)
            X = Advance(FAdvances, X, static_cast<unsigned char>(Bytes[Index]));
    });
    FKnownX = {Line, To, X};
    return X;
}

int TTextLines::FirstOffsetReaching(int Line, int64_t X, int64_t& StartX) const
{
    const TPlace From = WalkFrom(Line, INT_MAX, X);
    int Offset = From.Offset;
    int64_t At = From.X;
    bool Found = false;
    ForEachPiece(FText, From.Offset, LineEnd(Line), [&](const char* Bytes, size_t Length) {
        for (size_t Index = 0; Index < Length && !Found; ++Index) {
            const int64_t Next = Advance(FAdvances, At, static_cast<unsigned char>(Bytes[Index]));
            if (Next > X) {
                Found = true;
                break;
            }
            At = Next;
            ++Offset;
        }
    });
    FKnownReach = {Line, Offset, At};
    StartX = At;
    return Offset;
}

int TTextLines::OffsetAtX(int Line, int64_t X) const
{
    int64_t StartX = 0;
    const int Offset = FirstOffsetReaching(Line, X, StartX);
    if (Offset >= LineEnd(Line))
        return Offset;
    const int64_t EndX = Advance(FAdvances, StartX, FText.Byte(Offset));
    return X - StartX < EndX - X ? Offset : Offset + 1;
}
