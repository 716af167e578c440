// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Proves that the edit control measures, scans and compares ANSI texts right at every boundary of its scans.
#include "TextShape.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// 0x80 is the euro sign, three bytes in UTF-8.
const std::string Euro = "\x80";
const std::string EuroUtf8 = "\xe2\x82\xac";

std::string Repeated(const std::string& Piece, size_t Count)
{
    std::string Text;
    for (size_t Index = 0; Index < Count; ++Index)
        Text += Piece;
    return Text;
}

TEST(TextShape, StopsAtTheFirstZeroByteWhereverItFalls)
{
    // Around the 16-byte loads, the 64-byte steps and the 64 KiB parts of the scan.
    for (const size_t Zero : {0, 1, 15, 16, 63, 64, 65, 127, 128, 65535, 65536, 65537, 131071}) {
        std::string Text = Repeated("ab" + Euro + "\r\n", 30000);
        Text[Zero] = '\0';
        const TTextShape Shape = ShapeOf(Text.data(), Text.size());
        EXPECT_EQ(Shape.Length, Zero) << Zero;
        size_t Utf8Length = 0;
        for (size_t Index = 0; Index < Zero; ++Index)
            Utf8Length += Text[Index] == Euro[0] ? 3 : 1;
        EXPECT_EQ(Shape.Utf8Length, Utf8Length) << Zero;
    }
}

TEST(TextShape, CountsTheUtf8BytesOfTheHighBytes)
{
    const struct {
        std::string Text;
        size_t Utf8Length;
    } Cases[] = {
        {"", 0},
        {Repeated(Euro, 100), 300},
        // The bytes from 0x80 to 0x9F that take three bytes, then those that take two.
        {Repeated("\x80\x82\x84\x85\x86\x87\x89\x8b\x91\x92\x93\x94\x95\x96\x97\x99\x9b", 3), 153},
        {Repeated("\x81\x83\x88\x8a\x8c\x8d\x8e\x8f\x90\x98\x9a\x9c\x9d\x9e\x9f", 3), 90},
        {Repeated("\xa0\xe4\xff", 70000), 420000},
    };
    for (const auto& Case : Cases) {
        const TTextShape Shape = ShapeOf(Case.Text.data(), Case.Text.size());
        EXPECT_EQ(Shape.Length, Case.Text.size());
        EXPECT_EQ(Shape.Utf8Length, Case.Utf8Length) << Case.Text.size();
    }
}

// A line of Characters euro signs: three times as many bytes in UTF-8.
std::string EuroLine(size_t Characters)
{
    return Repeated(Euro, Characters);
}

TEST(TextShape, FindsALineLongerThanTheLimitWhateverEndsTheLines)
{
    const size_t AtLimit = LongLine / 3;  // 65535 bytes in UTF-8, and one ASCII byte more is the limit
    const struct {
        const char* What;
        std::string Text;
        bool Longer;
    } Cases[] = {
        {"a line at the limit", EuroLine(AtLimit) + "a", false},
        {"a line one byte longer", EuroLine(AtLimit) + "ab", true},
        {"CR-only lines at the limit", EuroLine(AtLimit) + "a\r" + EuroLine(AtLimit) + "a\r" + EuroLine(AtLimit) + "a", false},
        {"CR-only lines, the last one longer", EuroLine(AtLimit) + "a\r" + EuroLine(AtLimit) + "ab", true},
        {"CR-only lines, the first one longer", EuroLine(AtLimit) + "ab\r" + EuroLine(AtLimit), true},
        {"CR LF lines at the limit", EuroLine(AtLimit) + "a\r\n" + EuroLine(AtLimit) + "a\r\n", false},
        {"LF-only lines, the second one longer", EuroLine(AtLimit) + "\n" + EuroLine(AtLimit) + "ab\n", true},
        {"LF CR lines at the limit", EuroLine(AtLimit) + "a\n\r" + EuroLine(AtLimit) + "a", false},
        {"many short CR-only lines", Repeated("kurz " + Euro + "\r", 100000), false},
    };
    for (const auto& Case : Cases) {
        EXPECT_EQ(HasLineLongerThan(Case.Text.data(), Case.Text.size(), LongLine), Case.Longer) << Case.What;
        // The scan's guess may be wrong only on the safe side: every long line is suspected.
        const TTextShape Shape = ShapeOf(Case.Text.data(), Case.Text.size());
        EXPECT_TRUE(Shape.MayHaveLongLine || !Case.Longer) << Case.What;
    }
}

TEST(TextShape, SuspectsALongLineWhereverItStartsAndNoShortOne)
{
    const std::string LongOne = EuroLine(LongLine / 3 + 1);
    const std::string Short = Repeated("Zeile " + Euro + "\r", 20);
    // A long line starting at every offset within a step and across a part boundary.
    for (const size_t Before : {0, 1, 63, 64, 65, 65500, 65536}) {
        const std::string Text = std::string(Before, 'a') + "\r" + LongOne + "\r" + Short;
        EXPECT_TRUE(ShapeOf(Text.data(), Text.size()).MayHaveLongLine) << Before;
    }
    for (const std::string& Lines : {Repeated(Short, 5000), Repeated(EuroLine(20000) + "\r", 20),
                                     Repeated(EuroLine(20000) + "\n", 20), std::string(100000, '\r')}) {
        EXPECT_FALSE(ShapeOf(Lines.data(), Lines.size()).MayHaveLongLine) << Lines.size();
    }
}

TEST(TextShape, SameTextComparesCharactersNotBytes)
{
    const struct {
        const char* What;
        std::string Ansi;
        std::string Utf8;
        bool Same;
    } Cases[] = {
        {"both empty", "", "", true},
        {"ASCII of 7, 8, 9 and 17 bytes", "abcdefg", "abcdefg", true},
        {"ASCII of 8 bytes", "abcdefgh", "abcdefgh", true},
        {"ASCII of 9 bytes", "abcdefghi", "abcdefghi", true},
        {"ASCII of 17 bytes", "abcdefghijklmnopq", "abcdefghijklmnopq", true},
        {"a 0 byte inside", std::string("abc\0defghij", 11), std::string("abc\0defghij", 11), true},
        {"euro signs", "Preis " + Euro + " 1" + Euro, "Preis " + EuroUtf8 + " 1" + EuroUtf8, true},
        {"the last byte differs", "abcdefghijklmnopq", "abcdefghijklmnopr", false},
        {"the UTF-8 goes on", "abcdefgh", "abcdefghi", false},
        {"the UTF-8 ends early", "abcdefghi", "abcdefgh", false},
        {"the UTF-8 ends inside a character", "abcdefgh" + Euro, "abcdefgh\xe2\x82", false},
        // The same bytes, but Ã¤ in ANSI and ä in UTF-8: eight bytes at once must not pass.
        {"equal high bytes in one word", "\xc3\xa4" "abcdef", "\xc3\xa4" "abcdef", false},
        {"equal high bytes after a word", "abcdefgh\xc3\xa4", "abcdefgh\xc3\xa4", false},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(SameText(Case.Ansi.data(), Case.Ansi.size(), Case.Utf8.data(), Case.Utf8.size()), Case.Same)
            << Case.What;
}

}  // namespace
