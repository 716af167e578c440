// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Proves that strings keep every byte through every operation and share their chunks.

#include "AnsiString.h"

#include "ByteTexts.h"
#include "ChunkedText.h"
#include "SizesSet.h"
#include "TextPairs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <random>
#include <string>
#include <thread>
#include <vector>

TEST(AnsiString, FromCharPointerEndsAtFirstNul)
{
    const AnsiString Text("ab\0cd");
    EXPECT_EQ(Text.Length(), 2);
    EXPECT_STREQ(Text.c_str(), "ab");
}

TEST(AnsiString, FromBytesAndLengthKeepsEveryByte)
{
    const AnsiString FromPointer("a\0b\xFF", 4);
    const AnsiString Adopted(std::string("a\0b\xFF", 4));
    for (const AnsiString& Text : {FromPointer, Adopted}) {
        ASSERT_EQ(Text.Length(), 4);
        EXPECT_EQ(Text.Byte(1), 0);
        EXPECT_EQ(Text.Byte(3), 0xFF);
        EXPECT_EQ(Text.c_str()[4], '\0');
    }
}

TEST(AnsiString, EveryEmptyStringHasNoBytesAndEqualsTheOthers)
{
    const AnsiString Empties[] = {AnsiString(), AnsiString(""), AnsiString(static_cast<const char*>(nullptr)),
                                  AnsiString("x", 0), AnsiString(std::string())};
    for (const AnsiString& Empty : Empties) {
        EXPECT_EQ(Empty.Length(), 0);
        EXPECT_TRUE(Empty.IsEmpty());
        EXPECT_STREQ(Empty.c_str(), "");
        EXPECT_EQ(Empty, AnsiString());
    }
}

// Bytes that repeat with no short period, so that a chunk compared at another offset differs.
std::string Varied(int Length)
{
    std::string Bytes;
    for (int Index = 0; Index < Length; ++Index)
        Bytes += static_cast<char>('a' + Index * 7 % 23);
    return Bytes;
}

TEST(AnsiString, EqualityMeansSameLengthAndSameBytes)
{
    struct Case {
        AnsiString Left;
        AnsiString Right;
        bool Equal;
    };
    // Texts of one length holding the same chunk (longer than the joining size) at different
    // places: its bytes must be compared, not skipped as shared.
    const AnsiString Shared = AnsiOf(Varied(1000));
    const AnsiString Periodic = AnsiOf(Repeated("ab", 500));
    const AnsiString Ab = AnsiOf(Repeated("ab", 300));
    const AnsiString X = AnsiOf(std::string(600, 'x'));
    const AnsiString Z = AnsiOf(std::string(600, 'z'));
    const Case Cases[] = {
        {"abc", "abc", true},
        {"abc", "abC", false},
        {"ab", "abc", false},
        {"a\r\nb", "a\nb", false},
        {"\xE4", "\xC4", false},
        {AnsiString("a\0b", 3), AnsiString("a\0c", 3), false},
        {AnsiString("a\0b", 3), AnsiString("a", 1), false},
        {AnsiString("a\0b", 3), AnsiString(std::string("a\0b", 3)), true},
        {X + Shared + AnsiOf(std::string(700, 'y')), X + Shared.SubString(0, 100) + Shared + AnsiOf(std::string(600, 'y')),
         false},
        {Periodic + Ab + Z, Ab + Periodic + Z, true},
    };
    for (const Case& C : Cases) {
        EXPECT_EQ(C.Left == C.Right, C.Equal) << testing::PrintToString(C.Left) << " / " << testing::PrintToString(C.Right);
        EXPECT_EQ(C.Left != C.Right, !C.Equal) << testing::PrintToString(C.Left) << " / " << testing::PrintToString(C.Right);
    }
}

TEST(AnsiString, CopiesShareOneBuffer)
{
    const AnsiString Original("some text");
    const AnsiString Copy = Original;
    EXPECT_TRUE(Copy.SharesBufferWith(Original));
    EXPECT_EQ(Copy.c_str(), Original.c_str());
}

TEST(AnsiString, AppendingToACopyLeavesTheOriginalAlone)
{
    const AnsiString Original("abc");
    AnsiString Copy = Original;
    Copy += "d";
    EXPECT_EQ(Original, AnsiString("abc"));
    EXPECT_EQ(Copy, AnsiString("abcd"));
    EXPECT_FALSE(Copy.SharesBufferWith(Original));
}

TEST(AnsiString, ConcatenationKeepsEveryByteOfBoth)
{
    const AnsiString Joined = AnsiString("a\0", 2) + AnsiString("\0b", 2);
    EXPECT_EQ(Joined, AnsiString("a\0\0b", 4));
    EXPECT_EQ(AnsiString() + AnsiString("x"), AnsiString("x"));
    EXPECT_EQ(AnsiString("x") + AnsiString(), AnsiString("x"));
}

