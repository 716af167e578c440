// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Proves where the word styles take turns: at each word, in pieces of long words, by characters not bytes.
#include "WordStyles.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The style of each byte, as the digits 0 and 1.
std::string StylesOf(const std::string& Utf8, TWordStyles Styles)
{
    std::string Digits;
    // Next changes its object, so the bytes must go in once each and in order. Styles is a copy,
    // so every call starts afresh. A character of three bytes gives three digits.
    for (const char Byte : Utf8)
        Digits += static_cast<char>('0' + Styles.Next(Byte));
    return Digits;
}

TEST(WordStyles, TakeTurnsAtWordsAndInPiecesOfLongWords)
{
    const size_t Long = TWordStyles::LongWord;
    const struct {
        const char* What;
        std::string Utf8;
        // Style, WordLength and WholeWord are the state to start from. With style 1 and 5
        // characters of a word already past, "cd" stays 1, the blank keeps 1 and "ef" turns to 0,
        // which gives "11100". With WholeWord 0 even short words are cut: "abcde" gives 11, 00, 1,
        // and the next word turns again although the last piece was short.
        char Style;
        size_t WordLength;
        size_t WholeWord;
        std::string Styles;
    } Cases[] = {
        {"a word each", "ab cd\tef", 0, 0, Long, "11100011"},
        {"blanks keep the style", "a  \t b", 0, 0, Long, "111110"},
        {"going on inside a word", "cd ef", 1, 5, Long, "11100"},
        {"a word as long as the whole-word length", std::string(Long, 'x') + " y", 0, 0, Long,
         std::string(Long, '1') + "10"},
        {"a longer word cut in pieces of two characters", std::string(Long + 5, 'x'), 0, 0, Long,
         std::string(Long, '1') + "00110"},
        {"pieces count characters, not bytes", std::string(Long, 'x') + "\xe2\x82\xac\xe2\x82\xac" "ab", 0, 0, Long,
         std::string(Long, '1') + "00000011"},
        {"every word in pieces", "abcde fg", 0, 0, 0, "11001100"},
        {"every word in pieces, by characters", "\xc3\xa4\xc3\xb6\xc3\xbc", 1, 0, 0, "000011"},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(StylesOf(Case.Utf8, TWordStyles(Case.Style, Case.WordLength, Case.WholeWord)), Case.Styles)
            << Case.What;
}

// Words "w0 w1 w2 ...", each ended by a space.
std::string NumberedWords(size_t Count)
{
    std::string Text;
    // The last word gets its space too, so all Count words are ended: a Count of 2 gives "w0 w1 ".
    for (size_t Index = 0; Index < Count; ++Index)
        Text += "w" + std::to_string(Index) + " ";
    return Text;
}

// The limit itself is not yet many, and a word counts only once a blank has ended it.
TEST(WordStyles, ManyDifferentWordsAreThoseBeyond8192InTheFirstMebibyte)
{
    const struct {
        const char* What;
        std::string Utf8;
        bool Many;
    } Cases[] = {
        {"8192 different words", NumberedWords(8192), false},
        {"8193 different words", NumberedWords(8193), true},
        {"8193 words, the last without a blank after it", NumberedWords(8192) + "w8192", false},
        {"one word again and again", [] {
             std::string Text;
             // 300000 times 5 bytes is 1500000, more than the 1048576 bytes of a mebibyte, so
             // repeated words fill the whole stretch.
             for (int Index = 0; Index < 300000; ++Index)
                 Text += "wort ";
             return Text;
         }(), false},
        {"8193 different words after the first mebibyte", std::string(1024 * 1024, ' ') + NumberedWords(9000), false},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(HasManyDifferentWords(Case.Utf8.data(), Case.Utf8.size()), Case.Many) << Case.What;
}

}  // namespace
