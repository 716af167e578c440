#include "EditorFixture.h"

#include <QAction>
#include <QFileDialog>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <filesystem>

namespace {

class MainWindowTest : public EditorFixture {
protected:
    // A view attached behind the main window that records every notification.
    void WatchDocument() { Document_TMDp->AttachView(&Watcher); Log.clear(); }
    void TearDown() override
    {
        Document_TMDp->DetachView(&Watcher);
        EditorFixture::TearDown();
    }

    void Open(const std::string& Path)
    {
        AnswerFileDialog(QString::fromStdString(Path));
        Main_TFp->ffnen1->Click();
    }

    void SaveAs(const std::string& Path)
    {
        AnswerFileDialog(QString::fromStdString(Path));
        Main_TFp->Speichernunter1->Click();
    }

    std::vector<TUpdateCall> Log;
    TRecordingView Watcher{Log};
};

TEST_F(MainWindowTest, HasItsCaptionPlaceAndMenusWithoutShortcuts)
{
    EXPECT_EQ(static_cast<AnsiString>(Main_TFp->Caption), AnsiString("Velmora"));
    EXPECT_EQ(Main_TFp->Left(), 192);
    EXPECT_EQ(Main_TFp->Top(), 107);
    EXPECT_EQ(Main_TFp->Width(), 696);
    EXPECT_EQ(Main_TFp->Height(), 480);

    QStringList Menus;
    for (QAction* Menu : WindowOf(Main_TFp)->menuBar()->actions()) {
        Menus << Menu->text();
        for (QAction* Item : Menu->menu()->actions()) {
            Menus << QStringLiteral("  ") + (Item->isSeparator() ? QStringLiteral("-") : Item->text());
            EXPECT_TRUE(Item->shortcut().isEmpty()) << Item->text().toStdString();
        }
    }
    const QStringList Expected = {
        QStringLiteral("&Datei"),   QStringLiteral("  Öf&fnen"), QStringLiteral("  Speichern &unter"),
        QStringLiteral("  -"),      QStringLiteral("  Be&enden"), QStringLiteral("&Ansicht"),
        QStringLiteral("  Dokument &Eigenschaften"), QStringLiteral("&?"), QStringLiteral("  &About"),
    };
    EXPECT_EQ(Menus, Expected);
}

TEST_F(MainWindowTest, TypingHandsTheWholeTextToTheDocumentWhichTellsEachViewOnce)
{
    WatchDocument();
    QTest::keyClicks(Editor(), QStringLiteral("Hallo"));
    EXPECT_EQ(DocumentText(), AnsiString("Hallo"));
    EXPECT_EQ(Log.size(), 5u);
    EXPECT_EQ(EditorText(), AnsiString("Hallo"));
    EXPECT_EQ(Caret(), 5);
}

TEST_F(MainWindowTest, TypingInTheMiddleKeepsTheCaretAfterTheTypedCharacter)
{
    Document_TMDp->SetText("Hallo Welt");
    ASSERT_EQ(EditorText(), AnsiString("Hallo Welt"));
    WatchDocument();
    QTest::keyClick(Editor(), Qt::Key_Home, Qt::ControlModifier);
    for (int Step = 0; Step < 5; ++Step)
        QTest::keyClick(Editor(), Qt::Key_Right);
    TypeText(Editor(), QStringLiteral("ä"));
    EXPECT_EQ(DocumentText(), AnsiString("Hallo\xe4 Welt"));
    EXPECT_EQ(Log.size(), 1u);
    EXPECT_EQ(Caret(), 7);  // after the two bytes of the typed letter inside the control
}

TEST_F(MainWindowTest, OpenShowsTheFileAndTellsEachViewOnce)
{
    const std::string Bytes = "eins\r\nzwei\ndrei\rvier\t\xa0\xe4\x81";
    WriteFile(Folder.Path("text.txt"), Bytes);
    WatchDocument();
    Open(Folder.Path("text.txt"));
    EXPECT_EQ(DocumentText(), AnsiOf(Bytes));
    EXPECT_EQ(EditorText(), DocumentText());
    EXPECT_EQ(Log.size(), 1u);
}

TEST_F(MainWindowTest, OpeningAFileEqualToTheTextRefreshesNothingAndKeepsTheCaret)
{
    WriteFile(Folder.Path("gleich.txt"), "Hallo Welt");
    QTest::keyClicks(Editor(), QStringLiteral("Hallo Welt"));
    QTest::keyClick(Editor(), Qt::Key_Left);
    QTest::keyClick(Editor(), Qt::Key_Left);
    WatchDocument();
    Open(Folder.Path("gleich.txt"));
    EXPECT_TRUE(Log.empty());
    EXPECT_EQ(Caret(), 8);
}

TEST_F(MainWindowTest, SaveWritesTheTextByteForByteOverAnExistingFileWithoutAQuestion)
{
    WriteFile(Folder.Path("alt.txt"), "ein viel l\xe4ngerer alter Inhalt, der verschwinden muss");
    QTest::keyClicks(Editor(), QStringLiteral("Hallo"));
    QTest::keyClick(Editor(), Qt::Key_Return);
    QTest::keyClicks(Editor(), QStringLiteral("Welt"));
    SaveAs(Folder.Path("alt.txt"));
    EXPECT_EQ(ReadFile(Folder.Path("alt.txt")), "Hallo\r\nWelt");
    EXPECT_EQ(Folder.Names(), std::vector<std::string>{"alt.txt"});
}

TEST_F(MainWindowTest, ANameTypedWithoutExtensionGetsTxt)
{
    QTest::keyClicks(Editor(), QStringLiteral("x"));
    SaveAs(Folder.Path("ohne"));
    EXPECT_EQ(ReadFile(Folder.Path("ohne.txt")), "x");
}

TEST_F(MainWindowTest, CancelledDialogsChangeNothing)
{
    QTest::keyClicks(Editor(), QStringLiteral("bleibt"));
    WatchDocument();
    AnswerFileDialog(QString());
    Main_TFp->ffnen1->Click();
    AnswerFileDialog(QString());
    Main_TFp->Speichernunter1->Click();
    EXPECT_EQ(DocumentText(), AnsiString("bleibt"));
    EXPECT_TRUE(Log.empty());
    EXPECT_TRUE(Folder.Names().empty());
}

TEST_F(MainWindowTest, AMissingFileEndsInTheErrorBoxAndTheTextStays)
{
    QTest::keyClicks(Editor(), QStringLiteral("bleibt"));
    const std::string Missing = Folder.Path("fehlt.txt");
    TErrorBoxSeen Seen;
    AnswerFileDialog(QString::fromStdString(Missing), {}, [&Seen] { ExpectErrorBox(Seen); });
    Main_TFp->ffnen1->Click();
    ASSERT_TRUE(Seen.Shown);
    EXPECT_EQ(Seen.Text, QString::fromStdString("Cannot open file " + Missing + "."));
    EXPECT_EQ(Seen.Title, QStringLiteral("Velmora"));
    EXPECT_EQ(DocumentText(), AnsiString("bleibt"));
    EXPECT_EQ(EditorText(), AnsiString("bleibt"));
}

TEST_F(MainWindowTest, DialogsFilterTextFilesAndEachRemembersItsOwnLastName)
{
    WriteFile(Folder.Path("a.txt"), "a");
    QStringList Filters;
    QString Suffix;
    Open(Folder.Path("a.txt"));
    SaveAs(Folder.Path("b.txt"));

    QString OfferedByOpen, OfferedBySave;
    AnswerFileDialog(QString(), [&](QFileDialog* Dialog) {
        Filters = Dialog->nameFilters();
        Suffix = Dialog->defaultSuffix();
        OfferedByOpen = Dialog->selectedFiles().value(0);
    });
    Main_TFp->ffnen1->Click();
    AnswerFileDialog(QString(), [&](QFileDialog* Dialog) { OfferedBySave = Dialog->selectedFiles().value(0); });
    Main_TFp->Speichernunter1->Click();

    EXPECT_EQ(Filters, QStringList{QStringLiteral("Textdateien (*.txt)")});
    EXPECT_EQ(Suffix, QStringLiteral("txt"));
    EXPECT_EQ(OfferedByOpen, QString::fromStdString(Folder.Path("a.txt")));
    EXPECT_EQ(OfferedBySave, QString::fromStdString(Folder.Path("b.txt")));
}

}

namespace {

TEST_F(MainWindowTest, AboutShowsTheBoxModallyAndReturnsWhenItCloses)
{
    bool WasModal = false;
    WhenModalAppears([&WasModal](QWidget* Modal) {
        WasModal = Modal == WindowOf(AboutBox);
        QTest::keyClick(Modal, Qt::Key_Return);
    });
    Main_TFp->About1->Click();
    EXPECT_TRUE(WasModal);
    EXPECT_FALSE(AboutBox->Visible());
}

}
