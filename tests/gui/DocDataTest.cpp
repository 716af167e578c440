// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Proves that the statistics window shows current counts and keeps its size and place.

#include "EditorFixture.h"

#include <QApplication>
#include <QMainWindow>
#include <QTest>

#include <algorithm>
#include <string>
#include <utility>

namespace {

// Drives the real editor through its menu, keyboard and file dialog and compares the two labels of
// the statistics window with counts worked out by hand. The fixture reads the labels and builds
// the expected captions, while LayoutOf measures the labels for the test of the window's width.
// One menu item toggles the window, and while it is attached to the document, changes of the text
// reach it as a view. A typical test therefore chooses the item, changes the text and then reads
// the captions.
class DocDataTest : public EditorFixture {
protected:
    // The item goes by its check mark, not by whether the window is visible: a choice that finds
    // it checked clears it, and one that finds it unchecked shows the window.
    void ChooseDokumentEigenschaften() { Main_TFp->DokumentEigenschaften1->Click(); }
    bool Checked() const { return Main_TFp->DokumentEigenschaften1->Checked; }
    AnsiString Characters() const { return DocData_TFp->CharCount_TLp->Caption; }
    AnsiString Words() const { return DocData_TFp->WordCount_TLp->Caption; }
    // Spelled out here instead of taken from CharCountFormat, so that a change of the program's
    // wording fails a test.
    static AnsiString CharacterCaption(int Count) { return Format("Anzahl Zeichen:\t%d", Count); }
    static AnsiString WordCaption(int Count) { return Format("Anzahl W\xf6rter:\t%d", Count); }
};

// How far right the labels reach, and the window's client area around them.
struct TStatisticsLayout {
    int LabelsRight;
    // Doubles as the margin that a widened window must also keep on the right.
    int LabelsLeft;
    int ClientWidth;
};

// Starts with a right edge of 0 and the left edge of the first label, then stretches both over the
// two labels. Labels from 8 to 100 and from 8 to 120 would give 8 and 120.
TStatisticsLayout LayoutOf(const TDocData_TFp* Form)
{
    const TLabel* Labels[] = {Form->CharCount_TLp, Form->WordCount_TLp};
    TStatisticsLayout Layout{0, Labels[0]->Left(), Form->ClientWidth()};
    for (const TLabel* Label : Labels) {
        Layout.LabelsRight = std::max(Layout.LabelsRight, Label->Left() + Label->Width());
        Layout.LabelsLeft = std::min(Layout.LabelsLeft, Label->Left());
    }
    return Layout;
}

// A text of about the given length, words of three letters and a space.
AnsiString TextOfLength(int Length)
{
    std::string Text;
    Text.reserve(Length);
    // Adds whole words while four more bytes fit, so at most three are left to fill: 10 gives "abc
    // abc " and then "xx". For a Length of 0 or more the size cannot pass Length, which keeps the
    // unsigned subtraction below from wrapping.
    while (static_cast<int>(Text.size()) + 4 <= Length)
        Text += "abc ";
    Text.append(Length - Text.size(), 'x');
    return AnsiString(std::move(Text));
}

TEST_F(DocDataTest, IsAFixedSmallWindowAtItsPlace)
{
    EXPECT_EQ(static_cast<AnsiString>(DocData_TFp->Caption), AnsiString("Dok. Daten"));
    EXPECT_EQ(DocData_TFp->ClientWidth(), 139);
    EXPECT_EQ(DocData_TFp->ClientHeight(), 41);
    EXPECT_EQ(DocData_TFp->Left(), 876);
    EXPECT_EQ(DocData_TFp->Top(), 107);
    EXPECT_FALSE(DocData_TFp->Visible());
    // The same wording stands in the two caption helpers above and has to be changed there as
    // well.
    EXPECT_EQ(CharCountFormat, AnsiString("Anzahl Zeichen:\t%d"));
    EXPECT_EQ(WordCountFormat, AnsiString("Anzahl W\xf6rter:\t%d"));
}

TEST_F(DocDataTest, ShowingAttachesAndCountsAtOnceHidingDetaches)
{
    Document_TMDp->SetText("Hallo Welt");
    ChooseDokumentEigenschaften();
    EXPECT_TRUE(DocData_TFp->Visible());
    EXPECT_TRUE(Checked());
    EXPECT_EQ(Characters(), CharacterCaption(10));
    EXPECT_EQ(Words(), WordCaption(2));

    ChooseDokumentEigenschaften();
    EXPECT_FALSE(DocData_TFp->Visible());
    EXPECT_FALSE(Checked());
    // This text has 14 characters, but the label must keep the 10 of "Hallo Welt" until the window
    // is shown again and counts afresh.
    Document_TMDp->SetText("eins zwei drei");
    EXPECT_EQ(Characters(), CharacterCaption(10)) << "a hidden window counts nothing";

    ChooseDokumentEigenschaften();
    EXPECT_EQ(Characters(), CharacterCaption(14));
    EXPECT_EQ(Words(), WordCaption(3));
}

TEST_F(DocDataTest, EmptyDocumentShowsZeroNeverTheFormat)
{
    // Nothing is typed or set before, so showing the window must by itself put zeros into the
    // labels.
    ChooseDokumentEigenschaften();
    EXPECT_EQ(Characters(), CharacterCaption(0));
    EXPECT_EQ(Words(), WordCaption(0));
}

TEST_F(DocDataTest, EveryKeystrokeUpdatesBothLabels)
{
    ChooseDokumentEigenschaften();
    const QString Typed = QStringLiteral("Hallo Welt");
    // The space at index 5 leaves the count at 1, and the W after it starts the second word.
    const int WordsAfter[] = {1, 1, 1, 1, 1, 1, 2, 2, 2, 2};
    for (int Index = 0; Index < Typed.size(); ++Index) {
        QTest::keyClick(Editor(), Typed[Index].toLatin1());
        EXPECT_EQ(Characters(), CharacterCaption(Index + 1));
        EXPECT_EQ(Words(), WordCaption(WordsAfter[Index]));
    }
    // Enter adds two characters, so 10 becomes 12, and a line break at the end starts no word.
    QTest::keyClick(Editor(), Qt::Key_Return);
    EXPECT_EQ(Characters(), CharacterCaption(12));
    EXPECT_EQ(Words(), WordCaption(2));

    // Puts the cursor behind "Ha". Enter there makes "Ha" and "llo" two words beside "Welt", and
    // its two characters take 12 to 14.
    QTest::keyClick(Editor(), Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(Editor(), Qt::Key_Right);
    QTest::keyClick(Editor(), Qt::Key_Right);
    QTest::keyClick(Editor(), Qt::Key_Return);
    EXPECT_EQ(Characters(), CharacterCaption(14));
    EXPECT_EQ(Words(), WordCaption(3)) << "Enter inside a word splits it";
}

TEST_F(DocDataTest, LoadingAFileUpdatesOnceAndAnEqualFileNothing)
{
    ChooseDokumentEigenschaften();
    std::vector<TUpdateCall> Log;
    TRecordingView Behind(Log);
    Document_TMDp->AttachView(&Behind);
    // Cleared after attaching, so that the sizes checked below count just the updates caused by
    // loading.
    Log.clear();
    WriteFile(Folder.Path("a.txt"), "Er sagte \"Hallo Welt\" laut");
    AnswerFileDialog(QString::fromStdString(Folder.Path("a.txt")));
    Main_TFp->ffnen1->Click();
    EXPECT_EQ(Characters(), CharacterCaption(26));
    // The quoted passage counts as one word although it holds a space: Er, sagte, the quotation,
    // laut.
    EXPECT_EQ(Words(), WordCaption(4));
    EXPECT_EQ(Log.size(), 1u);

    AnswerFileDialog(QString::fromStdString(Folder.Path("a.txt")));
    Main_TFp->ffnen1->Click();
    EXPECT_EQ(Log.size(), 1u);
    // Behind is a local object, so it has to leave the document before it goes out of scope.
    Document_TMDp->DetachView(&Behind);
}

TEST_F(DocDataTest, CloseBoxHidesAndKeepsTheCheckMarkNextChoiceOnlyClearsIt)
{
    ChooseDokumentEigenschaften();
    WindowOf(DocData_TFp)->close();
    EXPECT_FALSE(DocData_TFp->Visible());
    // Closing bypasses the menu item, so the mark outlives the window and the next choice is spent
    // on clearing it.
    EXPECT_TRUE(Checked());
    QTest::keyClicks(Editor(), QStringLiteral("abc"));
    EXPECT_EQ(Characters(), CharacterCaption(0)) << "a closed window is detached";

    ChooseDokumentEigenschaften();
    EXPECT_FALSE(Checked());
    EXPECT_FALSE(DocData_TFp->Visible());

    ChooseDokumentEigenschaften();
    EXPECT_TRUE(Checked());
    EXPECT_TRUE(DocData_TFp->Visible());
    EXPECT_EQ(Characters(), CharacterCaption(3));
}

TEST_F(DocDataTest, MinimisingDoesNotDetach)
{
    ChooseDokumentEigenschaften();
    // Minimising is not hiding: the form stays attached, and typing must still reach its labels.
    WindowOf(DocData_TFp)->showMinimized();
    QTest::keyClicks(Editor(), QStringLiteral("ab"));
    EXPECT_EQ(Characters(), CharacterCaption(2));
}

TEST_F(DocDataTest, ShownAgainAfterBeingHiddenWhileMinimisedItIsNormalAndActive)
{
    // Hidden through the menu, or through its close box, which takes one more choice to show it.
    for (const int ChoicesToShowAgain : {1, 2}) {
        SCOPED_TRACE(ChoicesToShowAgain);
        ChooseDokumentEigenschaften();
        QMainWindow* Window = WindowOf(DocData_TFp);
        Window->showMinimized();
        ASSERT_TRUE(Window->isMinimized());
        if (ChoicesToShowAgain == 1)
            ChooseDokumentEigenschaften();
        else
            Window->close();
        ASSERT_FALSE(DocData_TFp->Visible());
        // The menu is the main window's: the user works there before choosing it.
        WindowOf(Main_TFp)->activateWindow();
        // Activation goes through the window system and may take effect later. Without the wait,
        // the statistics window could still be active from before, and the check below would prove
        // nothing.
        ASSERT_TRUE(QTest::qWaitForWindowActive(WindowOf(Main_TFp)));

        for (int Choice = 0; Choice < ChoicesToShowAgain; ++Choice)
            ChooseDokumentEigenschaften();
        ASSERT_TRUE(DocData_TFp->Visible());
        EXPECT_TRUE(Window->isVisible());
        // Qt counts a minimised window as visible too, so isVisible() alone would not show that it
        // was restored.
        EXPECT_EQ(Window->windowState(), Qt::WindowNoState);
        EXPECT_TRUE(QTest::qWaitForWindowActive(Window));
        EXPECT_EQ(QApplication::activeWindow(), Window);
        // Hides the window and clears the mark, so that the second round starts as the first did.
        ChooseDokumentEigenschaften();
    }
}

TEST_F(DocDataTest, BothNumbersStandInOneColumnAndALabelGrowsToTheRight)
{
    ChooseDokumentEigenschaften();
    const int Left = DocData_TFp->CharCount_TLp->Left();
    const int NarrowWidth = DocData_TFp->CharCount_TLp->Width();
    // Both counts are 0 here. Equal widths behind labels of different wording show that the tab
    // puts the digits into one column.
    EXPECT_EQ(DocData_TFp->CharCount_TLp->Width(), DocData_TFp->WordCount_TLp->Width())
        << "same tab stop, one digit each";
    // A single word of 12345 letters lengthens just the character count, and its five digits still
    // fit the designed width.
    Document_TMDp->SetText(AnsiString(std::string(12345, 'x')));
    EXPECT_EQ(DocData_TFp->CharCount_TLp->Left(), Left);
    EXPECT_GT(DocData_TFp->CharCount_TLp->Width(), NarrowWidth);
    EXPECT_EQ(DocData_TFp->ClientWidth(), 139);
}

TEST_F(DocDataTest, TheWindowWidensToHoldLongCountsWholeAndKeepsItsLeftEdge)
{
    // Shown from hidden with a text of a million characters: it counts and widens before it appears.
    Document_TMDp->SetText(TextOfLength(999978));
    QMainWindow* Window = WindowOf(DocData_TFp);
    ChooseDokumentEigenschaften();
    // The text holds 249994 times "abc" and a final "xx", so the word count has six digits as
    // well.
    EXPECT_EQ(Characters(), CharacterCaption(999978));
    EXPECT_GT(DocData_TFp->ClientWidth(), 139);
    EXPECT_EQ(Window->width(), Window->centralWidget()->width());
    // Taken after the first widening, so the loop checks that later changes of width do not move
    // the window.
    const QPoint Place = Window->pos();
    // A document of its own spares the editor the long texts; the window counts the one it is given.
    TMyDocument Counted;
    // From counts that fit the designed width to ones of six and eight digits, and back.
    for (const int Length : {10, 999978, 12345678, 10}) {
        // The first 10 finds the window already widened by the text above, so narrowing is tested
        // at both ends of the list.
        SCOPED_TRACE(Length);
        Counted.SetText(TextOfLength(Length));
        // Called directly, because the window is not attached to Counted and would not hear of its
        // new text.
        DocData_TFp->UpdateView(&Counted);
        EXPECT_EQ(Characters(), CharacterCaption(Length));
        const TStatisticsLayout Layout = LayoutOf(DocData_TFp);
        EXPECT_LE(Layout.LabelsRight, Layout.ClientWidth) << "a label cut off at the window's edge";
        // 139 is the designed width. Labels from 8 to 180 would need a client area of 188, while
        // labels ending at 139 or before leave it at 139.
        if (Layout.LabelsRight <= 139)
            EXPECT_EQ(Layout.ClientWidth, 139) << "the window keeps its size while the labels fit";
        else
            EXPECT_EQ(Layout.ClientWidth - Layout.LabelsRight, Layout.LabelsLeft)
                << "widened, the window keeps as much room right of the labels as left of them";
        EXPECT_EQ(Window->width(), Window->centralWidget()->width()) << "the frame follows its client area";
        EXPECT_EQ(Window->pos(), Place);
        EXPECT_EQ(DocData_TFp->ClientHeight(), 41);
    }
    EXPECT_EQ(DocData_TFp->ClientWidth(), 139) << "short counts again: back to the designed width";
}

}
