// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Counts the words of a text chunk by chunk, keeping the count of each chunk for the next time.

#include "WordCount.h"

#include "ByteMasks.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include <emmintrin.h>

// The word rule: spaces, commas and control bytes separate words; a double quote where a word
// begins binds everything up to its closing double quote into one word, and "" inside stands for
// one double quote; a NUL byte ends the text. The rule carries a small state from byte to byte, so
// the text is read chunk by chunk, each chunk's run kept with it for the state it was entered in:
// the count of an edited text reads only the chunks the edit made. A chunk is read 64 bytes at a
// time as masks with one bit for each byte, and each word is counted where it begins.
namespace {

// Where the reading stands. A quoted item counts when its value is not empty, and its value
// depends on how it ends, so inside one the state holds the value's length so far (0, 1, or 2 for
// more) and whether a double quote was just read that the next byte pairs or closes.
enum TWordState : int {
    Between,      // outside any item, or right behind a closing double quote
    InWord,       // inside an unquoted item
    Quoted0,      // inside a quoted item
    Quoted1,
    Quoted2,
    QuoteSeen0,   // inside a quoted item, right behind a double quote
    QuoteSeen1,
    QuoteSeen2,
    Ended,        // behind a NUL byte
};

using ByteMasks::BlockSize;
using ByteMasks::CountBits;
using ByteMasks::FirstBit;
using ByteMasks::Mask;
using ByteMasks::SixteenBits;

struct BlockMasks {
    Mask Words;   // word characters: neither NUL, nor a blank (1 to 32), nor a comma
    Mask Quotes;  // double quotes
};

BlockMasks ReadBlock(const char* From)
{
    Mask Separators[4];
    Mask Quotes[4];
    for (int Part = 0; Part < 4; ++Part) {
        const __m128i Bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(From + 16 * Part));
        // NUL and the blanks are the bytes up to the space, compared without a sign.
        const __m128i UpToSpace = _mm_cmpeq_epi8(_mm_min_epu8(Bytes, _mm_set1_epi8(' ')), Bytes);
        Separators[Part] = SixteenBits(_mm_or_si128(UpToSpace, _mm_cmpeq_epi8(Bytes, _mm_set1_epi8(','))));
        Quotes[Part] = SixteenBits(_mm_cmpeq_epi8(Bytes, _mm_set1_epi8('"')));
    }
    return {~ByteMasks::OfParts(Separators), ByteMasks::OfParts(Quotes)};
}

