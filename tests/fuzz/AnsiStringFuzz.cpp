// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Chunked strings against plain bytes: the input picks a sequence of builds, edits, cuts,
// concatenations, flattenings and comparisons, and after each every view of the text and its
// word count must match the plain bytes.

#include "TextPairs.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    std::size_t Used = 0;
    // Two input bytes for each number; zeros once the input is used up.
    TTextPairs Pairs([&](int Limit) {
        unsigned Bits = 0;
        for (int Byte = 0; Byte < 2 && Used < Size; ++Byte)
            Bits = Bits << 8 | Data[Used++];
        return static_cast<int>(Bits % (static_cast<unsigned>(Limit) + 1));
    });
    while (Used < Size) {
        const std::string Mismatch = Pairs.Step();
        if (!Mismatch.empty()) {
            std::fprintf(stderr, "%s\n", Mismatch.c_str());
            std::abort();
        }
    }
    return 0;
}
