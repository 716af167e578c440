// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Proves the summaries' laws and the line facts on random texts in random chunks, against plain counts.

#include "LineFacts.h"

#include "ByteTexts.h"
#include "ChunkedText.h"
#include "PlainLines.h"
#include "SizesSet.h"
#include "SummaryLaws.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

void PrintTo(const TLineFacts& Facts, std::ostream* Out)
{
    *Out << "{length " << Facts.Length << ", ends " << Facts.Ends << ", first " << Facts.First << ", last "
         << Facts.Last << ", longest " << Facts.Longest << " in line " << Facts.LongestLine
         << (Facts.StartsWithLf ? ", LF first" : "") << (Facts.EndsWithCr ? ", CR last" : "") << "}";
}

namespace {

TLineFacts PlainFacts(const std::string& Bytes)
{
    const std::vector<TPlainLine> Lines = PlainLines(Bytes);
    TLineFacts Facts;
    Facts.Length = static_cast<int>(Bytes.size());
    Facts.Ends = static_cast<int>(Lines.size()) - 1;
    Facts.First = Lines.front().Length();
    Facts.Last = Lines.back().Length();
    for (int Line = 0; Line < static_cast<int>(Lines.size()); ++Line) {
        if (Lines[Line].Length() > Facts.Longest) {
            Facts.Longest = Lines[Line].Length();
            Facts.LongestLine = Line;
        }
    }
    Facts.StartsWithLf = !Bytes.empty() && Bytes.front() == '\n';
    Facts.EndsWithCr = !Bytes.empty() && Bytes.back() == '\r';
    return Facts;
}

int PlainLineOf(const std::vector<TPlainLine>& Lines, int Offset)
{
    int Line = 0;
    while (Line + 1 < static_cast<int>(Lines.size()) && Lines[Line + 1].Start <= Offset)
        ++Line;
    return Line;
}

// Bytes rich in line ends of every kind and in pairs of them.
std::string RandomText(std::mt19937& Engine, int Length)
{
    return RandomBytes(Engine, "\r\n\r\nab \xe4", Length);
}

const TLineFactsSummary& Facts = LineFacts();

}  // namespace

TEST(LineFacts, OfABlockAgreeWithAPlainCount)
{
    const char* const Cases[] = {
        "", "a", "\r", "\n", "\r\n", "\n\r", "\r\r", "\n\n", "eins\r\nzwei", "eins\r\n", "\r\nzwei",
        "ab\rcde\nf\r\n\r\nxyz", "lang\r\nl\r\nsehr lang\rsehr lang", "\r\n\r\n\r\n",
    };
    for (const char* Case : Cases)
        EXPECT_EQ(Facts.Of(Case, std::char_traits<char>::length(Case)), PlainFacts(Case)) << '"' << Case << '"';
}

// Join(Of(X), Of(Y)) is Of(X Y) at every seam, a CR LF cut between its two bytes included, and the
// empty text is the identity on both sides.
TEST(LineFacts, TheJoinOfTwoPiecesIsTheFactOfBothAtEverySeam)
{
    std::mt19937 Engine(11);
    for (int Round = 0; Round < 300; ++Round) {
        const std::string Bytes = RandomText(Engine, Round % 40);
        ASSERT_TRUE(JoinsToWholeAtEverySeam(Facts, Bytes, PlainFacts(Bytes)));
    }
}

TEST(LineFacts, JoinIsAssociative)
{
    std::mt19937 Engine(12);
    EXPECT_TRUE(JoinIsAssociative(Facts, 3000, [&] { return RandomText(Engine, std::uniform_int_distribution<int>(0, 6)(Engine)); }));
}

// A text in random chunks and then edited at random, with the tree cut small: its facts are those
// of its bytes, and every value kept with a node is the one of that node's bytes.
TEST(LineFacts, OfATextInRandomChunksThroughEditsAgreeWithAPlainCount)
{
    const TRopeSizesSet Small({16, 4, 6});
    std::mt19937 Engine(13);
    for (int Round = 0; Round < 40; ++Round) {
        std::string Bytes = RandomText(Engine, 200);
        AnsiString Text = ChunkedText(RandomPieces(Engine, Bytes, 16));
        for (int Edit = 0; Edit < 30; ++Edit) {
            ASSERT_EQ(Text.Summarize(Facts), PlainFacts(Bytes)) << "round " << Round << ", edit " << Edit;
            const int Position = std::uniform_int_distribution<int>(0, Text.Length())(Engine);
            const int Deleted = std::uniform_int_distribution<int>(0, 3)(Engine);
            const std::string Typed = RandomText(Engine, std::uniform_int_distribution<int>(0, 3)(Engine));
            Text = Text.Replaced(Position, Deleted, AnsiOf(Typed));
            Bytes.replace(static_cast<std::size_t>(Position), static_cast<std::size_t>(Deleted), Typed);
        }
        ASSERT_EQ(Text.Summarize(Facts), PlainFacts(Bytes)) << "round " << Round;
        ASSERT_EQ(Text.BrokenInvariant(), "") << "round " << Round;
    }
}