// A failing comparison of texts shows every byte: printable ASCII as it is, the rest escaped.
TEST(AnsiStringPrinter, ShowsEveryByteReadably)
{
    const struct {
        std::string Bytes;
        const char* Shown;
    } Cases[] = {
        {"", R"("")"},
        {"Hallo Welt", R"("Hallo Welt")"},
        {std::string("a\0b", 3), R"("a\x00b")"},
        {"\r\n\t\x7F\x80\xE4\xFF", R"("\x0D\x0A\x09\x7F\x80\xE4\xFF")"},
        {"\"\\", R"("\"\\")"},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(testing::PrintToString(AnsiOf(Case.Bytes)), Case.Shown);
}

TEST(AnsiString, SubStringAndReplacedClipToTheString)
{
    const AnsiString Text("abcdef");
    const struct {
        int Index;
        int Count;
        const char* Part;
        const char* WithXy;  // the text with the part replaced by "XY"
    } Cases[] = {
        {0, 6, "abcdef", "XY"},     {0, 0, "", "XYabcdef"},    {2, 2, "cd", "abXYef"},  {4, 10, "ef", "abcdXY"},
        {6, 1, "", "abcdefXY"},     {9, 1, "", "abcdefXY"},    {-3, 2, "ab", "XYcdef"}, {3, -1, "", "abcXYdef"},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(testing::Message() << Case.Index << ", " << Case.Count);
        EXPECT_EQ(Text.SubString(Case.Index, Case.Count), AnsiString(Case.Part));
        EXPECT_EQ(Text.Replaced(Case.Index, Case.Count, "XY"), AnsiString(Case.WithXy));
    }
    EXPECT_EQ(Text, AnsiString("abcdef"));
}

// An edit of a large text makes a new string that holds the old one's chunks, not a copy of them.
TEST(AnsiString, AnEditSharesTheUntouchedBytesWithTheOriginal)
{
    const AnsiString Original(std::string(3 * 1024 * 1024, 'a'));
    const AnsiString Edited = Original.Replaced(1500000, 1, "\"b\r\n");
    std::vector<std::pair<const char*, std::size_t>> OriginalChunks;
    Original.ForEachChunk([&](const char* Bytes, std::size_t Length) { OriginalChunks.emplace_back(Bytes, Length); });
    std::size_t Own = 0;
    Edited.ForEachChunk([&](const char* Bytes, std::size_t Length) {
        const bool Shared = std::any_of(OriginalChunks.begin(), OriginalChunks.end(), [&](const auto& Chunk) {
            return Bytes >= Chunk.first && Bytes < Chunk.first + Chunk.second;
        });
        if (!Shared)
            Own += Length;
    });
    EXPECT_LE(Own, 1024u);
    EXPECT_EQ(Edited.Length(), Original.Length() + 3);
    EXPECT_EQ(BytesOf(Edited), std::string(1500000, 'a') + "\"b\r\n" + std::string(3 * 1024 * 1024 - 1500001, 'a'));
    EXPECT_NE(Edited, Original);
    EXPECT_EQ(Edited.Replaced(1500000, 4, "a"), Original);
}

// Every operation on chunked texts against the same on plain bytes: builds, edits (keystrokes
// and larger), cuts, repeats, concatenations, flattening, comparisons with earlier texts, word
// counts, and the rules of the chunk tree after each. With the program's sizes, and with sizes so
// small that short texts are split, joined and rebalanced at every step.
TEST(AnsiString, AgreesWithPlainBytesOverRandomOperations)
{
    const TRopeSizes SizesTried[] = {TRopeSizes(), {64, 16, 6}};
    for (const TRopeSizes& Sizes : SizesTried) {
        const TRopeSizesSet Set(Sizes);
        for (unsigned Seed : {1u, 2u, 3u, 4u}) {
            std::mt19937 Engine(Seed);
            TTextPairs Pairs([&](int Limit) { return std::uniform_int_distribution<int>(0, Limit)(Engine); });
            for (int Round = 0; Round < 600; ++Round) {
                const std::string Mismatch = Pairs.Step();
                ASSERT_EQ(Mismatch, "") << "chunk " << Sizes.Chunk << ", seed " << Seed << ", round " << Round;
            }
        }
    }
}

// A machine that counts the chunks it read and notes whether it read one on a thread other than
// the one that made it; a large text is read on several threads at once.
class TNotingMachine : public TChunkMachine {
public:
    explicit TNotingMachine(int States) : TChunkMachine(States) {}
    mutable std::atomic<int> Reads{0};
    mutable std::atomic<bool> ReadOnOtherThreads{false};

protected:
    void NoteRead() const
    {
        ++Reads;
        if (std::this_thread::get_id() != FMaker)
            ReadOnOtherThreads = true;
    }

private:
    const std::thread::id FMaker = std::this_thread::get_id();
};

// Line breaks (CR LF, LF and CR once each); a CR at a chunk's end is carried in the state.
class TLineCounter : public TNotingMachine {
public:
    TLineCounter() : TNotingMachine(2) {}
    TStep Run(const char* Bytes, std::size_t Length, int State) const override
    {
        NoteRead();
        int Added = 0;
        for (std::size_t Index = 0; Index < Length; ++Index) {
            Added += Bytes[Index] == '\r' || (Bytes[Index] == '\n' && State == 0);
            State = Bytes[Index] == '\r';
        }
        return {Added, State};
    }
};

// The count of one byte value.
class TByteCounter : public TNotingMachine {
public:
    explicit TByteCounter(char Counted) : TNotingMachine(1), FCounted(Counted) {}
    TStep Run(const char* Bytes, std::size_t Length, int State) const override
    {
        NoteRead();
        return {static_cast<int>(std::count(Bytes, Bytes + Length, FCounted)), State};
    }

private:
    const char FCounted;
};

int LineBreaks(const std::string& Bytes)
{
    int Breaks = 0;
    for (std::size_t Index = 0; Index < Bytes.size(); ++Index)
        Breaks += Bytes[Index] == '\r' || (Bytes[Index] == '\n' && (Index == 0 || Bytes[Index - 1] != '\r'));
    return Breaks;
}

TEST(AnsiString, AFoldCarriesTheStateAcrossAChunkBoundary)
{
    const TLineCounter Lines;
    EXPECT_EQ(ChunkedText({"a\r", "\nb"}).Fold(Lines, 0).Added, 1);
    EXPECT_EQ(ChunkedText({"a\r", "\r", "\n", "\nb"}).Fold(Lines, 0).Added, 3);
}

// Each counter's runs are kept with the chunks beside the other's: two counters asked in turn
// after every keystroke each read only the chunks the keystroke made, and both stay right.
TEST(AnsiString, TwoCountersAskedInTurnEachReadOnlyTheChangedChunks)
{
    const TRopeSizesSet Small({64, 16, 48});
    const TLineCounter Lines;
    const TByteCounter Commas(',');
    std::string Bytes = Repeated("eins, zwei\r\n", 1000);
    AnsiString Text = AnsiOf(Bytes);
    const int Chunks = static_cast<int>(ChunksOf(Text).size());
    ASSERT_GT(Chunks, 150);
    std::mt19937 Engine(7);
    for (int Key = 0; Key < 60; ++Key) {
        const int Position = std::uniform_int_distribution<int>(0, Text.Length())(Engine);
        const std::string Typed = Key % 3 ? "," : "\r\n";
        Text = Text.Replaced(Position, 0, AnsiOf(Typed));
        Bytes.insert(static_cast<std::size_t>(Position), Typed);
        const int LinesRead = Lines.Reads;
        const int CommasRead = Commas.Reads;
        int LineCount = 0;
        int CommaCount = 0;
        if (Key % 2 == 0) {
            LineCount = Text.Fold(Lines, 0).Added;
            CommaCount = Text.Fold(Commas, 0).Added;
        } else {
            CommaCount = Text.Fold(Commas, 0).Added;
            LineCount = Text.Fold(Lines, 0).Added;
        }
        EXPECT_EQ(LineCount, LineBreaks(Bytes)) << "key " << Key;
        EXPECT_EQ(CommaCount, static_cast<int>(std::count(Bytes.begin(), Bytes.end(), ','))) << "key " << Key;
        // The first count reads every chunk; a keystroke makes at most a few new ones.
        if (Key > 0) {
            EXPECT_LE(Lines.Reads - LinesRead, 4) << "key " << Key;
            EXPECT_LE(Commas.Reads - CommasRead, 4) << "key " << Key;
        }
    }
}

// A text read for the first time is read on several threads, each group of chunks from a guessed
// state, before the fold in order: a state carried across a group's boundary (a CR LF pair split
// there) still counts right, and every run kept, the guessed ones too, is the chunk's true run.
TEST(AnsiString, AFoldReadAheadOnSeveralThreadsCarriesTheStateAcrossItsGroups)
{
    const std::vector<std::string> Pieces = {"a\r", "\nb\r", "\r", "\n", "\nb", "x\r", "\n\r", "\n"};
    std::string Bytes;
    for (const std::string& Piece : Pieces)
        Bytes += Piece;
    for (const int Threads : {2, 3, 4, 8}) {
        const TParallelSizesSet ReadAhead({1, Threads});
        const TLineCounter Lines;
        const AnsiString Text = ChunkedText(Pieces);
        EXPECT_EQ(Text.Fold(Lines, 0).Added, LineBreaks(Bytes)) << Threads << " threads";
        EXPECT_TRUE(Lines.ReadOnOtherThreads) << Threads << " threads";
        EXPECT_EQ(Text.BrokenInvariant(), "") << Threads << " threads";
    }
}

// Where the guess is right, the fold in order finds every run the reading ahead kept: a machine
// whose state never changes reads each chunk once.
TEST(AnsiString, AFoldReadAheadReadsEachChunkOnceWhereTheGuessesHold)
{
    const TRopeSizesSet Small({64, 16, 48});
    const TParallelSizesSet ReadAhead({1024, 4});
    const TByteCounter Commas(',');
    const AnsiString Text = AnsiOf(Repeated("eins, zwei\r\n", 1000));
    EXPECT_EQ(Text.Fold(Commas, 0).Added, 1000);
    EXPECT_TRUE(Commas.ReadOnOtherThreads);
    EXPECT_EQ(Commas.Reads, static_cast<int>(ChunksOf(Text).size()));
}

// Only a large amount of text not read yet is read on several threads: a keystroke into a text
// read before leaves all but a few chunks read and starts no thread, a large paste does.
TEST(AnsiString, AFoldReadsOnSeveralThreadsOnlyWhereMuchIsUnread)
{
    const TRopeSizesSet Small({64, 16, 48});
    const TParallelSizesSet ReadAhead({1024, 4});
    const TLineCounter Lines;
    std::string Bytes = Repeated("eins, zwei\r\n", 1000);
    AnsiString Text = AnsiOf(Bytes);
    ASSERT_EQ(Text.Fold(Lines, 0).Added, 1000);
    const struct {
        int Position;
        std::string Typed;
        bool OnOtherThreads;
    } Edits[] = {
        {5000, "x", false}, {6, "\n", false}, {11999, "\r", false}, {0, Repeated("drei\r\n", 300), true}, {3000, "y", false},
    };
    for (const auto& Edit : Edits) {
        Text = Text.Replaced(Edit.Position, 0, AnsiOf(Edit.Typed));
        Bytes.insert(static_cast<std::size_t>(Edit.Position), Edit.Typed);
        Lines.ReadOnOtherThreads = false;
        EXPECT_EQ(Text.Fold(Lines, 0).Added, LineBreaks(Bytes)) << "at " << Edit.Position;
        EXPECT_EQ(Lines.ReadOnOtherThreads, Edit.OnOtherThreads) << "at " << Edit.Position;
    }
}

// Counts the bytes at which a count of bytes running through its states comes round to 0: each
// state is entered in one chunk or another, whatever the number of states.
class TRoundCounter : public TChunkMachine {
public:
    explicit TRoundCounter(int States) : TChunkMachine(States) {}
    TStep Run(const char*, std::size_t Length, int State) const override
    {
        const int Rounds = static_cast<int>((static_cast<std::size_t>(State) + Length) / States());
        return {Rounds, static_cast<int>((static_cast<std::size_t>(State) + Length) % States())};
    }
};

// A machine keeps a run for each of its states, however many it names; a state it does not have,
// given or returned, is refused before anything is kept for it.
TEST(AnsiString, AFoldKeepsARunForEveryStateOfTheMachineAndRefusesOthers)
{
    const AnsiString Text = ChunkedText({"abcde", "fg", "hijklmnopqrstu", "v", "wxyz0123456789"});
    for (const int States : {1, 16, 17, 40}) {
        const TRoundCounter Rounds(States);
        for (int State = 0; State < States; ++State) {
            const TChunkMachine::TStep Step = Text.Fold(Rounds, State);
            EXPECT_EQ(Step.Added, (State + Text.Length()) / States) << States << " states, from " << State;
            EXPECT_EQ(Step.State, (State + Text.Length()) % States) << States << " states, from " << State;
        }
        EXPECT_EQ(Text.BrokenInvariant(), "") << States << " states";
        EXPECT_THROW(Text.Fold(Rounds, States), std::out_of_range) << States << " states";
        EXPECT_THROW(Text.Fold(Rounds, -1), std::out_of_range) << States << " states";
    }
    EXPECT_THROW(TRoundCounter(0), std::out_of_range);

    class TOutOfBounds : public TChunkMachine {
    public:
        TOutOfBounds() : TChunkMachine(2) {}
        TStep Run(const char*, std::size_t, int) const override { return {0, 2}; }
    };
    EXPECT_THROW(Text.Fold(TOutOfBounds(), 0), std::out_of_range);
    EXPECT_EQ(Text.BrokenInvariant(), "");
}
