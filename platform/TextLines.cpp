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
    Read(0, FText.Length(), FStarts, FWidths);
    FLongestWidth = *std::max_element(FWidths.begin(), FWidths.end());
}

void TTextLines::Read(int From, int To, std::vector<int>& Starts, std::vector<int64_t>& Widths) const
{
    int Offset = From;
    int64_t X = 0;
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

// The lines before the one that holds From - 1 stay as they were: a CR there may become a CR LF.
// So do the lines that start a byte or more behind the edit, moved by its length: the line end
// before such a line lies behind the edit.
void TTextLines::Edit(const AnsiString& Text, int From, int Removed, int Inserted)
{
    const int Moved = Inserted - Removed;
    const int First = LineOf(std::max(0, From - 1));
    const auto Kept = std::lower_bound(FStarts.begin() + First + 1, FStarts.end(), From + Removed + 1);
    const bool KeepsLines = Kept != FStarts.end();
    const auto FirstKept = static_cast<size_t>(Kept - FStarts.begin());
    FText = Text;
    const int To = KeepsLines ? *Kept + Moved : FText.Length();

    std::vector<int> Starts{FStarts[static_cast<size_t>(First)]};
    std::vector<int64_t> Widths;
    Read(Starts.front(), To, Starts, Widths);
    if (KeepsLines) {
        // The line end before the first line kept was read again.
        Starts.pop_back();
        Widths.pop_back();
    }
    for (size_t Line = FirstKept; Line < FStarts.size(); ++Line)
        FStarts[Line] += Moved;
    FStarts.erase(FStarts.begin() + First, Kept);
    FStarts.insert(FStarts.begin() + First, Starts.begin(), Starts.end());
    FWidths.erase(FWidths.begin() + First, FWidths.begin() + static_cast<std::ptrdiff_t>(FirstKept));
    FWidths.insert(FWidths.begin() + First, Widths.begin(), Widths.end());
    FLongestWidth = *std::max_element(FWidths.begin(), FWidths.end());
    FKnownX = FKnownReach = TPlace();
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
    const auto After = std::upper_bound(FStarts.begin(), FStarts.end(), Offset);
    return static_cast<int>(After - FStarts.begin()) - 1;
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
