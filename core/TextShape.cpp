// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Scans ANSI texts for the edit control: a 0 byte, long lines, the size and the bytes in UTF-8.
#include "TextShape.h"

#include "CodePage.h"
#include "Parallel.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

#include <emmintrin.h>

namespace {

// Whether any of the bytes at Bytes is one of those in Wanted.
bool HasAnyOf(const __m128i (&Bytes)[4], std::initializer_list<char> Wanted)
{
    __m128i Found = _mm_setzero_si128();
    for (const char Byte : Wanted) {
        const __m128i Each = _mm_set1_epi8(Byte);
        for (const __m128i& Part : Bytes)
            Found = _mm_or_si128(Found, _mm_cmpeq_epi8(Part, Each));
    }
    return _mm_movemask_epi8(Found) != 0;
}

constexpr size_t Step = 64;
// A character takes at most three bytes in UTF-8.
constexpr size_t LongStretch = LongLine / 3 - Step;
// A part of a large text is read in pieces of this size, measured while still in the cache.
constexpr size_t Piece = 64 * 1024;
constexpr size_t NoBreak = SIZE_MAX;

// The scan of the bytes from Begin to End, made as if a line began at Begin. Where the line
// breaks were is counted in units: a step of 64 bytes from a multiple of 64 on, or a byte where
// fewer are left or a 0 byte is near.
struct TPartShape {
    size_t Begin = 0;
    size_t End = 0;
    size_t Stop = 0;              // End or the first 0 byte
    size_t Utf8Length = 0;
    size_t FirstBreak = NoBreak;  // where the first unit with a line break begins
    size_t LastBreak = 0;         // where the last one begins, Begin when none has
    bool MayHaveLongLine = false;
};

void NoteBreak(TPartShape& Shape, size_t Unit)
{
    Shape.LastBreak = Unit;
    Shape.FirstBreak = std::min(Shape.FirstBreak, Unit);
}

// Looks for the 0 byte from Start to End, and returns where it is or End, and for stretches of
// 64 bytes without a line break in a row. A stretch counts from the start of the last unit that
// had a break, so that it is never shorter than the line it lies in, less the few bytes of that
// line before it.
size_t ScanForZeroAndLongLines(const char* Ansi, size_t Start, size_t End, TPartShape& Shape)
{
    size_t In = Start;
    for (; In + Step <= End; In += Step) {
        __m128i Bytes[4];
        for (size_t Part = 0; Part < 4; ++Part)
            Bytes[Part] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Ansi + In + 16 * Part));
        if (HasAnyOf(Bytes, {'\0'}))
            break;
        if (HasAnyOf(Bytes, {'\n', '\r'}))
            NoteBreak(Shape, In);
        else if (In + Step - Shape.LastBreak > LongStretch)
            Shape.MayHaveLongLine = true;
    }
    for (; In < End && Ansi[In] != '\0'; ++In) {
        if (Ansi[In] == '\n' || Ansi[In] == '\r')
            NoteBreak(Shape, In);
        else if (In + 1 - Shape.LastBreak > LongStretch)
            Shape.MayHaveLongLine = true;
    }
    return In;
}

// Reads the part once: each piece is scanned and then, while it is still in the processor's
// cache, measured in UTF-8.
TPartShape ShapeOfPart(const char* Ansi, size_t Begin, size_t End)
{
    TPartShape Shape;
    Shape.Begin = Shape.Stop = Shape.LastBreak = Begin;
    Shape.End = End;
    for (size_t Start = Begin; Start < End; Start += Piece) {
        const size_t PieceEnd = std::min(Start + Piece, End);
        Shape.Stop = ScanForZeroAndLongLines(Ansi, Start, PieceEnd, Shape);
        Shape.Utf8Length += AnsiToUtf8Length(Ansi + Start, Shape.Stop - Start);
        if (Shape.Stop < PieceEnd)
            break;
    }
    return Shape;
}

// Where part Part of Count begins: at a whole piece, so that every unit of a part's scan is where
// a scan of the whole text has it.
size_t PartStart(size_t Length, size_t Count, size_t Part)
{
    return Part == Count ? Length : Length / Count * Part / Piece * Piece;
}

