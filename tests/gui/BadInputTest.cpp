// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Bad input through the real editor that only the toolkit's side can produce: file names in any
// script or none, decomposed text, and the error box as a user passes its message on.

#include "EditorFixture.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTest>

#include <functional>

#include <sys/stat.h>

namespace {

class BadInputTest : public EditorFixture {
protected:
    // Chooses the name in the dialog of the menu item and returns the error box it ends in.
    TErrorBoxSeen Choose(TMenuItem* Item, const std::string& Name)
    {
        TErrorBoxSeen Seen;
        AnswerFileDialog(QString::fromStdString(Folder.Path(Name)), {}, [&Seen] { ExpectErrorBox(Seen); });
        Item->Click();
        return Seen;
    }

    // Chooses the path in the dialog of the menu item, typed with the focus in the name field as a
    // user types it: without the focus, the dialog would add the file it last offered to the name.
    void ChooseTyped(TMenuItem* Item, const QString& Path)
    {
        AnswerFileDialog(Path, [](QFileDialog* Dialog) {
            Dialog->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(Dialog));
            Dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setFocus();
        });
        Item->Click();
    }
};

// Each name as the dialog shows it, chosen to open and to save over, and the bytes the file system
// has for it: other scripts, a folder of such a name, a decomposed umlaut (as listed, and typed
// composed), and bytes that are no UTF-8, in a name and a folder's, which the dialog shows as
// U+FFFD.
TEST_F(BadInputTest, NamesInAnyScriptAreOpenedAndSavedOverAsTheDialogShowsThem)
{
    ASSERT_EQ(::mkdir(Folder.Path("\xe6\x97\xa5\xe6\x9c\xac").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(Folder.Path("ordner\xfe").c_str(), 0755), 0);
    struct TCase {
        QString Shown;
        std::string OnDisk;
    };
    const TCase Cases[] = {
        {QStringLiteral("\u0141\u00f3d\u017a.txt"), "\xc5\x81\xc3\xb3" "d\xc5\xba.txt"},
        {QStringLiteral("\u65e5\u672c/pfeil\u2192.txt"), "\xe6\x97\xa5\xe6\x9c\xac/pfeil\xe2\x86\x92.txt"},
        {QStringLiteral("Mu\u0308ller.txt"), "Mu\xcc\x88ller.txt"},
        {QStringLiteral("M\u00fcller.txt"), "Mu\xcc\x88ller.txt"},
        {QStringLiteral("bad\ufffd.txt"), "bad\xff.txt"},
        {QStringLiteral("ordner\ufffd/bad\ufffd.txt"), "ordner\xfe/bad\xff.txt"},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Shown.toStdString());
        const QString Shown = QString::fromStdString(Folder.Path()) + QLatin1Char('/') + Case.Shown;
        WriteFile(Folder.Path(Case.OnDisk), "alt \xfc");
        ChooseTyped(Main_TFp->ffnen1, Shown);
        EXPECT_EQ(DocumentText(), AnsiString("alt \xfc"));
        Document_TMDp->SetText("neu");
        ChooseTyped(Main_TFp->Speichernunter1, Shown);
        EXPECT_EQ(ReadFile(Folder.Path(Case.OnDisk)), "neu");
    }
    EXPECT_EQ(Folder.Names(), (std::vector<std::string>{"Mu\xcc\x88ller.txt", "bad\xff.txt", "ordner\xfe",
                                                         "\xc5\x81\xc3\xb3" "d\xc5\xba.txt",
                                                         "\xe6\x97\xa5\xe6\x9c\xac"}));
    EXPECT_EQ(Folder.Names("ordner\xfe"), std::vector<std::string>{"bad\xff.txt"});
    // A new name gets its .txt and keeps its script.
    ChooseTyped(Main_TFp->Speichernunter1, QString::fromStdString(Folder.Path()) + QStringLiteral("/\u65e5\u672c/neu\u2192"));
    EXPECT_EQ(ReadFile(Folder.Path("\xe6\x97\xa5\xe6\x9c\xac/neu\xe2\x86\x92.txt")), "neu");
}

