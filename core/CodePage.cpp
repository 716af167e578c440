// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Converts between the ANSI code page, Unicode and UTF-8, keeping every byte.

#include "CodePage.h"

#include <array>
#include <cstdint>
#include <cstring>

#include <emmintrin.h>

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "a word holds the first byte lowest");

namespace {

// Unicode of the bytes 0x80-0x9F; the rest of the code page is Latin-1.
constexpr char32_t HighControlRange[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

constexpr char Unmappable = '?';
constexpr char32_t Malformed = 0x110000;  // beyond Unicode, so that no byte stands for it
constexpr std::uint64_t HighBits = 0x8080808080808080ULL;

// Copies the ASCII bytes at the start of In to Out, which has room for Length bytes, and returns
// how many there are. A German text has a letter beyond ASCII every few words, too often for a
// copy call per run: eight bytes go at a time, and the first byte that is not ASCII is copied
// along for the caller to overwrite.
size_t CopyAscii(const unsigned char* In, size_t Length, char* Out)
{
    size_t Index = 0;
    for (; Index + 8 <= Length; Index += 8) {
        std::uint64_t Word;
        std::memcpy(&Word, In + Index, sizeof Word);
        std::memcpy(Out + Index, &Word, sizeof Word);
        if (Word & HighBits)
            return Index + static_cast<size_t>(__builtin_ctzll(Word & HighBits)) / 8;
    }
    for (; Index < Length && In[Index] < 0x80; ++Index)
        Out[Index] = static_cast<char>(In[Index]);
    return Index;
}

bool IsContinuation(unsigned char Byte)
{
    return (Byte & 0xC0) == 0x80;
}

// Decodes the well-formed UTF-8 character at the start of Bytes (Length > 0, first byte not
// ASCII) and returns its length, or returns the length of the malformed part to replace, the
// longest start of a well-formed sequence, at least one byte, as the character Malformed.
size_t DecodeUtf8(const unsigned char* Bytes, size_t Length, char32_t& Character)
{
    const unsigned char Lead = Bytes[0];
    size_t Needed;
    unsigned char SecondLow = 0x80;
    unsigned char SecondHigh = 0xBF;
    if (Lead >= 0xC2 && Lead <= 0xDF) {
        Needed = 2;
    } else if (Lead >= 0xE0 && Lead <= 0xEF) {
        Needed = 3;
        if (Lead == 0xE0)
            SecondLow = 0xA0;  // overlong below
        if (Lead == 0xED)
            SecondHigh = 0x9F;  // surrogates above
    } else if (Lead >= 0xF0 && Lead <= 0xF4) {
        Needed = 4;
        if (Lead == 0xF0)
            SecondLow = 0x90;  // overlong below
        if (Lead == 0xF4)
            SecondHigh = 0x8F;  // beyond U+10FFFF above
    } else {
        Character = Malformed;
        return 1;
    }
    if (Length < 2 || Bytes[1] < SecondLow || Bytes[1] > SecondHigh) {
        Character = Malformed;
        return 1;
    }
    char32_t Value = Lead & (0xFF >> (Needed + 1));
    for (size_t Index = 1; Index < Needed; ++Index) {
        if (Index >= Length || !IsContinuation(Bytes[Index])) {
            Character = Malformed;
            return Index;
        }
        Value = (Value << 6) | (Bytes[Index] & 0x3F);
    }
    Character = Value;
    return Needed;
}

// Converts the UTF-8 bytes into ANSI bytes at Out, which has room for Length bytes, and returns
// how many it wrote.
size_t ConvertUtf8ToAnsi(const char* Bytes, size_t Length, char* Out)
{
    const auto* In = reinterpret_cast<const unsigned char*>(Bytes);
    size_t Index = 0;
    size_t Written = 0;
    for (;;) {
        const size_t Run = CopyAscii(In + Index, Length - Index, Out + Written);
        Index += Run;
        Written += Run;
        if (Index == Length)
            return Written;
        // A shortcut for the letters from U+00C0 up, most of what a German text has beyond ASCII.
        if (In[Index] == 0xC3 && Index + 1 < Length && IsContinuation(In[Index + 1])) {
            Out[Written++] = static_cast<char>(0xC0 | (In[Index + 1] & 0x3F));
            Index += 2;
            continue;
        }
        char32_t Character;
        Index += DecodeUtf8(In + Index, Length - Index, Character);
        const int Byte = UnicodeToAnsiChar(Character);
        Out[Written++] = Byte < 0 ? Unmappable : static_cast<char>(Byte);
    }
}

// A byte's character in UTF-8.
struct TUtf8Encoding {
    unsigned char Length;
    unsigned char Bytes[3];
};

constexpr std::array<TUtf8Encoding, 256> MakeUtf8Encodings()
{
    std::array<TUtf8Encoding, 256> Encodings{};
    for (int Byte = 0; Byte < 256; ++Byte) {
        const char32_t Character = Byte >= 0x80 && Byte <= 0x9F ? HighControlRange[Byte - 0x80] : static_cast<char32_t>(Byte);
        TUtf8Encoding& Encoding = Encodings[static_cast<size_t>(Byte)];
        if (Character < 0x80) {
            Encoding = {1, {static_cast<unsigned char>(Character), 0, 0}};
        } else if (Character < 0x800) {
            Encoding = {2, {static_cast<unsigned char>(0xC0 | (Character >> 6)), static_cast<unsigned char>(0x80 | (Character & 0x3F)), 0}};
        } else {
            Encoding = {3,
                        {static_cast<unsigned char>(0xE0 | (Character >> 12)),
                         static_cast<unsigned char>(0x80 | ((Character >> 6) & 0x3F)),
                         static_cast<unsigned char>(0x80 | (Character & 0x3F))}};
        }
    }
    return Encodings;
}

constexpr std::array<TUtf8Encoding, 256> Utf8Encodings = MakeUtf8Encodings();

const TUtf8Encoding& Utf8Encoding(unsigned char Byte)
{
    return Utf8Encodings[Byte];
}

// Writes Encoding at Out + Offset and returns where the output goes on.
char* PutUtf8(char* Out, const TUtf8Encoding& Encoding, size_t Offset)
{
    Out += Offset;
    Out[0] = static_cast<char>(Encoding.Bytes[0]);
    if (Encoding.Length > 1)
        Out[1] = static_cast<char>(Encoding.Bytes[1]);
    if (Encoding.Length > 2)
        Out[2] = static_cast<char>(Encoding.Bytes[2]);
    return Out + Encoding.Length;
}

// The sum of the sixteen one-byte tallies in a vector.
size_t SumOfTallies(__m128i Tallies)
{
    const __m128i Sums = _mm_sad_epu8(Tallies, _mm_setzero_si128());  // one per half
    return static_cast<size_t>(_mm_cvtsi128_si32(Sums) + _mm_extract_epi16(Sums, 4));
}

// Counts the bytes that Mark(Chunk, Index) marks with all ones in each sixteen bytes of the text
// at Index, tallied in the sixteen bytes of a vector and summed up before one can overflow. Index
// ends where fewer than sixteen bytes are left.
template <typename TMark>
size_t CountMarkedBytes(const char* Bytes, size_t Length, size_t& Index, TMark Mark)
{
    constexpr int MaxTallySteps = 255;
    size_t Count = 0;
    Index = 0;
    while (Index + 16 <= Length) {
        __m128i Tallies = _mm_setzero_si128();
        for (int Step = 0; Step < MaxTallySteps && Index + 16 <= Length; ++Step, Index += 16) {
            const __m128i Chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Bytes + Index));
            // A marked byte is all ones, minus one: subtracting it adds one.
            Tallies = _mm_sub_epi8(Tallies, Mark(Chunk, Index));
        }
        Count += SumOfTallies(Tallies);
    }
    return Count;
}

}  // namespace