// The shape of the text from those of its parts in order, up to the part with the first 0 byte.
// A part's units before its first break lie in the line the parts before it left open, which
// began at their last break, not at the part's start: they are measured again from there (where
// there are none, that is the stretch up to the part's start, measured with the part before). The
// units after it were measured from the part's own breaks, as a scan of the whole text does.
TTextShape Joined(const std::vector<TPartShape>& Parts)
{
    TTextShape Shape;
    size_t LastBreak = 0;
    for (const TPartShape& Part : Parts) {
        const size_t OpenLineEnd = std::min(Part.FirstBreak, Part.Stop);
        if (Part.MayHaveLongLine || OpenLineEnd - LastBreak > LongStretch)
            Shape.MayHaveLongLine = true;
        if (Part.FirstBreak != NoBreak)
            LastBreak = Part.LastBreak;
        Shape.Utf8Length += Part.Utf8Length;
        Shape.Length = Part.Stop;
        if (Part.Stop < Part.End)
            break;
    }
    return Shape;
}

}  // namespace

// Whether the ANSI bytes and the UTF-8 bytes are the same text. Reads both once, converting a
// byte at a time, so that writing back the text the control holds costs no copy of it.
bool SameText(const char* Ansi, size_t AnsiLength, const char* Utf8, size_t Utf8Length)
{
    constexpr std::uint64_t HighBits = 0x8080808080808080ULL;
    size_t In = 0;
    size_t Out = 0;
    while (In < AnsiLength) {
        if (In + 8 <= AnsiLength && Out + 8 <= Utf8Length) {
            std::uint64_t AnsiWord;
            std::uint64_t Utf8Word;
            std::memcpy(&AnsiWord, Ansi + In, 8);
            std::memcpy(&Utf8Word, Utf8 + Out, 8);
            if (AnsiWord == Utf8Word && !(AnsiWord & HighBits)) {
                In += 8;
                Out += 8;
                continue;
            }
        }
        char Encoded[3];  // a character takes at most three bytes
        const auto Size = static_cast<size_t>(AnsiToUtf8(Ansi + In++, 1, Encoded) - Encoded);
        if (Utf8Length - Out < Size || std::memcmp(Utf8 + Out, Encoded, Size) != 0)
            return false;
        Out += Size;
    }
    return Out == Utf8Length;
}

// Whether ANSI text has a line longer than Limit bytes in UTF-8. Lines end at LF, CR or both;
// memchr finds the far more common LF fast, and a character takes at most three bytes in UTF-8,
// so only a stretch without LF of more than a third of the limit needs a closer look.
bool HasLineLongerThan(const char* Ansi, size_t Length, size_t Limit)
{
    for (size_t Line = 0; Line < Length;) {
        const auto* Feed = static_cast<const char*>(std::memchr(Ansi + Line, '\n', Length - Line));
        const size_t End = Feed ? static_cast<size_t>(Feed - Ansi) : Length;
        for (size_t Part = Line; 3 * (End - Line) > Limit && Part < End;) {
            const auto* Return = static_cast<const char*>(std::memchr(Ansi + Part, '\r', End - Part));
            const size_t PartEnd = Return ? static_cast<size_t>(Return - Ansi) : End;
            if (AnsiToUtf8Length(Ansi + Part, PartEnd - Part) > Limit)
                return true;
            Part = PartEnd + 1;
        }
        Line = End + 1;
    }
    return false;
}

// A large text is split in parts, each read on a thread of its own.
TTextShape ShapeOf(const char* Ansi, size_t Length)
{
    const int Count = Parallel::PartsFor(Length);
    std::vector<TPartShape> Parts(static_cast<size_t>(Count));
    Parallel::Run(Count, [&](int Part) {
        Parts[static_cast<size_t>(Part)] =
            ShapeOfPart(Ansi, PartStart(Length, Count, Part), PartStart(Length, Count, Part + 1));
    });
    return Joined(Parts);
}
