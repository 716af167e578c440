// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Proves that the main window types, opens and saves byte for byte and tells each view once.

#include "EditorFixture.h"
#include "QtConvert.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// "" for the same bytes; else where a large text first differs from the expected one, with a few
// bytes of each from there, as a failure would print megabytes.
std::string DifferenceOf(const std::string& Got, const std::string& Expected)
{
    // Equal texts return here, so the code below runs only when the two differ in a byte or in
    // length.
    if (Got == Expected)
        return "";
    // The form with both ends stops where the shorter text ends: "abc" against "abcd" gives At =
    // 3, and a text missing its tail is reported at its own length.
    const auto Apart = std::mismatch(Got.begin(), Got.end(), Expected.begin(), Expected.end());
    const auto At = static_cast<size_t>(Apart.first - Got.begin());
    // At can equal the length of a text but never exceed it. substr accepts that position and
    // gives an empty excerpt, so a text that ends early shows "" instead of throwing.
    return "at byte " + std::to_string(At) + " of " + std::to_string(Got.size()) + ": \"" + Got.substr(At, 16)
           + "\" where \"" + Expected.substr(At, 16) + "\" was expected";
}

class MainWindowTest : public EditorFixture {
protected:
    // A view attached behind the main window that records every notification.
    void WatchDocument() { Document_TMDp->AttachView(&Watcher); Log.clear(); }
    // Runs after each test, also after those that never called WatchDocument, so DetachView has to
    // accept a view that is not attached.
    void TearDown() override
    {
        // Watcher is a member of the fixture and dies with it, so the document must let go of it
        // before that.
        Document_TMDp->DetachView(&Watcher);
        EditorFixture::TearDown();
    }

    void Open(const std::string& Path)
    {
        // The answer has to be arranged before the click: Click runs the modal dialog and returns
        // only when it is closed, so nothing after it could answer.
        AnswerFileDialog(QString::fromStdString(Path));
        Main_TFp->ffnen1->Click();
    }

    // Arranges the answer before the click, as Open does. The file written can have another name
    // than Path, since a name without an extension gets ".txt".
    void SaveAs(const std::string& Path)
    {
        AnswerFileDialog(QString::fromStdString(Path));
        Main_TFp->Speichernunter1->Click();
    }

    // Has to stand before Watcher, which is built on it: members are created in the order of
    // declaration and destroyed in reverse, so the log outlives the view that writes into it.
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

    // As UTF-8 strings, so that a failure prints the captions.
    std::vector<std::string> Menus;
    // Flattens the menu bar into one list: a menu's own title, then its items indented by two
    // blanks, with "-" for a separator.
    for (QAction* Menu : WindowOf(Main_TFp)->menuBar()->actions()) {
        Menus.push_back(Menu->text().toStdString());
        for (QAction* Item : Menu->menu()->actions()) {
            Menus.push_back("  " + (Item->isSeparator() ? std::string("-") : Item->text().toStdString()));
            EXPECT_TRUE(Item->shortcut().isEmpty()) << Item->text().toStdString();
        }
    }
    const std::vector<std::string> Expected = {
        "&Datei",  "  Öf&fnen", "  Speichern &unter", "  -", "  Be&enden", "&Ansicht",
        "  Dokument &Eigenschaften", "&?", "  &About",
    };
    // One comparison of the whole list catches a missing, an extra and a misplaced entry alike.
    EXPECT_EQ(Menus, Expected);
}

TEST_F(MainWindowTest, TypingHandsTheWholeTextToTheDocumentWhichTellsEachViewOnce)
{
    // Five keys must give five entries. If showing the text in the editor again counted as another
    // change, the log would hold more.
    WatchDocument();
    QTest::keyClicks(Editor(), QStringLiteral("Hallo"));
    EXPECT_EQ(DocumentText(), AnsiString("Hallo"));
    EXPECT_EQ(Log.size(), 5u);
    EXPECT_EQ(EditorText(), AnsiString("Hallo"));
    EXPECT_EQ(Caret(), 5);
}

