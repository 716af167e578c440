// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The code page: every byte sequence without 0 survives the trip to UTF-8 and back, also when the
// UTF-8 is read in two pieces; any UTF-8, malformed too, becomes bytes that then stay as they are.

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

// A place to cut the UTF-8 in two that splits no character, chosen by the input.
std::size_t CutBetweenCharacters(const std::string& Utf8, unsigned char Choice)
{
    std::size_t Cut = Utf8.empty() ? 0 : Choice % (Utf8.size() + 1);
    while (Cut < Utf8.size() && !StartsACharacter(static_cast<unsigned char>(Utf8[Cut])))
        ++Cut;
    return Cut;
}

std::string InTwoPieces(const std::string& Utf8, std::size_t Cut)
{
    bool WellFormed;
    return BytesOf(Utf8ToAnsi(Utf8.data(), Cut, Utf8.data() + Cut, Utf8.size() - Cut, WellFormed));
}

void AnsiSurvivesTheTrip(std::string Ansi, unsigned char Choice)
{
    Ansi.erase(std::remove(Ansi.begin(), Ansi.end(), '\0'), Ansi.end());
    const std::string Utf8 = AnsiToUtf8(Ansi.data(), Ansi.size());
    const std::size_t Characters = static_cast<std::size_t>(
        std::count_if(Utf8.begin(), Utf8.end(), [](char Byte) { return StartsACharacter(static_cast<unsigned char>(Byte)); }));
    Expect(Characters == Ansi.size(), "a byte did not become exactly one character");
    Expect(BytesOf(Utf8ToAnsi(Utf8.data(), Utf8.size())) == Ansi, "bytes changed on the trip to UTF-8 and back");
    Expect(InTwoPieces(Utf8, CutBetweenCharacters(Utf8, Choice)) == Ansi, "bytes changed when read in two pieces");
}

void AnyUtf8BecomesStableBytes(const std::string& Utf8, unsigned char Choice)
{
    const std::string Ansi = BytesOf(Utf8ToAnsi(Utf8.data(), Utf8.size()));
    Expect(Ansi.size() <= Utf8.size(), "more bytes than the UTF-8 had");
    const std::string Again = AnsiToUtf8(Ansi.data(), Ansi.size());
    Expect(BytesOf(Utf8ToAnsi(Again.data(), Again.size())) == Ansi, "converted bytes changed on a second trip");
    Expect(InTwoPieces(Utf8, CutBetweenCharacters(Utf8, Choice)) == Ansi, "two pieces read otherwise than one");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    if (Size == 0)
        return 0;
    const unsigned char Choice = Data[0];
    const std::string Rest(reinterpret_cast<const char*>(Data) + 1, Size - 1);
    AnsiSurvivesTheTrip(Rest, Choice);
    AnyUtf8BecomesStableBytes(Rest, Choice);
    return 0;
}
