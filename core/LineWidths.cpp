// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Sums the advances of each chunk's lines, joins the lines of chunks in a row and seeks x by them.

#include "LineWidths.h"

#include <algorithm>

std::int64_t NextTabStop(std::int64_t X, int TabWidth)
{
    const std::int64_t Tab = std::max(TabWidth, 1);
    return ((X + Tab / 10) / Tab + 1) * Tab;
}

bool TRunWidth::operator==(const TRunWidth& Other) const
{
    return HasTab == Other.HasTab && Before == Other.Before && Between == Other.Between && After == Other.After;
}

bool TLineWidths::operator==(const TLineWidths& Other) const
{
    return Length == Other.Length && Ends == Other.Ends && First == Other.First && Widest == Other.Widest &&
           Last == Other.Last;
}

namespace {

bool IsLineEnd(unsigned char Byte)
{
    return Byte == '\r' || Byte == '\n';
}

// The run of a line read on: Width more, then a TAB where Tab says so.
void ReadOn(TRunWidth& Run, std::int64_t Width, bool Tab, int TabWidth)
{
    (Run.HasTab ? Run.After : Run.Before) += Width;
    if (!Tab)
        return;
    if (Run.HasTab)
        Run.Between += NextTabStop(Run.After, TabWidth);
    Run.HasTab = true;
    Run.After = 0;
}

// The seeks read on inside a chunk a block of bytes at a time while the block holds no TAB, and
// byte by byte where it does: a block's width is a sum its bytes add to side by side.
constexpr int Block = 8;

// Whether the Block bytes hold no TAB, and their width.
bool TabFreeWidth(const std::array<int, 256>& Advance, const char* Bytes, std::int64_t& Width)
{
    int Sum = 0;
    bool Tab = false;
    for (int Index = 0; Index < Block; ++Index) {
        const auto Byte = static_cast<unsigned char>(Bytes[Index]);
        Sum += Advance[Byte];
        Tab |= Byte == '\t';
    }
    Width = Sum;
    return !Tab;
}

}  // namespace

TLineWidths TLineWidthsSummary::Of(const char* Bytes, std::size_t Length) const
{
    TLineWidths Widths;
    Widths.Length = static_cast<int>(Length);
    const std::array<int, 256>& Advance = FAdvances.Width;
    TRunWidth Run;
    std::int64_t Width = 0;  // since the last TAB or line end
    const auto EndLine = [&] {
        ReadOn(Run, Width, false, FAdvances.TabWidth);
        if (!Widths.Ends)
            Widths.First = Run;
        else
            Widths.Widest = std::max(Widths.Widest, Run.From(0, FAdvances.TabWidth));
        Widths.Ends = true;
        Run = TRunWidth();
        Width = 0;
    };
    for (std::size_t Index = 0; Index < Length; ++Index) {
        const auto Byte = static_cast<unsigned char>(Bytes[Index]);
        if (Byte > '\r' || (Byte != '\t' && !IsLineEnd(Byte))) {
            Width += Advance[Byte];
        } else if (Byte == '\t') {
            ReadOn(Run, Width, true, FAdvances.TabWidth);
            Width = 0;
        } else {
            EndLine();
        }
    }
    ReadOn(Run, Width, false, FAdvances.TabWidth);
    (Widths.Ends ? Widths.Last : Widths.First) = Run;
    return Widths;
}

TRunWidth TLineWidthsSummary::Then(const TRunWidth& Left, const TRunWidth& Right) const
{
    if (!Right.HasTab) {
        TRunWidth Joined = Left;
        (Joined.HasTab ? Joined.After : Joined.Before) += Right.Before;
        return Joined;
    }
    if (!Left.HasTab) {
        TRunWidth Joined = Right;
        Joined.Before += Left.Before;
        return Joined;
    }
    return {true, Left.Before, Left.Between + NextTabStop(Left.After + Right.Before, FAdvances.TabWidth) + Right.Between,
            Right.After};
}

// The lines of two pieces in a row are the first's whole lines, the line across the seam made of
// the first's last piece and the second's first, and the second's whole lines.
TLineWidths TLineWidthsSummary::Join(const TLineWidths& Left, const TLineWidths& Right) const
{
    TLineWidths Joined;
    Joined.Length = Left.Length + Right.Length;
    Joined.Ends = Left.Ends || Right.Ends;
    if (!Left.Ends) {
        Joined.First = Then(Left.First, Right.First);
        Joined.Widest = Right.Widest;
        Joined.Last = Right.Last;
    } else if (!Right.Ends) {
        Joined.First = Left.First;
        Joined.Widest = Left.Widest;
        Joined.Last = Then(Left.Last, Right.First);
    } else {
        Joined.First = Left.First;
        Joined.Widest = std::max({Left.Widest, Right.Widest, Then(Left.Last, Right.First).From(0, FAdvances.TabWidth)});
        Joined.Last = Right.Last;
    }
    return Joined;
}

