// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Proves that every code page byte survives the trip through Unicode and UTF-8 and back.

#include "CodePage.h"

#include "ByteTexts.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

// UTF-8 written out by hand, independent of the code under test.
std::string Utf8Of(char32_t Character)
{
    std::string Out;
    if (Character < 0x80) {
        Out += static_cast<char>(Character);
    } else if (Character < 0x800) {
        Out += static_cast<char>(0xC0 | (Character >> 6));
        Out += static_cast<char>(0x80 | (Character & 0x3F));
    } else if (Character < 0x10000) {
        Out += static_cast<char>(0xE0 | (Character >> 12));
        Out += static_cast<char>(0x80 | ((Character >> 6) & 0x3F));
        Out += static_cast<char>(0x80 | (Character & 0x3F));
    } else {
        Out += static_cast<char>(0xF0 | (Character >> 18));
        Out += static_cast<char>(0x80 | ((Character >> 12) & 0x3F));
        Out += static_cast<char>(0x80 | ((Character >> 6) & 0x3F));
        Out += static_cast<char>(0x80 | (Character & 0x3F));
    }
    return Out;
}

std::string ToUtf8(const std::string& Ansi)
{
    return AnsiToUtf8(Ansi.data(), Ansi.size());
}

AnsiString ToAnsi(const std::string& Utf8)
{
    return Utf8ToAnsi(Utf8.data(), Utf8.size());
}

}  // namespace

TEST(CodePage, EveryByteMapsToItsOwnCharacterAndBack)
{
    std::set<char32_t> Seen;
    for (int Byte = 1; Byte <= 255; ++Byte) {
        const char32_t Character = AnsiCharToUnicode(static_cast<unsigned char>(Byte));
        EXPECT_TRUE(Seen.insert(Character).second) << "byte " << Byte << " shares its character";
        EXPECT_EQ(UnicodeToAnsiChar(Character), Byte);
    }
}

TEST(CodePage, MapsBytesToTheirWindows1252Characters)
{
    const std::pair<unsigned char, char32_t> Cases[] = {
        {0x41, U'A'},     {0x80, 0x20AC},   {0x8A, 0x0160},   {0x96, 0x2013}, {0x9F, 0x0178},
        {0xA0, 0x00A0},   {0xE4, 0x00E4},   {0xFF, 0x00FF},
        // the five bytes the code page leaves undefined stand for themselves
        {0x81, 0x0081},   {0x8D, 0x008D},   {0x8F, 0x008F},   {0x90, 0x0090}, {0x9D, 0x009D},
    };
    for (const auto& [Byte, Character] : Cases)
        EXPECT_EQ(AnsiCharToUnicode(Byte), Character) << "byte " << int(Byte);
}

TEST(CodePage, CharactersOutsideTheCodePageHaveNoByte)
{
    const char32_t Outside[] = {0x0080, 0x009F, 0x0100, 0x20AD, 0x4E2D, 0xFFFD, 0x1F600, 0x110000};
    for (char32_t Character : Outside)
        EXPECT_EQ(UnicodeToAnsiChar(Character), -1) << std::hex << Character;
}

TEST(CodePage, EveryByteSurvivesTheTripThroughUtf8)
{
    const std::string Bytes = std::string(1, '\0') + AllBytesFrom1To255();
    std::string Expected;
    for (unsigned char Byte : Bytes)
        Expected += Utf8Of(AnsiCharToUnicode(Byte));
    EXPECT_EQ(ToUtf8(Bytes), Expected);
    EXPECT_EQ(ToAnsi(ToUtf8(Bytes)), AnsiOf(Bytes));
}

TEST(CodePage, CharactersTheCodePageLacksBecomeQuestionMarks)
{
    EXPECT_EQ(ToAnsi("a\xE4\xB8\xAD" "b"), "a?b");          // a CJK character
    EXPECT_EQ(ToAnsi("\xF0\x9F\x98\x80"), "?");              // one character beyond 16 bits
    EXPECT_EQ(ToAnsi("\xE2\x82\xAC \xC3\xA4"), "\x80 \xE4");  // euro sign and a-umlaut are kept
}