TEST_F(MainWindowTest, TypingInTheMiddleKeepsTheCaretAfterTheTypedCharacter)
{
    // Set through the document, so the text reaches the editor by notification. WatchDocument
    // comes afterwards and clears the log, so that this pass is not counted below.
    Document_TMDp->SetText("Hallo Welt");
    ASSERT_EQ(EditorText(), AnsiString("Hallo Welt"));
    WatchDocument();
    QTest::keyClick(Editor(), Qt::Key_Home, Qt::ControlModifier);
    // From the start of the text, five steps to the right put the caret at 5, between "Hallo" and
    // the blank.
    for (int Step = 0; Step < 5; ++Step)
        QTest::keyClick(Editor(), Qt::Key_Right);
    // Typed through TypeText, since QTest::keyClicks maps characters to keys for ASCII only.
    TypeText(Editor(), QStringLiteral("ä"));
    EXPECT_EQ(DocumentText(), AnsiString("Hallo\xe4 Welt"));
    EXPECT_EQ(Log.size(), 1u);
    // Five letters and one umlaut make 6. Counted in the UTF-8 bytes of the control it would be 7,
    // as the umlaut takes two there.
    EXPECT_EQ(Caret(), 6);
}

TEST_F(MainWindowTest, OpenShowsTheFileAndTellsEachViewOnce)
{
    // Mixes CR LF, a lone LF and a lone CR, so that any conversion of line ends shows. Byte 0x81
    // has no character in Windows-1252 and must survive the way through the control all the same.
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
    // Ten characters are typed and the caret goes back by two, to 8. An editor that took the text
    // anew would be likely to lose that place.
    QTest::keyClick(Editor(), Qt::Key_Left);
    QTest::keyClick(Editor(), Qt::Key_Left);
    // Watching starts after the typing, so the notifications of those ten keys are not in the log.
    WatchDocument();
    Open(Folder.Path("gleich.txt"));
    EXPECT_TRUE(Log.empty());
    EXPECT_EQ(Caret(), 8);
}

TEST_F(MainWindowTest, SaveWritesTheTextByteForByteOverAnExistingFileWithoutAQuestion)
{
    // The old content is longer than the 11 bytes saved over it, so a save that did not cut the
    // file would leave a tail of it behind.
    WriteFile(Folder.Path("alt.txt"), "ein viel l\xe4ngerer alter Inhalt, der verschwinden muss");
    QTest::keyClicks(Editor(), QStringLiteral("Hallo"));
    QTest::keyClick(Editor(), Qt::Key_Return);
    QTest::keyClicks(Editor(), QStringLiteral("Welt"));
    SaveAs(Folder.Path("alt.txt"));
    EXPECT_EQ(ReadFile(Folder.Path("alt.txt")), "Hallo\r\nWelt");
    // Looks at the whole folder, so a temporary or backup file left by the save would fail the
    // test too.
    EXPECT_EQ(Folder.Names(), std::vector<std::string>{"alt.txt"});
}

// In a large text with umlauts a place in the control (UTF-8) and in the text (Windows-1252) lie
// apart by more with every umlaut before it. A letter typed anywhere in the middle of one opened
// from a file is where the keys put it, in the document and in what a save writes.
TEST_F(MainWindowTest, LettersTypedInTheMiddleOfALargeTextAreWhereTheKeysPutThem)
{
    std::string Line;
    while (Line.size() < 1000)
        Line += "Gr\xfc\xdf" "e aus K\xf6ln, \xc4pfel und \xd6l; ";
    std::string Text;
    for (int Number = 0; Text.size() <= 5 * 1024 * 1024; ++Number)
        Text += "Zeile " + std::to_string(Number) + ": " + Line + "\r\n";
    WriteFile(Folder.Path("gross.txt"), Text);
    Open(Folder.Path("gross.txt"));
    // Ends the test if the load itself changed a byte, as the later comparisons would then blame
    // the typing.
    ASSERT_EQ(DifferenceOf(BytesOf(DocumentText()), Text), "");
    std::string Expected = Text;
    // The byte where line Number starts, in Expected.
    const auto LineStart = [&](int Number) {
        // Searches Expected as it is at the time of the call, with the earlier insertions in it.
        // Lines count from 0, and Number must be a line the text has, because the result of find
        // is used unchecked.
        size_t Start = 0;
        for (int Each = 0; Each < Number; ++Each)
            Start = Expected.find("\r\n", Start) + 2;
        return Start;
    };
    // Being negative, it also makes the loop of steps to the right below run zero times, so the
    // caret stays where the End key put it.
    constexpr int LineEnd = -1;
    const struct {
        int Line;
        int Column;  // in characters from the line's start, or LineEnd
        const char* Typed;
    } Places[] = {{400, 0, "x"}, {2200, LineEnd, "y"}, {3900, 23, "z"}, {700, 9, "\xe4"}};
    for (const auto& Place : Places) {
        SCOPED_TRACE(Place.Line);
        // Each place is reached from the start of the text, so it does not depend on where the
        // previous insertion left the caret.
        QTest::keyClick(Editor(), Qt::Key_Home, Qt::ControlModifier);
        for (int Step = 0; Step < Place.Line; ++Step)
            QTest::keyClick(Editor(), Qt::Key_Down);
        QTest::keyClick(Editor(), Place.Column == LineEnd ? Qt::Key_End : Qt::Key_Home);
        for (int Step = 0; Step < Place.Column; ++Step)
            QTest::keyClick(Editor(), Qt::Key_Right);
        TypeText(Editor(), ToQString(AnsiString(Place.Typed)));
        const size_t Start = LineStart(Place.Line);
        // Windows-1252 has one byte for a character, so a column in characters is also the
        // distance in bytes from the line's start. For a line end it is the place before the CR.
        const size_t At = Place.Column == LineEnd ? Expected.find("\r\n", Start) : Start + static_cast<size_t>(Place.Column);
        // Makes the same insertion in the expected text. It stays there, so each later comparison
        // also checks the earlier places.
        Expected.insert(At, Place.Typed);
        // A document that has gone wrong ends the test, since the remaining places would only
        // repeat the same difference.
        ASSERT_EQ(DifferenceOf(BytesOf(DocumentText()), Expected), "") << "the document";
        EXPECT_EQ(DifferenceOf(BytesOf(EditorText()), Expected), "") << "the memo";
    }
    SaveAs(Folder.Path("gespeichert.txt"));
    EXPECT_EQ(DifferenceOf(ReadFile(Folder.Path("gespeichert.txt")), Expected), "") << "the saved file";
}