// Every line's start and the line of every byte, against a walk through the bytes, also for lines
// and offsets outside the text.
TEST(LineFacts, SeeksAgreeWithALinearScan)
{
    std::mt19937 Engine(14);
    for (int Round = 0; Round < 60; ++Round) {
        const std::string Bytes = RandomText(Engine, Round * 3);
        const AnsiString Text = Bytes.empty() ? AnsiString() : ChunkedText(RandomPieces(Engine, Bytes, 1 + Round % 7));
        const std::vector<TPlainLine> Lines = PlainLines(Bytes);
        const int LastLine = static_cast<int>(Lines.size()) - 1;
        for (int Line = -1; Line <= LastLine + 1; ++Line) {
            ASSERT_EQ(LineStart(Text, Line), Lines[std::clamp(Line, 0, LastLine)].Start)
                << '"' << Bytes << "\" line " << Line;
        }
        for (int Offset = -1; Offset <= static_cast<int>(Bytes.size()) + 1; ++Offset) {
            ASSERT_EQ(LineOf(Text, Offset), PlainLineOf(Lines, std::max(Offset, 0)))
                << '"' << Bytes << "\" offset " << Offset;
        }
    }
}

namespace {

// The widths of bytes in a row, each byte's advance taken from a table: what a font's widths give.
struct TAdvance {
    int Bytes = 0;
    std::int64_t Width = 0;
    bool operator==(const TAdvance& Other) const { return Bytes == Other.Bytes && Width == Other.Width; }
};

class TAdvanceWidths : public TSummary<TAdvance> {
public:
    explicit TAdvanceWidths(const std::array<int, 256>& Advances) : FAdvances(Advances) {}
    TAdvance Of(const char* Bytes, std::size_t Length) const override
    {
        TAdvance Sum{static_cast<int>(Length), 0};
        for (std::size_t Index = 0; Index < Length; ++Index)
            Sum.Width += FAdvances[static_cast<unsigned char>(Bytes[Index])];
        return Sum;
    }
    TAdvance Join(const TAdvance& Left, const TAdvance& Right) const override
    {
        return {Left.Bytes + Right.Bytes, Left.Width + Right.Width};
    }

    // The byte under X: the first whose right edge lies beyond X, or the length.
    int ColumnAt(const AnsiString& Text, std::int64_t X) const
    {
        const TChunkFound<TAdvance> Found = Text.Seek(*this, [X](const TAdvance& Sum) { return Sum.Width > X; });
        std::int64_t Right = Found.Before.Width;
        for (int Index = 0; Index < Found.Length; ++Index) {
            Right += FAdvances[static_cast<unsigned char>(Found.Bytes[Index])];
            if (Right > X)
                return Found.Start + Index;
        }
        return Found.Start;
    }

private:
    const std::array<int, 256> FAdvances;
};

std::array<int, 256> Advances(int Seed)
{
    std::array<int, 256> Widths{};
    std::mt19937 Engine(static_cast<unsigned>(Seed));
    for (int& Width : Widths)
        Width = std::uniform_int_distribution<int>(0, 9)(Engine);
    return Widths;
}

}  // namespace

// A summary made with data of its own is a summary of its own: two font tables kept on one text
// each give their own sums, and the same seek that finds lines finds the column at an x.
TEST(Summary, MadeWithDataOfItsOwnKeepsItsOwnValuesAndSeeksByThem)
{
    std::mt19937 Engine(15);
    const std::string Bytes = RandomText(Engine, 500);
    const AnsiString Text = ChunkedText(RandomPieces(Engine, Bytes, 40));
    const TAdvanceWidths Narrow(Advances(1));
    const TAdvanceWidths Wide(Advances(2));
    for (const TAdvanceWidths* Font : {&Narrow, &Wide, &Narrow}) {
        const TAdvance Plain = Font->Of(Bytes.data(), Bytes.size());
        EXPECT_EQ(Text.Summarize(*Font), Plain);
        std::int64_t Right = 0;
        int Column = 0;
        for (std::int64_t X = 0; X < Plain.Width + 3; ++X) {
            while (Column < Text.Length() && Right + Font->Of(Bytes.data() + Column, 1).Width <= X)
                Right += Font->Of(Bytes.data() + Column++, 1).Width;
            ASSERT_EQ(Font->ColumnAt(Text, X), Column) << "x " << X;
        }
    }
    EXPECT_EQ(Text.BrokenInvariant(), "");
}