std::int64_t TLineWidthsSummary::Longest(const AnsiString& Text) const
{
    const TLineWidths Widths = Text.Summarize(*this);
    return std::max({Widths.Widest, Widths.First.From(0, FAdvances.TabWidth), Widths.Last.From(0, FAdvances.TabWidth)});
}

std::int64_t TLineWidthsSummary::EndX(const TLineWidths& Widths) const
{
    return (Widths.Ends ? Widths.Last : Widths.First).From(0, FAdvances.TabWidth);
}

// A chunk that starts before the line is walked from the line's start, at x 0.
std::int64_t TLineWidthsSummary::WalkStart(const TChunkFound<TLineWidths>& Found, int LineStart,
                                           const TLinePoint& Near, bool NearFits, int& WalkFrom) const
{
    WalkFrom = std::max(Found.Start, LineStart);
    if (NearFits && Near.Offset >= WalkFrom && Near.Offset <= Found.Start + Found.Length) {
        WalkFrom = Near.Offset;
        return Near.X;
    }
    return Found.Start >= LineStart ? EndX(Found.Before) : 0;
}

std::int64_t TLineWidthsSummary::XInLine(const AnsiString& Text, int LineStart, int Offset,
                                         const TLinePoint& Near) const
{
    if (Offset <= LineStart)
        return 0;
    const TChunkFound<TLineWidths> Found =
        Text.Seek(*this, [Offset](const TLineWidths& Widths) { return Widths.Length >= Offset; });
    int From = 0;
    std::int64_t X = WalkStart(Found, LineStart, Near, Near.Offset <= Offset, From);
    const int Stop = Offset - Found.Start;
    for (int Index = From - Found.Start; Index < Stop;) {
        std::int64_t Width = 0;
        if (Stop - Index >= Block && TabFreeWidth(FAdvances.Width, Found.Bytes + Index, Width)) {
            X += Width;
            Index += Block;
            continue;
        }
        for (const int BlockEnd = std::min(Stop, Index + Block); Index < BlockEnd; ++Index)
            X = FAdvances.After(X, static_cast<unsigned char>(Found.Bytes[Index]));
    }
    return X;
}

// Inside the line, x grows with every byte, so the beginnings of the text that reach beyond X in
// the line, or beyond the line, are all those from one on.
int TLineWidthsSummary::FirstReaching(const AnsiString& Text, int LineStart, int LineEnd, std::int64_t X,
                                      std::int64_t& StartX, const TLinePoint& Near) const
{
    const TChunkFound<TLineWidths> Found = Text.Seek(*this, [&](const TLineWidths& Widths) {
        return Widths.Length > LineEnd || (Widths.Length > LineStart && EndX(Widths) > X);
    });
    if (!Found.Bytes) {
        // The line is the text's last, and no byte of it reaches beyond X.
        StartX = EndX(Found.Before);
        return LineEnd;
    }
    int Offset = 0;
    // No byte before a point at or left of X reaches beyond it.
    std::int64_t At = WalkStart(Found, LineStart, Near, Near.Offset <= LineEnd && Near.X <= X, Offset);
    const int ChunkEnd = Found.Start + Found.Length;
    while (Offset < LineEnd) {
        // A block of the line without a TAB whose end does not reach beyond X holds no byte that does.
        std::int64_t Width = 0;
        if (std::min(LineEnd, ChunkEnd) - Offset >= Block &&
            TabFreeWidth(FAdvances.Width, Found.Bytes + (Offset - Found.Start), Width) && At + Width <= X) {
            At += Width;
            Offset += Block;
            continue;
        }
        // Else byte by byte through the block, up to the byte that reaches beyond X.
        for (const int BlockEnd = std::min(LineEnd, Offset + Block); Offset < BlockEnd; ++Offset) {
            const std::int64_t Next = FAdvances.After(At, static_cast<unsigned char>(Found.Bytes[Offset - Found.Start]));
            if (Next > X) {
                StartX = At;
                return Offset;
            }
            At = Next;
        }
    }
    StartX = At;
    return Offset;
}