TEST_F(MainWindowTest, ANameTypedWithoutExtensionGetsTxt)
{
    QTest::keyClicks(Editor(), QStringLiteral("x"));
    SaveAs(Folder.Path("ohne"));
    EXPECT_EQ(ReadFile(Folder.Path("ohne.txt")), "x");
}

// Names typed into the dialogs in the shown folder, as a user types them: without a folder.
class FileDialogTest : public MainWindowTest {
protected:
    void Choose(TMenuItem* Item, const QString& Typed)
    {
        // The folder is shown while the dialog is open, so that the bare name in Typed is looked
        // up in the test's folder and not in the one the dialog started with.
        AnswerFileDialog(Typed, [this](QFileDialog* Dialog) { ShowTheFolder(Dialog); });
        Item->Click();
    }

    // Shows the test's folder, with the focus in the name field as when a user types: without it
    // the dialog writes the name of a file it selects in its list into the field.
    QLineEdit* ShowTheFolder(QFileDialog* Dialog)
    {
        Dialog->setDirectory(QString::fromStdString(Folder.Path()));
        // The object name belongs to Qt's own dialog. A native dialog of the platform has no such
        // child, and the pointer would be null.
        auto* NameEdit = Dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        Dialog->activateWindow();
        // A widget gets the keyboard focus only in an active window, so the wait has to come
        // before setFocus.
        EXPECT_TRUE(QTest::qWaitForWindowActive(Dialog));
        NameEdit->setFocus();
        return NameEdit;
    }

    // The names the dialog's list offers, once it has read the folder and they are the expected
    // ones, or after two seconds.
    static QStringList OfferedNames(QFileDialog* Dialog, const QStringList& Expected)
    {
        auto* List = Dialog->findChild<QListView*>(QStringLiteral("listView"));
        QStringList Names;
        // Time is counted in turns of 20 ms, a hundred at most. An empty Expected equals the empty
        // start value and returns at once, without a look at the list.
        for (int Waited = 0; Waited < 2000 && Names != Expected; Waited += 20) {
            // The dialog reads the folder in the background; its results arrive only while events
            // are processed.
            ProcessEvents(20);
            Names.clear();
            for (int Row = 0; Row < List->model()->rowCount(List->rootIndex()); ++Row) {
                const QModelIndex Item = List->model()->index(Row, 0, List->rootIndex());
                // A name that the filter rules out may be hidden or may stay in the list disabled;
                // neither counts as offered.
                if (!List->isRowHidden(Row) && (Item.flags() & Qt::ItemIsEnabled))
                    Names << Item.data().toString();
            }
            // Makes the result independent of the order in the view. Expected must be in this
            // order too, with capitals first: "README" before "a.txt".
            Names.sort();
        }
        // After a timeout these are the names last seen, so that the caller's comparison prints
        // what was there.
        return Names;
    }
};

