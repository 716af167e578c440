#include "WordCount.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#include <emmintrin.h>

// The word rule: spaces, commas and control bytes separate words; a double quote where a word
// begins binds everything up to its closing double quote into one word, and "" inside stands for
// one double quote. The count runs over the whole text on every keystroke, so it reads the text
// once, 64 bytes at a time as masks with one bit for each byte, and counts each word where it
// begins instead of collecting words.
namespace {

using Mask = std::uint64_t;  // bit i stands for byte i of a block
constexpr int BlockSize = 64;

struct BlockMasks {
    Mask Words;   // word characters: neither NUL, nor a blank (1 to 32), nor a comma
    Mask Ends;    // NUL bytes, which end the text
    Mask Quotes;  // double quotes
};

Mask SixteenBits(__m128i Marks)
{
    return static_cast<std::uint16_t>(_mm_movemask_epi8(Marks));
}

BlockMasks ReadBlock(const char* From)
{
    Mask Separators[4];
    Mask Ends[4];
    Mask Quotes[4];
    for (int Part = 0; Part < 4; ++Part) {
        const __m128i Bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(From + 16 * Part));
        // NUL and the blanks are the bytes up to the space, compared without a sign.
        const __m128i UpToSpace = _mm_cmpeq_epi8(_mm_min_epu8(Bytes, _mm_set1_epi8(' ')), Bytes);
        Separators[Part] = SixteenBits(_mm_or_si128(UpToSpace, _mm_cmpeq_epi8(Bytes, _mm_set1_epi8(','))));
        Ends[Part] = SixteenBits(_mm_cmpeq_epi8(Bytes, _mm_setzero_si128()));
        Quotes[Part] = SixteenBits(_mm_cmpeq_epi8(Bytes, _mm_set1_epi8('"')));
    }
    const auto Join = [](const Mask (&Parts)[4]) {
        return Parts[0] | Parts[1] << 16 | Parts[2] << 32 | Parts[3] << 48;
    };
    return {~Join(Separators), Join(Ends), Join(Quotes)};
}

// A whole block, or the bytes that are left padded with zeros, which end the text like a NUL byte.
BlockMasks LoadBlock(const char* From, std::size_t Available)
{
    if (Available >= BlockSize)
        return ReadBlock(From);
    char Padded[BlockSize] = {};
    std::memcpy(Padded, From, Available);
    return ReadBlock(Padded);
}

// The bits below the lowest set bit; Bits is not zero.
Mask BitsBeforeFirst(Mask Bits)
{
    return (Bits & (~Bits + 1)) - 1;
}

Mask BitsFrom(int Position)
{
    return ~Mask(0) << Position;
}

int FirstBit(Mask Bits)
{
    return __builtin_ctzll(Bits);
}

// The builtin would be a library call where the processor's population count is not in the
// baseline instruction set.
int CountBits(Mask Bits)
{
    Bits -= (Bits >> 1) & 0x5555555555555555ULL;
    Bits = (Bits & 0x3333333333333333ULL) + ((Bits >> 2) & 0x3333333333333333ULL);
    Bits = (Bits + (Bits >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
    return static_cast<int>((Bits * 0x0101010101010101ULL) >> 56);
}

// The bit of the double quote that closes the item opened at bit Opening, or -1 when the block
// does not tell: no closing double quote, a NUL byte first, or a run of double quotes reaching
// the end of the block. In a run each pair stands for one double quote; an odd one out closes.
int ClosingQuoteInBlock(const BlockMasks& Block, int Opening)
{
    if (Opening == BlockSize - 1)
        return -1;
    const Mask Ends = Block.Ends & BitsFrom(Opening + 1);
    Mask Candidates = Block.Quotes & BitsFrom(Opening + 1);
    while (Candidates && !(Ends & BitsBeforeFirst(Candidates))) {
        const int First = FirstBit(Candidates);
        const int Run = FirstBit(~(Block.Quotes >> First));
        if (First + Run >= BlockSize)
            return -1;
        if (Run % 2 == 1)
            return First + Run - 1;
        Candidates &= BitsFrom(First + Run);
    }
    return -1;
}

struct QuotedItem {
    bool HasValue;
    const char* Next;  // the byte behind the closing double quote; null when the item ends the text
};

// Without a closing double quote the value is the rest with pairs reduced to one double quote,
// less its last byte. Rests of three bytes or more keep at least two bytes after the reduction;
// of the two-byte rests only "" shrinks to one.
bool UnclosedItemHasValue(const char* Rest, std::size_t Length)
{
    if (Length == 2)
        return !(Rest[0] == '"' && Rest[1] == '"');
    return Length > 2;
}

// A quoted item that the block it begins in does not close. Opening points at the double quote
// that begins it; the text ends at its first NUL byte, its terminator at the latest.
QuotedItem ReadQuotedItem(const char* Opening)
{
    const char* const Rest = Opening + 1;
    const char* Cursor = Rest;
    for (;;) {
        Cursor += std::strcspn(Cursor, "\"");
        if (*Cursor == '\0')
            return {UnclosedItemHasValue(Rest, static_cast<std::size_t>(Cursor - Rest)), nullptr};
        const char* RunEnd = Cursor;
        while (*RunEnd == '"')
            ++RunEnd;
        if ((RunEnd - Cursor) % 2 == 1)
            return {RunEnd - 1 != Rest, RunEnd};
        Cursor = RunEnd;
    }
}

}  // namespace

int CountWords(AnsiString Text)
{
    const char* const Begin = Text.c_str();
    const std::size_t Length = static_cast<std::size_t>(Text.Length());
    int Count = 0;
    std::size_t Pos = 0;
    Mask WordBefore = 0;  // 1 when the byte before the block is a word character
    while (Pos < Length) {
        const BlockMasks Block = LoadBlock(Begin + Pos, Length - Pos);
        Mask Words = Block.Words;
        if (Block.Ends)
            Words &= BitsBeforeFirst(Block.Ends);
        Mask Starts = Words & ~((Words << 1) | WordBefore);
        Mask QuotedStarts = Starts & Block.Quotes;
        while (QuotedStarts) {
            const int Opening = FirstBit(QuotedStarts);
            const int Closing = ClosingQuoteInBlock(Block, Opening);
            if (Closing < 0)
                break;
            Count += CountBits(Starts & BitsBeforeFirst(QuotedStarts)) + (Closing > Opening + 1);
            // Whatever follows a closing double quote begins an item of its own.
            const Mask Behind = BitsFrom(Closing + 1);
            Starts = Words & Behind & ~((Words << 1) & (Behind << 1));
            QuotedStarts = Starts & Block.Quotes;
        }
        if (QuotedStarts) {
            Count += CountBits(Starts & BitsBeforeFirst(QuotedStarts));
            const QuotedItem Item = ReadQuotedItem(Begin + Pos + FirstBit(QuotedStarts));
            Count += Item.HasValue;
            if (!Item.Next)
                break;
            Pos = static_cast<std::size_t>(Item.Next - Begin);
            WordBefore = 0;
            continue;
        }
        Count += CountBits(Starts);
        if (Block.Ends)
            break;
        WordBefore = Words >> (BlockSize - 1);
        Pos += BlockSize;
    }
    return Count;
}