// A whole block, or the bytes that are left padded with zeros, which are no word characters.
BlockMasks LoadBlock(const char* From, std::size_t Available)
{
    return ByteMasks::LoadBlock(From, Available, ReadBlock);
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

// The bit of the double quote that closes the item opened at bit Opening, or -1 when the block
// does not tell: no closing double quote among the Available bytes, or a run of double quotes
// reaching their end, which the next byte may extend. In a run each pair stands for one double
// quote; an odd one out closes.
int ClosingQuoteInBlock(const BlockMasks& Block, int Opening, int Available)
{
    if (Opening + 1 >= Available)
        return -1;
    Mask Candidates = Block.Quotes & BitsFrom(Opening + 1);
    while (Candidates) {
        const int First = FirstBit(Candidates);
        const int Run = FirstBit(~(Block.Quotes >> First));
        if (First + Run >= Available)
            return -1;
        if (Run % 2 == 1)
            return First + Run - 1;
        Candidates &= BitsFrom(First + Run);
    }
    return -1;
}

struct TScan {
    const char* Bytes;
    std::size_t End;  // the chunk's end or its first NUL byte
    std::size_t Pos;
    int State;
    int Count;
};

int Quoted(int ValueLength)
{
    return Quoted0 + std::min(ValueLength, 2);
}

int QuoteSeen(int ValueLength)
{
    return QuoteSeen0 + std::min(ValueLength, 2);
}

bool InsideQuotes(int State)
{
    return State >= Quoted0 && State <= QuoteSeen2;
}

// What an item still open when the text ends adds. Without a closing double quote the value is
// the rest with pairs reduced to one double quote, less its last byte; a double quote just read
// at the end closes.
int AddedAtEnd(int State)
{
    if (State >= QuoteSeen0 && State <= QuoteSeen2)
        return State != QuoteSeen0;
    return State == Quoted2;
}

// From Between or InWord up to the end, or to the first quoted item the block it begins in does
// not close.
void ScanUnquoted(TScan& Scan)
{
    Mask WordBefore = Scan.State == InWord;  // 1 when the byte before the block is a word character
    while (Scan.Pos < Scan.End) {
        const int Available = static_cast<int>(std::min<std::size_t>(BlockSize, Scan.End - Scan.Pos));
        const BlockMasks Block = LoadBlock(Scan.Bytes + Scan.Pos, static_cast<std::size_t>(Available));
        const Mask Words = Block.Words;
        Mask Starts = Words & ~((Words << 1) | WordBefore);
        Mask QuotedStarts = Starts & Block.Quotes;
        while (QuotedStarts) {
            const int Opening = FirstBit(QuotedStarts);
            const int Closing = ClosingQuoteInBlock(Block, Opening, Available);
            if (Closing < 0)
                break;
            Scan.Count += CountBits(Starts & BitsBeforeFirst(QuotedStarts)) + (Closing > Opening + 1);
            // Whatever follows a closing double quote begins an item of its own.
            const Mask Behind = BitsFrom(Closing + 1);
            Starts = Words & Behind & ~((Words << 1) & (Behind << 1));
            QuotedStarts = Starts & Block.Quotes;
        }
        if (QuotedStarts) {
            Scan.Count += CountBits(Starts & BitsBeforeFirst(QuotedStarts));
            Scan.Pos += static_cast<std::size_t>(FirstBit(QuotedStarts) + 1);
            Scan.State = Quoted0;
            return;
        }
        Scan.Count += CountBits(Starts);
        WordBefore = (Words >> (Available - 1)) & 1;
        Scan.Pos += static_cast<std::size_t>(Available);
    }
    Scan.State = WordBefore ? InWord : Between;
}

// One step inside a quoted item: to its next double quote, or past the byte behind one.
void ScanQuoted(TScan& Scan)
{
    if (Scan.State >= QuoteSeen0) {
        const int Held = Scan.State - QuoteSeen0;
        if (Scan.Bytes[Scan.Pos] == '"') {
            Scan.State = Quoted(Held + 1);
            ++Scan.Pos;
        } else {
            Scan.Count += Held >= 1;
            Scan.State = Between;
        }
        return;
    }
    const int Held = Scan.State - Quoted0;
    const std::size_t Left = Scan.End - Scan.Pos;
    const auto* Quote = static_cast<const char*>(std::memchr(Scan.Bytes + Scan.Pos, '"', Left));
    if (!Quote) {
        Scan.State = Quoted(Held + static_cast<int>(std::min<std::size_t>(Left, 2)));
        Scan.Pos = Scan.End;
        return;
    }
    const std::size_t Value = static_cast<std::size_t>(Quote - (Scan.Bytes + Scan.Pos));
    Scan.State = QuoteSeen(Held + static_cast<int>(std::min<std::size_t>(Value, 2)));
    Scan.Pos += Value + 1;
}

class TWordMachine : public TChunkMachine {
public:
    TWordMachine() : TChunkMachine(Ended + 1) {}

    TStep Run(const char* Bytes, std::size_t Length, int State) const override
    {
        if (State == Ended)
            return {0, Ended};
        const auto* Nul = static_cast<const char*>(std::memchr(Bytes, '\0', Length));
        TScan Scan{Bytes, Nul ? static_cast<std::size_t>(Nul - Bytes) : Length, 0, State, 0};
        while (Scan.Pos < Scan.End) {
            if (InsideQuotes(Scan.State))
                ScanQuoted(Scan);
            else
                ScanUnquoted(Scan);
        }
        if (Nul)
            return {Scan.Count + AddedAtEnd(Scan.State), Ended};
        return {Scan.Count, Scan.State};
    }
};

}  // namespace

int CountWords(AnsiString Text)
{
    static const TWordMachine Words;
    const TChunkMachine::TStep Step = Text.Fold(Words, Between);
    return Step.Added + AddedAtEnd(Step.State);
}
