// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// CountWords, built for speed, against the rule carried out literally: any bytes, any count.

#include "CountWordsReference.h"
#include "WordCount.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    const AnsiString Text(reinterpret_cast<const char*>(Data), static_cast<int>(Size));
    const int Counted = CountWords(Text);
    const int Expected = CountWordsReference(Text);
    if (Counted != Expected) {
        std::fprintf(stderr, "CountWords gives %d, the rule %d\n", Counted, Expected);
        std::abort();
    }
    return 0;
}
