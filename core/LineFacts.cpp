// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Finds the line ends of each chunk, joins the lines of chunks in a row and seeks lines by them.

#include "LineFacts.h"

#include "ByteMasks.h"

#include <algorithm>

#include <emmintrin.h>

namespace {

using ByteMasks::BlockSize;
using ByteMasks::Mask;

struct TBreaks {
    Mask Crs;
    Mask Lfs;
};

TBreaks ReadBreaks(const char* From)
{
    Mask Crs[4];
    Mask Lfs[4];
    for (int Part = 0; Part < 4; ++Part) {
        const __m128i Bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(From + 16 * Part));
        Crs[Part] = ByteMasks::SixteenBits(_mm_cmpeq_epi8(Bytes, _mm_set1_epi8('\r')));
        Lfs[Part] = ByteMasks::SixteenBits(_mm_cmpeq_epi8(Bytes, _mm_set1_epi8('\n')));
    }
    return {ByteMasks::OfParts(Crs), ByteMasks::OfParts(Lfs)};
}

// The line ends of the bytes one block at a time: a bit at each lone CR or LF and at the CR of a
// CR LF; a block's bit 0 is no end where it is the LF behind a CR ending the block before.
class TLineEnds {
public:
    TLineEnds(const char* Bytes, std::size_t Length) : FBytes(Bytes), FLength(Length) {}

    bool AtEnd() const { return FBlock >= FLength; }
    std::size_t Block() const { return FBlock; }
    Mask Next()
    {
        const std::size_t Available = std::min<std::size_t>(BlockSize, FLength - FBlock);
        const TBreaks Breaks = ByteMasks::LoadBlock(FBytes + FBlock, Available, ReadBreaks);
        const Mask Ends = Breaks.Crs | (Breaks.Lfs & ~(Breaks.Crs << 1 | FCrBefore));
        FCrBefore = Breaks.Crs >> (BlockSize - 1);
        FBlock += BlockSize;
        return Ends;
    }

    // The bytes of the line end at Position: 2 for a CR LF within the bytes, else 1.
    std::size_t Width(std::size_t Position) const
    {
        return FBytes[Position] == '\r' && Position + 1 < FLength && FBytes[Position + 1] == '\n' ? 2 : 1;
    }

private:
    const char* const FBytes;
    const std::size_t FLength;
    std::size_t FBlock = 0;
    Mask FCrBefore = 0;
};

// Calls Ended(position, width) for each line end of the bytes in order; a CR at the last byte has
// width 1, for what follows is not known here.
template <class TEnded>
void ForEachLineEnd(const char* Bytes, std::size_t Length, const TEnded& Ended)
{
    TLineEnds Ends(Bytes, Length);
    while (!Ends.AtEnd()) {
        const std::size_t Block = Ends.Block();
        for (Mask Bits = Ends.Next(); Bits; Bits &= Bits - 1) {
            const std::size_t Position = Block + static_cast<std::size_t>(ByteMasks::FirstBit(Bits));
            Ended(Position, Ends.Width(Position));
        }
    }
}

int CountLineEnds(const char* Bytes, std::size_t Length)
{
    int Count = 0;
    for (TLineEnds Ends(Bytes, Length); !Ends.AtEnd();)
        Count += ByteMasks::CountBits(Ends.Next());
    return Count;
}

// The offset behind the line end of the given number, counted from 1; the bytes hold that many.
std::size_t BehindLineEnd(const char* Bytes, std::size_t Length, int Number)
{
    for (TLineEnds Ends(Bytes, Length); !Ends.AtEnd();) {
        const std::size_t Block = Ends.Block();
        Mask Bits = Ends.Next();
        const int InBlock = ByteMasks::CountBits(Bits);
        if (InBlock < Number) {
            Number -= InBlock;
            continue;
        }
        for (; Number > 1; --Number)
            Bits &= Bits - 1;
        const std::size_t Position = Block + static_cast<std::size_t>(ByteMasks::FirstBit(Bits));
        return Position + Ends.Width(Position);
    }
    return Length;
}

}  // namespace

bool TLineFacts::operator==(const TLineFacts& Other) const
{
    return Length == Other.Length && Ends == Other.Ends && First == Other.First && Last == Other.Last &&
           Longest == Other.Longest && LongestLine == Other.LongestLine && StartsWithLf == Other.StartsWithLf &&
           EndsWithCr == Other.EndsWithCr;
}

