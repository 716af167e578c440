// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Finds the line ends of each chunk, joins the lines of chunks in a row and seeks lines by them.

#include "LineFacts.h"

#include <algorithm>

#include <emmintrin.h>

namespace {

// The first CR or LF at or behind From, or Length; read 16 bytes at a time.
std::size_t NextBreak(const char* Bytes, std::size_t From, std::size_t Length)
{
    const __m128i Cr = _mm_set1_epi8('\r');
    const __m128i Lf = _mm_set1_epi8('\n');
    for (; From + 16 <= Length; From += 16) {
        const __m128i Block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Bytes + From));
        const int Breaks = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(Block, Cr), _mm_cmpeq_epi8(Block, Lf)));
        if (Breaks)
            return From + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(Breaks)));
    }
    while (From < Length && Bytes[From] != '\r' && Bytes[From] != '\n')
        ++From;
    return From;
}

// The bytes of the line end at Position: 2 for a CR LF within the bytes, else 1.
std::size_t EndWidth(const char* Bytes, std::size_t Position, std::size_t Length)
{
    return Bytes[Position] == '\r' && Position + 1 < Length && Bytes[Position + 1] == '\n' ? 2 : 1;
}

// Calls Ended(position, width) for each line end of the bytes in order until it returns false; a
// CR at the last byte has width 1, for what follows is not known here.
template <class TEnded>
void ForEachLineEnd(const char* Bytes, std::size_t Length, const TEnded& Ended)
{
    for (std::size_t Position = NextBreak(Bytes, 0, Length); Position < Length;) {
        const std::size_t Width = EndWidth(Bytes, Position, Length);
        if (!Ended(Position, Width))
            return;
        Position = NextBreak(Bytes, Position + Width, Length);
    }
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
        return true;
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
    int Ends = Found.Before.Ends;
    std::size_t Behind = 0;
    ForEachLineEnd(Found.Bytes + From, Length - From, [&](std::size_t Position, std::size_t Width) {
        Behind = From + Position + Width;
        return ++Ends < Line;
    });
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
    const std::size_t Inside = static_cast<std::size_t>(Offset - Found.Start);
    const TLineFacts Before = Summary.Join(Found.Before, Summary.Of(Found.Bytes, Inside));
    // The LF of a CR LF belongs to the line the CR ends.
    return Before.Ends - (Before.EndsWithCr && Found.Bytes[Inside] == '\n');
}
