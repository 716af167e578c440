// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The help page's example view, built from the page's own code blocks: it is created from its form
// resource, shown and hidden by a menu item as the page's handler does, and counts as the page says.

#include "EditorFixture.h"
#include "Zeilen_U.h"

#include <QMainWindow>
#include <QTest>

#include <string>

namespace {

// The page's handler of the menu item, which the test's item stands for.
void Zeilen1Click(TObject* Sender)
{
    ShowOrHideWindow(Sender, Zeilen_TFp);
}

class TutorialTest : public EditorFixture {
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        Application->CreateForm(Zeilen_TFp);  // behind the program's windows, as the page adds it
        Zeilen1 = new TMenuItem(Main_TFp);
        Zeilen1->Caption = "&Zeilen";
        Zeilen1->OnClick = Zeilen1Click;
    }

    AnsiString Shown() const { return Zeilen_TFp->LineCount_TLp->Caption; }
    static AnsiString Caption(int Lines) { return Format("Anzahl Zeilen:\t%d", Lines); }

    TMenuItem* Zeilen1 = nullptr;
};

TEST_F(TutorialTest, TheMenuItemShowsTheViewWhichCountsEveryChangeUntilHidden)
{
    Zeilen1->Click();
    EXPECT_TRUE(Zeilen1->Checked);
    EXPECT_TRUE(WindowOf(Zeilen_TFp)->isVisible());
    EXPECT_EQ(Shown(), Caption(1));  // the empty text

    QTest::keyClicks(Editor(), QStringLiteral("eins"));
    QTest::keyClick(Editor(), Qt::Key_Return);
    QTest::keyClicks(Editor(), QStringLiteral("zwei"));
    EXPECT_EQ(DocumentText(), AnsiString("eins\r\nzwei"));  // Return inserts CR LF
    EXPECT_EQ(Shown(), Caption(2));
    QTest::keyClick(Editor(), Qt::Key_Return);
    EXPECT_EQ(Shown(), Caption(3));

    Zeilen1->Click();
    EXPECT_FALSE(Zeilen1->Checked);
    EXPECT_FALSE(WindowOf(Zeilen_TFp)->isVisible());
    QTest::keyClick(Editor(), Qt::Key_Return);
    EXPECT_EQ(Shown(), Caption(3));  // detached: no longer told

    Zeilen1->Click();
    EXPECT_EQ(Shown(), Caption(4));  // counts the current text at once when shown again
}

// Lines as the editor shows them: CR LF, a lone CR and a lone LF each end one.
TEST(TutorialCountLinesTest, CountsEachKindOfLineEndOnce)
{
    const struct {
        const char* Text;
        int Lines;
    } Cases[] = {
        {"", 1}, {"eins", 1}, {"eins\r\nzwei", 2}, {"eins\nzwei", 2}, {"eins\rzwei", 2},
        {"eins\r\n", 2}, {"\r\r\n\n", 4}, {"\n\r", 3},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(CountLines(Case.Text), Case.Lines) << '"' << Case.Text << '"';

    // A CR at the end of one chunk and the LF at the start of the next are one line end.
    const std::string Piece(4096, 'x');
    const AnsiString Split = AnsiString((Piece + "\r").c_str()) + AnsiString(("\n" + Piece).c_str());
    int Chunks = 0;
    Split.ForEachChunk([&Chunks](const char*, std::size_t) { ++Chunks; });
    ASSERT_GT(Chunks, 1);
    EXPECT_EQ(CountLines(Split), 2);
}

}