TLineFacts TLineFactsSummary::Of(const char* Bytes, std::size_t Length) const
{
    TLineFacts Facts;
    Facts.Length = static_cast<int>(Length);
    Facts.StartsWithLf = Length > 0 && Bytes[0] == '\n';
    Facts.EndsWithCr = Length > 0 && Bytes[Length - 1] == '\r';
    std::size_t LineBegin = 0;
    const auto LineOfLength = [&](std::size_t LineLength) {
        const int Line = static_cast<int>(LineLength);
        if (Facts.Ends == 0)
            Facts.First = Line;
        if (Line > Facts.Longest) {
            Facts.Longest = Line;
            Facts.LongestLine = Facts.Ends;
        }
    };
    ForEachLineEnd(Bytes, Length, [&](std::size_t Position, std::size_t Width) {
        LineOfLength(Position - LineBegin);
        ++Facts.Ends;
        LineBegin = Position + Width;
    });
    LineOfLength(Length - LineBegin);
    Facts.Last = static_cast<int>(Length - LineBegin);
    return Facts;
}

// The lines of two pieces in a row are the first's but its last, the line across the seam made of
// the first's last and the second's first, and the second's but its first. A CR ending the first
// and an LF starting the second are one line end: the two empty lines beside it are no line then.
TLineFacts TLineFactsSummary::Join(const TLineFacts& Left, const TLineFacts& Right) const
{
    if (Left.Length == 0)
        return Right;
    if (Right.Length == 0)
        return Left;
    const bool SplitCrLf = Left.EndsWithCr && Right.StartsWithLf;
    TLineFacts Joined;
    Joined.Length = Left.Length + Right.Length;
    Joined.Ends = Left.Ends + Right.Ends - SplitCrLf;
    Joined.First = Left.Ends > 0 ? Left.First : Left.First + Right.First;
    Joined.Last = Right.Ends > 0 ? Right.Last : Left.Last + Right.Last;
    Joined.StartsWithLf = Left.StartsWithLf;
    Joined.EndsWithCr = Right.EndsWithCr;
    // The number in the joined text of the second's line 1.
    const int RightLineOne = Left.Lines() - SplitCrLf;
    // The longest line before the seam, the line across it, the longest behind it; the first of
    // the longest wins. The first's last line is its longest only when no line before it is as
    // long, and then the line across the seam is at least as long.
    bool Found = false;
    const auto Candidate = [&](int LineLength, int Line) {
        if (!Found || LineLength > Joined.Longest) {
            Joined.Longest = LineLength;
            Joined.LongestLine = Line;
            Found = true;
        }
    };
    if (Left.LongestLine < Left.Lines() - 1)
        Candidate(Left.Longest, Left.LongestLine);
    if (!SplitCrLf)
        Candidate(Left.Last + Right.First, Left.Lines() - 1);
    if (Right.LongestLine > 0)
        Candidate(Right.Longest, RightLineOne + Right.LongestLine - 1);
    return Joined;
}

const TLineFactsSummary& LineFacts()
{
    static const TLineFactsSummary Facts;
    return Facts;
}

int LineStart(const AnsiString& Text, int Line)
{
    const TLineFactsSummary& Summary = LineFacts();
    Line = std::clamp(Line, 0, Text.Summarize(Summary).Ends);
    if (Line == 0)
        return 0;
    const TChunkFound<TLineFacts> Found = Text.Seek(Summary, [Line](const TLineFacts& Facts) { return Facts.Ends >= Line; });
    const std::size_t Length = static_cast<std::size_t>(Found.Length);
    // An LF that completes a CR ending the text before the chunk is no line end of its own.
    const std::size_t From = Found.Before.EndsWithCr && Found.Bytes[0] == '\n';
    const std::size_t Behind = From + BehindLineEnd(Found.Bytes + From, Length - From, Line - Found.Before.Ends);
    // A CR at the chunk's end and an LF at the next one's start are one line end.
    const int Start = Found.Start + static_cast<int>(Behind);
    if (Behind == Length && Found.Bytes[Length - 1] == '\r' && Start < Text.Length() && Text.Byte(Start) == '\n')
        return Start + 1;
    return Start;
}

int LineOf(const AnsiString& Text, int Offset)
{
    const TLineFactsSummary& Summary = LineFacts();
    if (Offset >= Text.Length())
        return Text.Summarize(Summary).Ends;
    Offset = std::max(Offset, 0);
    const TChunkFound<TLineFacts> Found =
        Text.Seek(Summary, [Offset](const TLineFacts& Facts) { return Facts.Length > Offset; });
    const char* const Bytes = Found.Bytes;
    const std::size_t Inside = static_cast<std::size_t>(Offset - Found.Start);
    // An LF that completes a CR ending the text before the chunk is no line end of its own.
    const std::size_t From = std::min<std::size_t>(Found.Before.EndsWithCr && Bytes[0] == '\n', Inside);
    const int Ends = Found.Before.Ends + CountLineEnds(Bytes + From, Inside - From);
    // The LF of a CR LF belongs to the line the CR ends.
    const bool CrBefore = Inside > 0 ? Bytes[Inside - 1] == '\r' : Found.Before.EndsWithCr;
    return Ends - (CrBefore && Bytes[Inside] == '\n');
}
