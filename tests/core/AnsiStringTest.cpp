#include "AnsiString.h"

#include "ByteTexts.h"
#include "TextPairs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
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

TEST(AnsiString, EqualityMeansSameLengthAndSameBytes)
{
    struct Case {
        AnsiString Left;
        AnsiString Right;
        bool Equal;
    };
    const Case Cases[] = {
        {"abc", "abc", true},
        {"abc", "abC", false},
        {"ab", "abc", false},
        {"a\r\nb", "a\nb", false},
        {"\xE4", "\xC4", false},
        {AnsiString("a\0b", 3), AnsiString("a\0c", 3), false},
        {AnsiString("a\0b", 3), AnsiString("a", 1), false},
        {AnsiString("a\0b", 3), AnsiString(std::string("a\0b", 3)), true},
    };
    for (const Case& C : Cases) {
        EXPECT_EQ(C.Left == C.Right, C.Equal) << C.Left.c_str() << " / " << C.Right.c_str();
        EXPECT_EQ(C.Left != C.Right, !C.Equal) << C.Left.c_str() << " / " << C.Right.c_str();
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
    std::vector<const char*> OriginalChunks;
    Original.ForEachChunk([&](const char* Bytes, std::size_t) { OriginalChunks.push_back(Bytes); });
    std::size_t Own = 0;
    Edited.ForEachChunk([&](const char* Bytes, std::size_t Length) {
        const bool Shared = std::any_of(OriginalChunks.begin(), OriginalChunks.end(), [&](const char* Chunk) {
            return Bytes >= Chunk && Bytes < Chunk + 65536;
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
// and larger), cuts, concatenations, flattening, comparisons with earlier texts, word counts.
TEST(AnsiString, AgreesWithPlainBytesOverRandomOperations)
{
    for (unsigned Seed : {1u, 2u, 3u, 4u}) {
        std::mt19937 Engine(Seed);
        TTextPairs Pairs([&](int Limit) { return std::uniform_int_distribution<int>(0, Limit)(Engine); });
        for (int Round = 0; Round < 600; ++Round) {
            const std::string Mismatch = Pairs.Step();
            ASSERT_EQ(Mismatch, "") << "seed " << Seed << ", round " << Round;
        }
    }
}
