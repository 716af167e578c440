// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Proves that the edit control measures, scans and compares ANSI texts right at every boundary of its scans.
#include "TextShape.h"

#include "SizesSet.h"

#include <gtest/gtest.h>

#include <random>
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

// The longest stretch without a line break the scan does not suspect.
const size_t Longest = LongLine / 3 - 64;

struct TPut {
    size_t At;
    std::string Bytes;
};

// Short lines of Length bytes with each of Puts written over them.
std::string LinesWith(size_t Length, const std::vector<TPut>& Puts)
{
    const std::string Line = "Zeile " + Euro + "\r\n";
    std::string Text = Repeated(Line, Length / Line.size() + 1).substr(0, Length);
    for (const TPut& Put : Puts)
        Text.replace(Put.At, Put.Bytes.size(), Put.Bytes);
    return Text;
}

void ExpectShapeInParts(const std::string& Text, const std::string& What)
{
    const TTextShape Whole = ShapeOf(Text.data(), Text.size());
    for (const int Parts : {2, 3, 4, 5, 8}) {
        const TParallelSizesSet InParts({0, Parts});
        const TTextShape Shape = ShapeOf(Text.data(), Text.size());
        EXPECT_EQ(Shape.Length, Whole.Length) << What << ", " << Parts << " parts";
        EXPECT_EQ(Shape.Utf8Length, Whole.Utf8Length) << What << ", " << Parts << " parts";
        EXPECT_EQ(Shape.MayHaveLongLine, Whole.MayHaveLongLine) << What << ", " << Parts << " parts";
    }
}

// A large text is measured in parts that begin at multiples of 64 KiB: whatever lies across a
// part's boundary, the parts give the shape of the whole text.
TEST(TextShape, AShapeMeasuredInPartsIsThatOfTheWholeText)
{
    constexpr size_t Boundary = 2 * 65536;  // a part's start for every count of parts tried
    constexpr size_t Length = 2 * Boundary + 100;
    const std::string Long(Longest + 200, 'a');
    const std::string Allowed(Longest - 100, 'a');
    const std::string Zero(1, '\0');
    const struct {
        const char* What;
        size_t Length;
        std::vector<TPut> Puts;
        bool MayHaveLongLine;
    } Cases[] = {
        {"short lines", Length, {}, false},
        {"a long line across a boundary, short on both sides", Length, {{Boundary - Long.size() / 2, Long}}, true},
        {"a line across a boundary as long as allowed", Length, {{Boundary - Allowed.size() / 2, Allowed}}, false},
        {"a long line ending at a boundary", Length, {{Boundary - Long.size(), Long + "\r"}}, true},
        {"a long line starting at a boundary", Length, {{Boundary - 1, "\n" + Long}}, true},
        {"a long line ending in the last bytes", Length, {{Length - Long.size(), Long}}, true},
        {"a line without a break through a whole part", Length, {{Boundary - 10, std::string(Boundary / 2 + 20, 'a')}}, true},
        {"CR at a part's end, LF at the next one's start", Length, {{Boundary - 1 - Allowed.size(), Allowed + "\r\n" + Allowed}}, false},
        {"a long line across a boundary up to a 0 byte", Length,
         {{Boundary - Long.size() / 2, Long}, {Boundary + Long.size() / 2 - 50, Zero}}, true},
        {"a 0 byte before a long line across a boundary", Length,
         {{Boundary / 2 + 500, Zero}, {Boundary - Long.size() / 2, Long}}, false},
        {"a 0 byte in the first part and in a later one", Length,
         {{700, Zero}, {Boundary - Long.size() / 2, Long}, {Boundary + 5 * Longest, Zero}}, false},
        {"a 0 byte at a part's start", Length, {{Boundary, Zero}, {Boundary + 100, Long}}, false},
        {"fewer pieces than parts", 65536 + 3, {{65536 + 3 - Long.size(), Long}}, true},
        {"one byte over whole pieces", Boundary + 65536 + 1, {{Boundary - Long.size() / 2, Long}}, true},
    };
    for (const auto& Case : Cases) {
        const std::string Text = LinesWith(Case.Length, Case.Puts);
        EXPECT_EQ(ShapeOf(Text.data(), Text.size()).MayHaveLongLine, Case.MayHaveLongLine) << Case.What;
        ExpectShapeInParts(Text, Case.What);
    }
}

// Lines about as long as allowed, whether the scan suspects them hanging on where its units of 64
// bytes fall, at random places among short lines, and now and then a 0 byte.
TEST(TextShape, AShapeMeasuredInPartsIsThatOfTheWholeTextForRandomLines)
{
    std::mt19937 Engine(5);
    const auto Between = [&](size_t Low, size_t High) { return std::uniform_int_distribution<size_t>(Low, High)(Engine); };
    for (int Round = 0; Round < 200; ++Round) {
        const size_t Length = Between(2 * 65536, 6 * 65536);
        std::vector<TPut> Puts;
        for (int Line = 0; Line < 2; ++Line) {
            const std::string Edge(Between(Longest - 70, Longest + 10), 'a');
            Puts.push_back({Between(0, Length - Edge.size()), Edge});
        }
        if (Round % 4 == 0)
            Puts.push_back({Between(0, Length - 1), std::string(1, '\0')});
        ExpectShapeInParts(LinesWith(Length, Puts), "round " + std::to_string(Round));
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
