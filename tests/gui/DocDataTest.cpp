#include "EditorFixture.h"

#include <QMainWindow>
#include <QTest>

namespace {

class DocDataTest : public EditorFixture {
protected:
    void ChooseDokumentEigenschaften() { Main_TFp->DokumentEigenschaften1->Click(); }
    bool Checked() const { return Main_TFp->DokumentEigenschaften1->Checked; }
    AnsiString Characters() const { return DocData_TFp->CharCount_TLp->Caption; }
    AnsiString Words() const { return DocData_TFp->WordCount_TLp->Caption; }
    static AnsiString CharacterCaption(int Count) { return Format("Anzahl Zeichen:\t%d", Count); }
    static AnsiString WordCaption(int Count) { return Format("Anzahl W\xf6rter:\t%d", Count); }
};

TEST_F(DocDataTest, IsAFixedSmallWindowAtItsPlace)
{
    EXPECT_EQ(static_cast<AnsiString>(DocData_TFp->Caption), AnsiString("Dok. Daten"));
    EXPECT_EQ(DocData_TFp->ClientWidth(), 139);
    EXPECT_EQ(DocData_TFp->ClientHeight(), 41);
    EXPECT_EQ(DocData_TFp->Left(), 876);
    EXPECT_EQ(DocData_TFp->Top(), 107);
    EXPECT_FALSE(DocData_TFp->Visible());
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
    Document_TMDp->SetText("eins zwei drei");
    EXPECT_EQ(Characters(), CharacterCaption(10)) << "a hidden window counts nothing";

    ChooseDokumentEigenschaften();
    EXPECT_EQ(Characters(), CharacterCaption(14));
    EXPECT_EQ(Words(), WordCaption(3));
}

TEST_F(DocDataTest, EmptyDocumentShowsZeroNeverTheFormat)
{
    ChooseDokumentEigenschaften();
    EXPECT_EQ(Characters(), CharacterCaption(0));
    EXPECT_EQ(Words(), WordCaption(0));
}

TEST_F(DocDataTest, EveryKeystrokeUpdatesBothLabels)
{
    ChooseDokumentEigenschaften();
    const QString Typed = QStringLiteral("Hallo Welt");
    const int WordsAfter[] = {1, 1, 1, 1, 1, 1, 2, 2, 2, 2};
    for (int Index = 0; Index < Typed.size(); ++Index) {
        QTest::keyClick(Editor(), Typed[Index].toLatin1());
        EXPECT_EQ(Characters(), CharacterCaption(Index + 1));
        EXPECT_EQ(Words(), WordCaption(WordsAfter[Index]));
    }
    QTest::keyClick(Editor(), Qt::Key_Return);
    EXPECT_EQ(Characters(), CharacterCaption(12));
    EXPECT_EQ(Words(), WordCaption(2));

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
    Log.clear();
    WriteFile(Folder.Path("a.txt"), "Er sagte \"Hallo Welt\" laut");
    AnswerFileDialog(QString::fromStdString(Folder.Path("a.txt")));
    Main_TFp->ffnen1->Click();
    EXPECT_EQ(Characters(), CharacterCaption(26));
    EXPECT_EQ(Words(), WordCaption(4));
    EXPECT_EQ(Log.size(), 1u);

    AnswerFileDialog(QString::fromStdString(Folder.Path("a.txt")));
    Main_TFp->ffnen1->Click();
    EXPECT_EQ(Log.size(), 1u);
    Document_TMDp->DetachView(&Behind);
}

TEST_F(DocDataTest, CloseBoxHidesAndKeepsTheCheckMarkNextChoiceOnlyClearsIt)
{
    ChooseDokumentEigenschaften();
    WindowOf(DocData_TFp)->close();
    EXPECT_FALSE(DocData_TFp->Visible());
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
    WindowOf(DocData_TFp)->showMinimized();
    QTest::keyClicks(Editor(), QStringLiteral("ab"));
    EXPECT_EQ(Characters(), CharacterCaption(2));
}

TEST_F(DocDataTest, BothNumbersStandInOneColumnAndALabelGrowsToTheRight)
{
    ChooseDokumentEigenschaften();
    const int Left = DocData_TFp->CharCount_TLp->Left();
    const int NarrowWidth = DocData_TFp->CharCount_TLp->Width();
    EXPECT_EQ(DocData_TFp->CharCount_TLp->Width(), DocData_TFp->WordCount_TLp->Width())
        << "same tab stop, one digit each";
    Document_TMDp->SetText(AnsiString(std::string(12345, 'x')));
    EXPECT_EQ(DocData_TFp->CharCount_TLp->Left(), Left);
    EXPECT_GT(DocData_TFp->CharCount_TLp->Width(), NarrowWidth);
    EXPECT_EQ(DocData_TFp->ClientWidth(), 139);
}

}