// The box names a file as the dialog shows it; a name that two files show as is refused, since no
// one can tell which is meant.
TEST_F(BadInputTest, MessagesNameTheFileAsTheDialogShowsIt)
{
    QTest::keyClicks(Editor(), QStringLiteral("bleibt"));
    WriteFile(Folder.Path("zwei\xfe.txt"), "eins");
    WriteFile(Folder.Path("zwei\xff.txt"), "zwei");
    struct TCase {
        TMenuItem* Item;
        QString Name;
        QString Message;
    };
    const TCase Cases[] = {
        {Main_TFp->ffnen1, QStringLiteral("\u0141\u00f3d\u017a fehlt.txt"),
         QStringLiteral("Cannot open file %1/\u0141\u00f3d\u017a fehlt.txt.")},
        {Main_TFp->Speichernunter1, QStringLiteral("fehlt/\u65e5\u672c.txt"),
         QStringLiteral("Cannot create file %1/fehlt/\u65e5\u672c.txt.")},
        {Main_TFp->ffnen1, QStringLiteral("zwei\ufffd.txt"), QStringLiteral("Cannot open file %1/zwei\ufffd.txt.")},
        {Main_TFp->Speichernunter1, QStringLiteral("zwei\ufffd.txt"),
         QStringLiteral("Cannot create file %1/zwei\ufffd.txt.")},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name.toStdString());
        const TErrorBoxSeen Seen = Choose(Case.Item, Case.Name.toStdString());
        ASSERT_TRUE(Seen.Shown);
        EXPECT_EQ(Seen.Text, Case.Message.arg(QString::fromStdString(Folder.Path())));
    }
    EXPECT_EQ(ReadFile(Folder.Path("zwei\xfe.txt")), "eins");
    EXPECT_EQ(ReadFile(Folder.Path("zwei\xff.txt")), "zwei");
    EXPECT_EQ(Folder.Names(), (std::vector<std::string>{"zwei\xfe.txt", "zwei\xff.txt"}));
    EXPECT_EQ(DocumentText(), AnsiString("bleibt"));
}

// Text from outside the control, decomposed as some programs and file systems hand it on, is
// composed before the code page takes it: u and U+0308 are the code page's 0xFC. What the code page
// still lacks (a with a dot below) becomes '?'.
TEST_F(BadInputTest, DecomposedLettersFromOutsideArriveComposed)
{
    const QString Decomposed = QStringLiteral("Mu\u0308ller a\u0323 A\u030a");
    const std::function<void()> Ways[] = {
        [&] {
            QApplication::clipboard()->setText(Decomposed);
            QTest::keyClick(Editor(), Qt::Key_V, Qt::ControlModifier);
        },
        [&] {
            QInputMethodEvent Composed;
            Composed.setCommitString(Decomposed);
            QApplication::sendEvent(Editor(), &Composed);
        },
    };
    for (const auto& Way : Ways) {
        Document_TMDp->SetText("");
        Way();
        EXPECT_EQ(EditorText(), AnsiString("M\xfcller ? \xc5"));
        EXPECT_EQ(DocumentText(), AnsiString("M\xfcller ? \xc5"));
    }
}

TEST_F(BadInputTest, NamesWithLettersOfTheCodePageAreSavedAndOpenedAsTyped)
{
    TypeText(Editor(), QStringLiteral("Gr\u00fc\u00dfe"));
    const std::string Name = "Gr\xc3\xbc\xc3\x9f" "e \xe2\x82\xac 'a' \"b\" $(x) ; c.txt";  // UTF-8 on disk
    AnswerFileDialog(QString::fromStdString(Folder.Path(Name)));
    Main_TFp->Speichernunter1->Click();
    EXPECT_EQ(ReadFile(Folder.Path(Name)), "Gr\xfc\xdf" "e");
    Document_TMDp->SetText("anders");
    AnswerFileDialog(QString::fromStdString(Folder.Path(Name)));
    Main_TFp->ffnen1->Click();
    EXPECT_EQ(DocumentText(), AnsiString("Gr\xfc\xdf" "e"));
}

TEST(ErrorBoxCopy, CtrlCCopiesCaptionAndMessage)
{
    Application->Title = "Velmora";
    QApplication::clipboard()->clear();
    bool Answered = false;
    WhenModalAppears([&Answered](QWidget* Box) {
        QTest::keyClick(Box, Qt::Key_C, Qt::ControlModifier);
        QTest::keyClick(Box, Qt::Key_Return);
        Answered = true;
    });
    Application->ShowException(Exception("Cannot open file /tmp/gr\xfc\xdf" "e.txt"));
    ASSERT_TRUE(Answered);
    EXPECT_EQ(QApplication::clipboard()->text(),
              QStringLiteral("---------------------------\nVelmora\n---------------------------\n"
                             "Cannot open file /tmp/gr\u00fc\u00dfe.txt.\n---------------------------\n"
                             "OK\n---------------------------\n"));
}

}  // namespace
