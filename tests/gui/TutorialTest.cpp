// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The help page's example view, built from the page's own code blocks: it is created from its form
// resource, shown and hidden by a menu item as the page's handler does, and counts as the page says.

#include "ChunkedText.h"
#include "EditorFixture.h"
#include "Laengste_U.h"

#include <QMainWindow>
#include <QTest>

#include <random>
#include <string>
#include <vector>

namespace {

// The page's handler of the menu item, which the test's item stands for.
void Lngste1Click(TObject* Sender)
{
    ShowOrHideWindow(Sender, Laengste_TFp);
}

class TutorialTest : public EditorFixture {
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        Application->CreateForm(Laengste_TFp);  // behind the program's windows, as the page adds it
        Lngste1 = new TMenuItem(Main_TFp);
        Lngste1->Caption = "&L\xe4ngste";
        Lngste1->OnClick = Lngste1Click;
    }

    AnsiString Shown() const
    {
        return AnsiString(Laengste_TFp->LongestLine_TLp->Caption) + "|" + Laengste_TFp->LongestWord_TLp->Caption;
    }
    static AnsiString Captions(int Longest, int Line, int Word)
    {
        return Format("L\xe4ngste Zeile:\t%d (Zeile %d)|L\xe4ngstes Wort:\t%d", Longest, Line, Word);
    }

    TMenuItem* Lngste1 = nullptr;
};

TEST_F(TutorialTest, TheMenuItemShowsTheViewWhichFollowsEveryChangeUntilHidden)
{
    Lngste1->Click();
    EXPECT_TRUE(Lngste1->Checked);
    EXPECT_TRUE(WindowOf(Laengste_TFp)->isVisible());
    EXPECT_EQ(Shown(), Captions(0, 1, 0));  // the empty text

    QTest::keyClicks(Editor(), QStringLiteral("ein Satz"));
    QTest::keyClick(Editor(), Qt::Key_Return);
    QTest::keyClicks(Editor(), QStringLiteral("Donaudampfer"));
    EXPECT_EQ(DocumentText(), AnsiString("ein Satz\r\nDonaudampfer"));  // Return inserts CR LF
    EXPECT_EQ(Shown(), Captions(12, 2, 12));
    QTest::keyClick(Editor(), Qt::Key_Return);
    QTest::keyClicks(Editor(), QStringLiteral("a,b"));
    EXPECT_EQ(Shown(), Captions(12, 2, 12));

    Lngste1->Click();
    EXPECT_FALSE(Lngste1->Checked);
    EXPECT_FALSE(WindowOf(Laengste_TFp)->isVisible());
    QTest::keyClicks(Editor(), QStringLiteral("bbbbbbbbbbbbbbb"));
    EXPECT_EQ(Shown(), Captions(12, 2, 12));  // detached: no longer told

    Lngste1->Click();
    EXPECT_EQ(Shown(), Captions(18, 3, 16));  // follows the current text at once when shown again
}

// The longest run of bytes without a blank (1 to 32), a comma or a NUL, byte by byte.
int PlainLongestWord(const std::string& Bytes)
{
    int Longest = 0;
    int Run = 0;
    for (const char Byte : Bytes) {
        Run = static_cast<unsigned char>(Byte) <= ' ' || Byte == ',' ? 0 : Run + 1;
        Longest = std::max(Longest, Run);
    }
    return Longest;
}

// The page's summary keeps its laws: the longest word of a text in any chunks is the one of its
// bytes, a word across any seam included, and every value kept with a node is that of its bytes.
TEST(TutorialLongestWordTest, AgreesWithAPlainCountInAnyChunks)
{
    const TLongestWord LongestWord;
    EXPECT_EQ(AnsiString().Summarize(LongestWord).Longest, 0);
    EXPECT_EQ(ChunkedText({"ab", "cd", "e f", "gh"}).Summarize(LongestWord).Longest, 5);
    std::mt19937 Engine(21);
    static const char Alphabet[] = {'a', 'b', ' ', ',', '\r', '\n', '\xe4', '"'};
    for (int Round = 0; Round < 200; ++Round) {
        std::string Bytes;
        for (int Index = Round % 60; Index > 0; --Index)
            Bytes += Alphabet[std::uniform_int_distribution<int>(0, sizeof Alphabet - 1)(Engine)];
        std::vector<std::string> Pieces;
        for (std::size_t Start = 0; Start < Bytes.size();) {
            const std::size_t Length = std::uniform_int_distribution<std::size_t>(1, 5)(Engine);
            Pieces.push_back(Bytes.substr(Start, Length));
            Start += Length;
        }
        const AnsiString Text = Pieces.empty() ? AnsiString() : ChunkedText(Pieces);
        ASSERT_EQ(Text.Summarize(LongestWord).Longest, PlainLongestWord(Bytes)) << '"' << Bytes << '"';
        ASSERT_EQ(Text.BrokenInvariant(), "") << '"' << Bytes << '"';
    }
}

}  // namespace
