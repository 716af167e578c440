// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Scans ANSI texts for the edit control: a 0 byte, long lines, the size and the bytes in UTF-8.
#include "TextShape.h"

#include "CodePage.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>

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

// Looks for the 0 byte from Start to End, and returns where it is or End, and for stretches of
// 64 bytes without a line break in a row. A stretch counts from the start of the last 64 bytes
// that had a break, LastBreak, so that it is never shorter than the line it lies in, less the few
// bytes of that line before it.
size_t ScanForZeroAndLongLines(const char* Ansi, size_t Start, size_t End, size_t& LastBreak, bool& MayHaveLongLine)
{
    constexpr size_t Step = 64;
    constexpr size_t LongStretch = LongLine / 3 - Step;  // a character takes at most three bytes in UTF-8
    size_t In = Start;
    for (; In + Step <= End; In += Step) {
        __m128i Bytes[4];
        for (size_t Part = 0; Part < 4; ++Part)
            Bytes[Part] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Ansi + In + 16 * Part));
        if (HasAnyOf(Bytes, {'\0'}))
            break;
        if (HasAnyOf(Bytes, {'\n', '\r'}))
            LastBreak = In;
        else if (In + Step - LastBreak > LongStretch)
            MayHaveLongLine = true;
    }
    for (; In < End && Ansi[In] != '\0'; ++In) {
        if (Ansi[In] == '\n' || Ansi[In] == '\r')
            LastBreak = In;
        else if (In + 1 - LastBreak > LongStretch)
            MayHaveLongLine = true;
    }
    return In;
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

// A large text is read from memory once: each part is scanned and then, while it is still in the
// processor's cache, measured in UTF-8.
TTextShape ShapeOf(const char* Ansi, size_t Length)
{
    constexpr size_t Part = 64 * 1024;
    TTextShape Shape;
    size_t LastBreak = 0;
    for (size_t Start = 0; Start < Length; Start += Part) {
        const size_t End = std::min(Start + Part, Length);
        const size_t Stop = ScanForZeroAndLongLines(Ansi, Start, End, LastBreak, Shape.MayHaveLongLine);
        Shape.Utf8Length += AnsiToUtf8Length(Ansi + Start, Stop - Start);
        Shape.Length = Stop;
        if (Stop < End)
            break;
    }
    return Shape;
}