TEST_F(FileDialogTest, OpenTakesAnExistingNameWithoutADotAsTypedAndSaveAddsTxt)
{
    // The files cover a name that exists only without an extension, one only with it, and one both
    // ways. In the last case the name exactly as typed must win.
    WriteFile(Folder.Path("README"), "ohne Punkt");
    WriteFile(Folder.Path("notiz.txt"), "nur mit Endung");
    WriteFile(Folder.Path("beide"), "beide ohne");
    WriteFile(Folder.Path("beide.txt"), "beide mit");
    WriteFile(Folder.Path("\"zitat\""), "in Anf\xfchrungszeichen");
    const struct {
        const char* Typed;
        const char* Opens;
    } Opened[] = {
        {"README", "ohne Punkt"},
        {"notiz", "nur mit Endung"},
        {"beide", "beide ohne"},
        {"beide.txt", "beide mit"},
        {"\"zitat\"", "in Anf\xfchrungszeichen"},
    };
    for (const auto& Case : Opened) {
        SCOPED_TRACE(Case.Typed);
        // A text that no file holds, so a case in which nothing is loaded cannot pass on the
        // result of the case before.
        Document_TMDp->SetText("vorher");
        Choose(Main_TFp->ffnen1, QString::fromLatin1(Case.Typed));
        EXPECT_STREQ(DocumentText().c_str(), Case.Opens);
    }

    Document_TMDp->SetText("neu");
    // README exists, but the rule of the open dialog must not apply here: the save goes to
    // README.txt and the existing file keeps its content.
    Choose(Main_TFp->Speichernunter1, QStringLiteral("README"));
    EXPECT_EQ(ReadFile(Folder.Path("README.txt")), "neu");
    EXPECT_EQ(ReadFile(Folder.Path("README")), "ohne Punkt");
}

// The dialog stays open with only the matching files listed; the name typed next opens a file.
TEST_F(FileDialogTest, AWildcardListsTheMatchingFilesInsteadOfEndingTheDialog)
{
    std::filesystem::create_directory(Folder.Path("unter"));
    // Each file contains its own path, so the text loaded tells which file was opened.
    for (const char* Name : {"README", "a.txt", "b.md", "unter/c.md", "unter/d.txt"})
        WriteFile(Folder.Path(Name), Name);
    const struct {
        const char* Typed;
        QStringList Listed;
        const char* ThenTyped;
        const char* Opens;
    } Cases[] = {
        {"*", {"README", "a.txt", "b.md", "unter"}, "README", "README"},
        {"*.md", {"b.md", "unter"}, "b.md", "b.md"},  // folders stay listed, to go into them
        {"?.txt", {"a.txt", "unter"}, "a", "a.txt"},
        {"unter/*.md", {"c.md"}, "c.md", "unter/c.md"},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Typed);
        // These live outside the callback because they are checked after Click has returned; the
        // callback fills them while the dialog is open.
        bool StillOpen = false;
        QStringList Listed;
        QString Filter;
        TErrorBoxSeen Seen;
        WhenModalAppears([&](QWidget* Modal) {
            auto* Dialog = qobject_cast<QFileDialog*>(Modal);
            ASSERT_NE(Dialog, nullptr);
            QLineEdit* NameEdit = ShowTheFolder(Dialog);
            NameEdit->setText(QString::fromLatin1(Case.Typed));
            QTest::keyClick(NameEdit, Qt::Key_Return);
            StillOpen = Dialog->isVisible();
            if (!StillOpen) {
                // A closed dialog has handed the pattern on as a file name. The error box that
                // follows would block Click, so it needs an answer for the test to fail instead of
                // hanging.
                ExpectErrorBox(Seen);  // the pattern was taken for a file
                return;
            }
            Listed = OfferedNames(Dialog, Case.Listed);
            Filter = Dialog->selectedNameFilter();
            NameEdit->setText(QString::fromLatin1(Case.ThenTyped));
            QTest::keyClick(NameEdit, Qt::Key_Return);
        });
        Main_TFp->ffnen1->Click();
        EXPECT_TRUE(StillOpen);
        EXPECT_FALSE(Seen.Shown) << Seen.Text.toStdString();
        EXPECT_EQ(Listed.join(QStringLiteral(", ")).toStdString(), Case.Listed.join(QStringLiteral(", ")).toStdString());
        EXPECT_EQ(Filter, QFileInfo(QString::fromLatin1(Case.Typed)).fileName());
        EXPECT_EQ(DocumentText(), AnsiString(Case.Opens));
    }
}

