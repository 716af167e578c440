// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Bad input through the real editor that only the toolkit's side can produce: a file name that
// the code page can't hold, and the error box as a user passes its message on.

#include "EditorFixture.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>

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
};

TEST_F(BadInputTest, NamesTheCodePageCannotHoldAreNeitherCreatedNorOpened)
{
    QTest::keyClicks(Editor(), QStringLiteral("bleibt"));
    // Were the '?' taken for the character, these would be saved over and opened.
    WriteFile(Folder.Path("?mega.txt"), "anderer Text");
    WriteFile(Folder.Path("\xe6\x97\xa5.txt"), "anderer Text");

    const TErrorBoxSeen Saved = Choose(Main_TFp->Speichernunter1, "\xce\xa9mega.txt");
    ASSERT_TRUE(Saved.Shown);
    EXPECT_EQ(Saved.Text, QString::fromStdString("Cannot create file " + Folder.Path("?mega.txt") + "."));
    const TErrorBoxSeen Opened = Choose(Main_TFp->ffnen1, "\xce\xa9mega.txt");
    ASSERT_TRUE(Opened.Shown);
    EXPECT_EQ(Opened.Text, QString::fromStdString("Cannot open file " + Folder.Path("?mega.txt") + "."));
    EXPECT_TRUE(Choose(Main_TFp->ffnen1, "\xe6\x97\xa5.txt").Shown);

    EXPECT_EQ(ReadFile(Folder.Path("?mega.txt")), "anderer Text");
    EXPECT_EQ(Folder.Names(), (std::vector<std::string>{"?mega.txt", "\xe6\x97\xa5.txt"}));
    EXPECT_EQ(DocumentText(), AnsiString("bleibt"));
    EXPECT_EQ(EditorText(), AnsiString("bleibt"));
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