namespace {

// The count of one byte value, noting each chunk it reads, each join and the threads it reads on.
class TByteTally : public TSummary<int> {
public:
    explicit TByteTally(char Counted) : FCounted(Counted) {}
    int Of(const char* Bytes, std::size_t Length) const override
    {
        ++Reads;
        if (std::this_thread::get_id() != FMaker)
            ReadOnOtherThreads = true;
        return static_cast<int>(std::count(Bytes, Bytes + Length, FCounted));
    }
    int Join(const int& Left, const int& Right) const override
    {
        ++Joins;
        return Left + Right;
    }

    mutable std::atomic<int> Reads{0};
    mutable std::atomic<int> Joins{0};
    mutable std::atomic<bool> ReadOnOtherThreads{false};

private:
    const char FCounted;
    const std::thread::id FMaker = std::this_thread::get_id();
};

// The count of one byte value as a counter of one state.
class TByteMachine : public TChunkMachine {
public:
    explicit TByteMachine(char Counted) : TChunkMachine(1), FCounted(Counted) {}
    TStep Run(const char* Bytes, std::size_t Length, int State) const override
    {
        return {static_cast<int>(std::count(Bytes, Bytes + Length, FCounted)), State};
    }

private:
    const char FCounted;
};

}  // namespace

// Summaries and counters are known by their registration, not their address: one made where
// another was, after that one is gone, reads the text afresh and never takes the other's values.
TEST(Summary, OneMadeWhereAnotherWasReadsItsOwnValues)
{
    const AnsiString Text = ChunkedText({"aab", "bbb", "ab"});
    std::optional<TByteTally> Tally;
    std::optional<TByteMachine> Machine;
    const void* TallyPlace = nullptr;
    const void* MachinePlace = nullptr;
    for (const auto& [Counted, Count] : {std::pair{'a', 3}, std::pair{'b', 5}, std::pair{'a', 3}}) {
        Tally.emplace(Counted);
        Machine.emplace(Counted);
        ASSERT_TRUE(TallyPlace == nullptr || (TallyPlace == &*Tally && MachinePlace == &*Machine));
        TallyPlace = &*Tally;
        MachinePlace = &*Machine;
        EXPECT_EQ(Text.Summarize(*Tally), Count) << Counted;
        EXPECT_EQ(Tally->Reads, 3) << Counted;
        EXPECT_EQ(Text.Fold(*Machine, 0).Added, Count) << Counted;
    }
}

// A text read the first time is read on several threads, each chunk once; after a keystroke only
// the chunks it made are read and only the nodes on its path joined.
TEST(Summary, ReadsALargeTextOnSeveralThreadsOnceAndAKeystrokeAlongItsPath)
{
    const TRopeSizesSet Small({64, 16, 48});
    const TParallelSizesSet ReadAhead({1024, 4});
    std::string Bytes = Repeated("eins, zwei\r\n", 1000);
    AnsiString Text = AnsiOf(Bytes);
    const TByteTally Commas(',');
    ASSERT_EQ(Text.Summarize(Commas), 1000);
    EXPECT_TRUE(Commas.ReadOnOtherThreads);
    EXPECT_EQ(Commas.Reads, static_cast<int>(ChunksOf(Text).size()));
    std::mt19937 Engine(16);
    for (int Key = 0; Key < 30; ++Key) {
        const int Position = std::uniform_int_distribution<int>(0, Text.Length())(Engine);
        Text = Text.Replaced(Position, 0, AnsiOf(","));
        Bytes.insert(static_cast<std::size_t>(Position), ",");
        Commas.ReadOnOtherThreads = false;
        const int ReadsBefore = Commas.Reads;
        const int JoinsBefore = Commas.Joins;
        ASSERT_EQ(Text.Summarize(Commas), 1001 + Key);
        EXPECT_FALSE(Commas.ReadOnOtherThreads) << "key " << Key;
        EXPECT_LE(Commas.Reads - ReadsBefore, 4) << "key " << Key;
        // The tree is about 8 deep, at most 48 here, and has some 190 inner nodes.
        EXPECT_LE(Commas.Joins - JoinsBefore, 2 * Rope::Sizes().MaxDepth) << "key " << Key;
    }
    EXPECT_EQ(Text.BrokenInvariant(), "");
}