// Patterns match names as the dialog shows them, in any script; the listed name opens.
TEST_F(FileDialogTest, AWildcardListsNamesInAnyScriptAndTheListedNameOpens)
{
    // The names are given as UTF-8 bytes, and the file's content is the same bytes.
    for (const char* Name : {"pfeil\xe2\x86\x92.md", "\xc5\x81\xc3\xb3" "d\xc5\xba.txt"})
        WriteFile(Folder.Path(Name), Name);
    // In the second case "?" has to match a letter that takes two bytes in UTF-8, so patterns must
    // compare characters, not bytes.
    const struct {
        QString Typed;
        QStringList Listed;
        QString ThenTyped;
        const char* Opens;
    } Cases[] = {
        {QStringLiteral("*.md"), {QStringLiteral("pfeil\u2192.md")}, QStringLiteral("pfeil\u2192.md"),
         "pfeil\xe2\x86\x92.md"},
        {QStringLiteral("?\u00f3d\u017a.*"), {QStringLiteral("\u0141\u00f3d\u017a.txt")},
         QStringLiteral("\u0141\u00f3d\u017a"), "\xc5\x81\xc3\xb3" "d\xc5\xba.txt"},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Typed.toStdString());
        QStringList Listed;
        WhenModalAppears([&](QWidget* Modal) {
            auto* Dialog = qobject_cast<QFileDialog*>(Modal);
            ASSERT_NE(Dialog, nullptr);
            QLineEdit* NameEdit = ShowTheFolder(Dialog);
            NameEdit->setText(Case.Typed);
            QTest::keyClick(NameEdit, Qt::Key_Return);
            Listed = OfferedNames(Dialog, Case.Listed);
            NameEdit->setText(Case.ThenTyped);
            QTest::keyClick(NameEdit, Qt::Key_Return);
        });
        Main_TFp->ffnen1->Click();
        EXPECT_EQ(Listed, Case.Listed);
        // The document takes the file's bytes as they are, so the UTF-8 content is compared byte
        // by byte.
        EXPECT_EQ(DocumentText(), AnsiString(Case.Opens));
    }
}

TEST_F(FileDialogTest, AWildcardInTheSaveDialogListsFilesAndWritesNothing)
{
    WriteFile(Folder.Path("a.txt"), "a");
    WriteFile(Folder.Path("b.md"), "b");
    QTest::keyClicks(Editor(), QStringLiteral("x"));
    bool StillOpen = false;
    QStringList Listed;
    WhenModalAppears([&](QWidget* Modal) {
        auto* Dialog = qobject_cast<QFileDialog*>(Modal);
        ASSERT_NE(Dialog, nullptr);
        QLineEdit* NameEdit = ShowTheFolder(Dialog);
        NameEdit->setText(QStringLiteral("*"));
        QTest::keyClick(NameEdit, Qt::Key_Return);
        StillOpen = Dialog->isVisible();
        if (StillOpen)
            Listed = OfferedNames(Dialog, {QStringLiteral("a.txt"), QStringLiteral("b.md")});
        // The dialog is still open after the wildcard; without this Click would not return.
        Dialog->reject();
    });
    Main_TFp->Speichernunter1->Click();
    EXPECT_TRUE(StillOpen);
    EXPECT_EQ(Listed.join(QStringLiteral(", ")).toStdString(), "a.txt, b.md");
    // The extra parentheses keep the comma between the names from splitting the macro's arguments.
    EXPECT_EQ(Folder.Names(), (std::vector<std::string>{"a.txt", "b.md"}));
}

TEST_F(MainWindowTest, CancelledDialogsChangeNothing)
{
    QTest::keyClicks(Editor(), QStringLiteral("bleibt"));
    WatchDocument();
    // An empty name stands for cancelling; no file is chosen.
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
    // The box appears after the dialog has closed but within the same Click, so the wait for it is
    // set up from the dialog's answer, neither before the dialog nor after the click.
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
    // Gives each dialog one name of its own. If they shared the memory, both would offer b.txt
    // below.
    Open(Folder.Path("a.txt"));
    SaveAs(Folder.Path("b.txt"));

    QString OfferedByOpen, OfferedBySave;
    AnswerFileDialog(QString(), [&](QFileDialog* Dialog) {
        Filters = Dialog->nameFilters();
        Suffix = Dialog->defaultSuffix();
        // value(0) gives an empty string when nothing is selected, where an index into the empty
        // list would be out of range.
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
        // Click comes back only when the box is closed, and this key closes it.
        QTest::keyClick(Modal, Qt::Key_Return);
    });
    Main_TFp->About1->Click();
    EXPECT_TRUE(WasModal);
    EXPECT_FALSE(AboutBox->Visible());
}

}
