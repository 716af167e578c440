// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The code page: every byte sequence without 0 survives the trip to UTF-8 and back; any UTF-8,
// malformed too, becomes bytes that then stay as they are.

#include "ByteTexts.h"
#include "CodePage.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void Expect(bool Holds, const char* What)
{
    if (!Holds) {
        std::fprintf(stderr, "%s\n", What);
        std::abort();
    }
}

bool StartsACharacter(unsigned char Byte)
{
    return (Byte & 0xC0) != 0x80;
}

void AnsiSurvivesTheTrip(std::string Ansi)
{
    Ansi.erase(std::remove(Ansi.begin(), Ansi.end(), '\0'), Ansi.end());
    const std::string Utf8 = AnsiToUtf8(Ansi.data(), Ansi.size());
    const std::size_t Characters = static_cast<std::size_t>(
        std::count_if(Utf8.begin(), Utf8.end(), [](char Byte) { return StartsACharacter(static_cast<unsigned char>(Byte)); }));
    Expect(Characters == Ansi.size(), "a byte did not become exactly one character");
    Expect(BytesOf(Utf8ToAnsi(Utf8.data(), Utf8.size())) == Ansi, "bytes changed on the trip to UTF-8 and back");
}

void AnyUtf8BecomesStableBytes(const std::string& Utf8)
{
    const std::string Ansi = BytesOf(Utf8ToAnsi(Utf8.data(), Utf8.size()));
    Expect(Ansi.size() <= Utf8.size(), "more bytes than the UTF-8 had");
    const std::string Again = AnsiToUtf8(Ansi.data(), Ansi.size());
    Expect(BytesOf(Utf8ToAnsi(Again.data(), Again.size())) == Ansi, "converted bytes changed on a second trip");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    const std::string Bytes(reinterpret_cast<const char*>(Data), Size);
    AnsiSurvivesTheTrip(Bytes);
    AnyUtf8BecomesStableBytes(Bytes);
    return 0;
}
