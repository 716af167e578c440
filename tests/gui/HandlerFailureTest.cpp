// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A failure of any kind that leaves a handler of the real editor ends in the error box, and the
// editor goes on with the state the handler left: the failure comes from a view attached behind
// the main window whose UpdateView throws, so it leaves the document's notification, the change
// handler of the edit control or the menu command that loaded a file.

#include "EditorFixture.h"

#include <QMainWindow>
#include <QTest>

#include <functional>
#include <new>
#include <stdexcept>

namespace {

class TFailingView : public TView {
public:
    TFailingView() : TView(nullptr) {}
    void UpdateView(TDocument*) override
    {
        if (Fail)
            Fail();
    }

    std::function<void()> Fail;
};

class HandlerFailureTest : public EditorFixture {
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        Document_TMDp->AttachView(&Failing);
    }
    void TearDown() override
    {
        Document_TMDp->DetachView(&Failing);
        EditorFixture::TearDown();
    }

    // The editor as a user finds it after the box: still shown, attached and taking keys.
    void ExpectTheEditorGoesOn(const AnsiString& TextBefore)
    {
        Failing.Fail = nullptr;
        EXPECT_TRUE(Main_TFp->Visible());
        EXPECT_TRUE(WindowOf(Main_TFp)->isVisible());
        QTest::keyClick(Editor(), Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(Editor(), 'z');
        EXPECT_EQ(DocumentText(), TextBefore + "z");
        EXPECT_EQ(EditorText(), DocumentText());
    }

    TFailingView Failing;
};

TEST_F(HandlerFailureTest, FailureOfAnyKindWhileTypingIsShownAndTheTypedTextStays)
{
    const struct {
        const char* Kind;
        std::function<void()> Fail;
        QString Shown;
    } Cases[] = {
        {"platform exception", [] { throw Exception("Ansicht kaputt"); }, QStringLiteral("Ansicht kaputt.")},
        {"standard exception", [] { throw std::runtime_error("Zu viel!"); }, QStringLiteral("Zu viel!")},
        {"out of memory", [] { throw std::bad_alloc(); }, QStringLiteral("Out of memory.")},
        {"anything else", [] { throw 42; }, QString()},
    };
    AnsiString Typed;
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Kind);
        Failing.Fail = Case.Fail;
        TErrorBoxSeen Seen;
        ExpectErrorBox(Seen);
        QTest::keyClick(Editor(), 'a');
        Typed += "a";
        ASSERT_TRUE(Seen.Shown);
        EXPECT_EQ(Seen.Text, Case.Shown);
        EXPECT_EQ(Seen.Title, QStringLiteral("Velmora"));
        EXPECT_EQ(Seen.Icon, QMessageBox::Critical);
        EXPECT_EQ(DocumentText(), Typed);
        EXPECT_EQ(EditorText(), Typed);
        ExpectTheEditorGoesOn(Typed);
        Typed += "z";
    }
}

// A load that a view fails to show is taken back whole: the box shows that failure, and the
// editor, the statistics window and a save all have the old text again. The failing view stands
// between the editor and the statistics window, or behind both, and then fails once more when it
// is handed the old text back; that second failure is not what the user is shown.
TEST_F(HandlerFailureTest, FailureWhileLoadingIsShownAndTheOldTextComesBackEverywhere)
{
    const auto Characters = [] { return static_cast<AnsiString>(DocData_TFp->CharCount_TLp->Caption); };
    WriteFile(Folder.Path("neu.txt"), "neuer Text");
    QTest::keyClicks(Editor(), QStringLiteral("alt"));
    Main_TFp->DokumentEigenschaften1->Click();
    ASSERT_TRUE(DocData_TFp->Visible());
    const struct {
        const char* Where;
        bool BehindTheStatistics;
        std::function<void()> FailOnNew;
        std::function<void()> FailOnOld;
        QString Shown;
    } Cases[] = {
        {"before the statistics window", false, [] { throw Exception("Ansicht kaputt"); }, nullptr,
         QStringLiteral("Ansicht kaputt.")},
        {"behind the statistics window", true, [] { throw std::bad_alloc(); },
         [] { throw Exception("Wieder kaputt"); }, QStringLiteral("Out of memory.")},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Where);
        if (Case.BehindTheStatistics) {
            Document_TMDp->DetachView(&Failing);
            Document_TMDp->AttachView(&Failing);
        }
        Failing.Fail = [&Case] {
            const auto& Fail = Document_TMDp->GetText() == "alt" ? Case.FailOnOld : Case.FailOnNew;
            if (Fail)
                Fail();
        };
        TErrorBoxSeen Seen;
        AnswerFileDialog(QString::fromStdString(Folder.Path("neu.txt")), {}, [&Seen] { ExpectErrorBox(Seen); });
        Main_TFp->ffnen1->Click();
        ASSERT_TRUE(Seen.Shown);
        EXPECT_EQ(Seen.Text, Case.Shown);
        EXPECT_EQ(DocumentText(), AnsiString("alt"));
        EXPECT_EQ(EditorText(), AnsiString("alt"));
        EXPECT_EQ(Characters(), Format("Anzahl Zeichen:\t%d", 3));

        const std::string Saved = Folder.Path("gespeichert.txt");
        AnswerFileDialog(QString::fromStdString(Saved));
        Main_TFp->Speichernunter1->Click();
        EXPECT_EQ(ReadFile(Saved), "alt");
    }
    ExpectTheEditorGoesOn("alt");
    EXPECT_EQ(Characters(), Format("Anzahl Zeichen:\t%d", 4));
}

TEST_F(HandlerFailureTest, ViewsBehindAFailingOneMissOnlyThatPassAndTheStatisticsWindowStays)
{
    const auto Characters = [] { return static_cast<AnsiString>(DocData_TFp->CharCount_TLp->Caption); };
    Main_TFp->DokumentEigenschaften1->Click();  // attached behind the failing view
    ASSERT_TRUE(DocData_TFp->Visible());
    Failing.Fail = [] { throw Exception("Ansicht kaputt"); };
    TErrorBoxSeen Seen;
    ExpectErrorBox(Seen);
    QTest::keyClick(Editor(), 'a');
    ASSERT_TRUE(Seen.Shown);
    EXPECT_TRUE(DocData_TFp->Visible());
    EXPECT_EQ(Characters(), Format("Anzahl Zeichen:\t%d", 0));
    ExpectTheEditorGoesOn("a");
    EXPECT_EQ(Characters(), Format("Anzahl Zeichen:\t%d", 2));
}

}  // namespace