char32_t AnsiCharToUnicode(unsigned char Byte)
{
    if (Byte >= 0x80 && Byte <= 0x9F)
        return HighControlRange[Byte - 0x80];
    return Byte;
}

int UnicodeToAnsiChar(char32_t Character)
{
    if (Character < 0x80 || (Character >= 0xA0 && Character <= 0xFF))
        return static_cast<int>(Character);
    for (int Index = 0; Index < 32; ++Index)
        if (HighControlRange[Index] == Character)
            return 0x80 + Index;
    return -1;
}

size_t AnsiToUtf8Length(const char* Bytes, size_t Length)
{
    // Every byte from 0x80 up takes one byte more in UTF-8; the rare bytes from 0x80 to 0x9F may
    // take two more and are looked at one by one.
    const __m128i ControlRangeMask = _mm_set1_epi8(static_cast<char>(0xE0));
    const __m128i ControlRange = _mm_set1_epi8(static_cast<char>(0x80));
    size_t ControlRangeExtra = 0;
    size_t Index;
    const size_t HighBytes = CountMarkedBytes(Bytes, Length, Index, [&](__m128i Chunk, size_t Start) {
        auto InControlRange = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(Chunk, ControlRangeMask), ControlRange)));
        for (; InControlRange; InControlRange &= InControlRange - 1) {
            const auto Byte = static_cast<unsigned char>(Bytes[Start + static_cast<size_t>(__builtin_ctz(InControlRange))]);
            ControlRangeExtra += Utf8Encoding(Byte).Length - 2;
        }
        return _mm_cmplt_epi8(Chunk, _mm_setzero_si128());
    });
    size_t Extra = HighBytes + ControlRangeExtra;
    for (; Index < Length; ++Index)
        Extra += Utf8Encoding(static_cast<unsigned char>(Bytes[Index])).Length - 1;
    return Length + Extra;
}

char* AnsiToUtf8(const char* Bytes, size_t Length, char* Out)
{
    size_t Index = 0;
    // Sixteen bytes are stored at once, and the ASCII run at their start is kept. Each byte takes
    // at least one byte in UTF-8, so the store never passes the end of the output.
    while (Index + 16 <= Length) {
        const __m128i Chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Bytes + Index));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(Out), Chunk);
        const auto High = static_cast<unsigned>(_mm_movemask_epi8(Chunk));
        if (!High) {
            Index += 16;
            Out += 16;
            continue;
        }
        const auto Ascii = static_cast<size_t>(__builtin_ctz(High));
        Index += Ascii;
        Out = PutUtf8(Out, Utf8Encoding(static_cast<unsigned char>(Bytes[Index++])), Ascii);
    }
    for (; Index < Length; ++Index)
        Out = PutUtf8(Out, Utf8Encoding(static_cast<unsigned char>(Bytes[Index])), 0);
    return Out;
}

std::string AnsiToUtf8(const char* Bytes, size_t Length)
{
    std::string Out(AnsiToUtf8Length(Bytes, Length), '\0');
    AnsiToUtf8(Bytes, Length, Out.data());
    return Out;
}

AnsiString Utf8ToAnsi(const char* Bytes, size_t Length)
{
    std::string Out(Length, '\0');  // never longer than the input
    Out.resize(ConvertUtf8ToAnsi(Bytes, Length, &Out[0]));
    return AnsiString(std::move(Out));
}