TEST(CodePage, EachMalformedPartBecomesOneQuestionMark)
{
    const std::pair<std::string, std::string> Cases[] = {
        {"a\x80" "b", "a?b"},                   // continuation byte without a lead
        {"a\xC3" "b", "a?b"},                   // lead byte cut short
        {"a\xE2\x82" "b", "a?b"},               // three-byte sequence cut short
        {"a\xE2\x82", "a?"},                    // ... at the end of the input
        {"\xF0\x9F\x98", "?"},                  // four-byte sequence cut short
        {"\xC0\xAF", "??"},                     // overlong two-byte form
        {"\xE0\x80\x80", "???"},                // overlong three-byte form
        {"\xED\xA0\x80", "???"},                // a surrogate
        {"\xF4\x90\x80\x80", "????"},           // beyond U+10FFFF
        {"\xFF" "b", "?b"},                     // never a UTF-8 byte
        {"\xC3\xA4\xC3", "\xE4?"},              // a good character, then a cut one
    };
    for (const auto& [Utf8, Ansi] : Cases)
        EXPECT_EQ(ToAnsi(Utf8), AnsiOf(Ansi)) << testing::PrintToString(Utf8);
}

// Long texts of ASCII runs of every length and alignment, broken by other characters, against a
// conversion one character at a time.
TEST(CodePage, LongMixedTextsMatchACharacterByCharacterConversion)
{
    const char32_t Others[] = {0x00E4, 0x20AC, 0x0081, 0x00FF, 0x4E2D, 0x1F600, 0x2013};
    std::mt19937 Random(1252);
    for (int Round = 0; Round < 50; ++Round) {
        std::string Ansi, AnsiAsUtf8, Utf8, Utf8AsAnsi;
        for (int Piece = 0; Piece < 40; ++Piece) {
            const std::string Run(Random() % 40, static_cast<char>('a' + Random() % 26));
            Ansi += Run;
            AnsiAsUtf8 += Run;
            Utf8 += Run;
            Utf8AsAnsi += Run;
            const auto Byte = static_cast<unsigned char>(0x80 + Random() % 0x80);
            Ansi += static_cast<char>(Byte);
            AnsiAsUtf8 += Utf8Of(AnsiCharToUnicode(Byte));
            const char32_t Other = Others[Random() % std::size(Others)];
            Utf8 += Utf8Of(Other);
            const int OtherByte = UnicodeToAnsiChar(Other);
            Utf8AsAnsi += OtherByte < 0 ? '?' : static_cast<char>(OtherByte);
        }
        ASSERT_EQ(ToUtf8(Ansi), AnsiAsUtf8) << "round " << Round;
        ASSERT_EQ(AnsiToUtf8Length(Ansi.data(), Ansi.size()), AnsiAsUtf8.size()) << "round " << Round;
        ASSERT_EQ(ToAnsi(AnsiAsUtf8), AnsiOf(Ansi)) << "round " << Round;
        ASSERT_EQ(ToAnsi(Utf8), AnsiOf(Utf8AsAnsi)) << "round " << Round;
    }
}

// Converting into a buffer of exactly the size needed writes nothing past its end, whatever the
// mix of bytes and the length, and the size counts every byte, in texts long enough for the
// counts to go through all their steps.
TEST(CodePage, ConvertsIntoABufferOfExactlyItsSize)
{
    const std::string Mixes[] = {"a", "\xE4", "\x80", "\x81", "ab\x84\x93xyz\xFC"};
    for (const std::string& Mix : Mixes) {
        for (const size_t Length : {0, 1, 15, 16, 17, 31, 33, 4079, 4080, 4081, 70000}) {
            std::string Ansi;
            while (Ansi.size() < Length)
                Ansi += Mix;
            Ansi.resize(Length);
            std::string Expected;
            for (unsigned char Byte : Ansi)
                Expected += Utf8Of(AnsiCharToUnicode(Byte));
            ASSERT_EQ(AnsiToUtf8Length(Ansi.data(), Ansi.size()), Expected.size()) << Length << " of " << Mix;
            const std::string Guard(32, '#');
            std::string Buffer = std::string(Expected.size(), '\0') + Guard;
            const char* End = AnsiToUtf8(Ansi.data(), Ansi.size(), Buffer.data());
            EXPECT_EQ(End, Buffer.data() + Expected.size()) << Length << " of " << Mix;
            EXPECT_EQ(Buffer, Expected + Guard) << Length << " of " << Mix;
        }
    }
}

