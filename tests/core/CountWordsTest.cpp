// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Proves that the word count follows the word rule wherever the text's chunks end.

#include "ByteTexts.h"
#include "ChunkedText.h"
#include "CountWordsReference.h"
#include "SizesSet.h"
#include "WordCount.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

std::string Repeat(const std::string& Piece, int Times)
{
    std::string Result;
    for (int I = 0; I < Times; ++I)
        Result += Piece;
    return Result;
}

struct TCountCase {
    std::string Text;
    int Characters;
    int Words;
};

// Accented letters are single Windows-1252 bytes; a line break is CR LF.
const std::vector<TCountCase> CountCases = {
    {"", 0, 0},
    {"Hallo Welt", 10, 2},
    {"   \r\n  ", 7, 0},
    {"Hallo,", 6, 1},
    {",", 1, 0},
    {"a,,b", 4, 2},
    {"a\tb", 3, 2},
    {"a , b", 5, 2},
    {"eins\r\nzwei\r\n", 12, 2},
    {"Gr\xFC\xDF" "e aus Z\xFC" "rich", 16, 3},
    {"5,5 %", 5, 3},
    {"Er sagte \"Hallo Welt\" laut", 26, 4},
    {"\"ab\"cd", 6, 2},
    {"ab\"cd ef\"gh", 11, 2},
    {"\"\"", 2, 0},
    {"\"\" x", 4, 1},
    {"\"a\"\"b\"", 6, 1},
    {"\"\"\"\"", 4, 1},
    {"\"\"\"", 3, 0},
    {"x \"abc def", 10, 2},
    {"x \"ab", 5, 2},
    {"x \"a", 4, 1},
    {"x \"", 3, 1},
    {"\"a\r\nb\"", 6, 1},
    {std::string("a\0b c", 5), 5, 1},
    {Repeat("ab ", 100), 300, 100},
};

TEST(CountWords, GivesTheCountsOfEveryListedText)
{
    for (const TCountCase& Case : CountCases) {
        SCOPED_TRACE("text: " + testing::PrintToString(AnsiOf(Case.Text)));
        const AnsiString Text = AnsiOf(Case.Text);
        EXPECT_EQ(Text.Length(), Case.Characters);
        EXPECT_EQ(CountWords(Text), Case.Words);
        EXPECT_EQ(CountWordsReference(Text), Case.Words);
    }
}

// Texts made of the bytes where the word rule changes its mind: the edges of the blank range,
// the comma and its neighbours, the double quote (often, so that pairs and runs arise), letters,
// the bytes from 128 up, and in some texts NUL bytes.
class TRandomTexts {
public:
    explicit TRandomTexts(unsigned Seed) : FEngine(Seed) {}

    // Mostly short texts, every tenth one long enough to span many eight-byte blocks.
    std::string Next(bool WithNul)
    {
        const int Length = Between(0, Between(0, 9) == 0 ? 600 : 40);
        std::string Text;
        for (int I = 0; I < Length; ++I)
            Text += WithNul && Between(0, 49) == 0 ? '\0' : NextByte();
        return Text;
    }

private:
    int Between(int Low, int High) { return std::uniform_int_distribution<int>(Low, High)(FEngine); }

    char NextByte()
    {
        static const std::string Edges = "\"\"\"\" ,,\t\r\n\x01\x1F!+-\x7F\x80\xA0\xFF";
        const int Pick = Between(0, 99);
        if (Pick < 30)
            return Edges[static_cast<std::size_t>(Between(0, static_cast<int>(Edges.size()) - 1))];
        if (Pick < 35)
            return static_cast<char>(Between(1, 31));
        if (Pick < 45)
            return static_cast<char>(Between(128, 255));
        return static_cast<char>(Between('a', 'z'));
    }

    std::mt19937 FEngine;
};

TEST(CountWords, AgreesWithTheStepByStepRuleOnRandomTexts)
{
    TRandomTexts Texts(20240521);
    for (int Round = 0; Round < 20000; ++Round) {
        const std::string Text = Texts.Next(Round % 7 == 0);
        ASSERT_EQ(CountWords(AnsiOf(Text)), CountWordsReference(AnsiOf(Text))) << "text: " << testing::PrintToString(AnsiOf(Text));
    }
}

}  // namespace

namespace {

// A chunk boundary anywhere in a quoted item, a pair of double quotes, a CR LF pair, before a
// NUL byte or at the end of the text changes no count: each text, alone and before a chunk of
// more words, split in two chunks at every place, and cut into chunks of one byte. Read on three
// threads, each chunk of a text split in two is a group of its own, read from a guessed state.
TEST(CountWords, CountsTheSameWhereverAChunkEnds)
{
    const std::string Texts[] = {
        "x \"a b\"c", "\"\"\"\"", "\"\"\"", "\"a\"\"b\" z", "\"ab", "\"a", "\"\" x", "\"a\r\nb\" c",
        "eins\r\nzwei", "a, \"b,c\",d", std::string("\"ab\0cd\" e", 9), "\"\"\"\"\"x\" \"",
    };
    for (const int Threads : {1, 3}) {
        const TParallelSizesSet ReadAhead({1, Threads});
        for (const std::string& Text : Texts) {
            for (const std::string Trail : {"", " ab, cd"}) {
                SCOPED_TRACE(testing::PrintToString(AnsiOf(Text + Trail)) + " on " + std::to_string(Threads) + " threads");
                const int Expected = CountWordsReference(AnsiOf(Text + Trail));
                std::vector<std::string> Bytes;
                for (const char Byte : Text)
                    Bytes.emplace_back(1, Byte);
                for (std::size_t Split = 1; Split < Text.size(); ++Split) {
                    std::vector<std::string> Pieces = {Text.substr(0, Split), Text.substr(Split)};
                    if (!Trail.empty())
                        Pieces.push_back(Trail);
                    EXPECT_EQ(CountWords(ChunkedText(Pieces)), Expected) << "split at " << Split;
                }
                if (!Trail.empty())
                    Bytes.push_back(Trail);
                EXPECT_EQ(CountWords(ChunkedText(Bytes)), Expected) << "in chunks of one byte";
            }
        }
    }
}

// Random texts in chunks of a few bytes, read on several threads: whatever state a group of chunks
// truly begins in, the count is the step-by-step rule's, and every count kept with a chunk, the
// guessed ones too, is that chunk's true count.
TEST(CountWords, CountsTheSameWhenATextIsReadOnSeveralThreads)
{
    const TRopeSizesSet Small({8, 4, 48});
    for (const int Threads : {2, 3, 8}) {
        const TParallelSizesSet ReadAhead({1, Threads});
        TRandomTexts Texts(static_cast<unsigned>(Threads));
        for (int Round = 0; Round < 1000; ++Round) {
            const AnsiString Text = AnsiOf(Texts.Next(Round % 7 == 0));
            ASSERT_EQ(CountWords(Text), CountWordsReference(Text)) << "text: " << testing::PrintToString(Text);
            ASSERT_EQ(Text.BrokenInvariant(), "") << "text: " << testing::PrintToString(Text);
        }
    }
}

}  // namespace
