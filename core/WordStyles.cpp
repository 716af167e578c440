// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Counts the different words at the start of a text, to choose how the word styles cut it.
#include "WordStyles.h"

#include <algorithm>
#include <cstdint>
#include <unordered_set>

// Whether the start of a text has so many different words that the editor could not remember the
// widths of them all (it keeps 65536, and a word may come in either style).
bool HasManyDifferentWords(const char* Utf8, size_t Length)
{
    constexpr size_t Sample = 1024 * 1024;
    constexpr size_t Many = 8192;
    std::unordered_set<std::uint64_t> Words;
    std::uint64_t Hash = 0;
    for (size_t Index = 0; Index < std::min(Length, Sample); ++Index) {
        const char Byte = Utf8[Index];
        if (Byte != ' ' && Byte != '\t') {
            Hash = (Hash ^ static_cast<unsigned char>(Byte)) * 0x100000001B3ULL;  // FNV-1a
            continue;
        }
        if (Hash != 0 && Words.insert(Hash).second && Words.size() > Many)
            return true;
        Hash = 0;
    }
    return false;
}
