// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Offers the reading of bytes 64 at a time as masks with one bit for each byte.

#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include <emmintrin.h>

namespace ByteMasks {

using Mask = std::uint64_t;  // bit i stands for byte i of a block
constexpr int BlockSize = 64;

// The marks of a comparison of 16 bytes as the low 16 bits.
inline Mask SixteenBits(__m128i Marks)
{
    return static_cast<std::uint16_t>(_mm_movemask_epi8(Marks));
}

// The marks of the four parts of 16 bytes of a block as one mask.
inline Mask OfParts(const Mask (&Parts)[4])
{
    return Parts[0] | Parts[1] << 16 | Parts[2] << 32 | Parts[3] << 48;
}

// Read(block) of a whole block, or of the bytes that are left padded with zeros.
template <class TRead>
auto LoadBlock(const char* From, std::size_t Available, const TRead& Read)
{
    if (Available >= BlockSize)
        return Read(From);
    char Padded[BlockSize] = {};
    std::memcpy(Padded, From, Available);
    return Read(Padded);
}

// The lowest set bit; Bits is not zero.
inline int FirstBit(Mask Bits)
{
    return __builtin_ctzll(Bits);
}

// The builtin would be a library call where the processor's population count is not in the
// baseline instruction set.
inline int CountBits(Mask Bits)
{
    Bits -= (Bits >> 1) & 0x5555555555555555ULL;
    Bits = (Bits & 0x3333333333333333ULL) + ((Bits >> 2) & 0x3333333333333333ULL);
    Bits = (Bits + (Bits >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
    return static_cast<int>((Bits * 0x0101010101010101ULL) >> 56);
}

}  // namespace ByteMasks
