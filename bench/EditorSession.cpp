// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Sets the editor up for a benchmark as start-up does, drives it and takes it down again.

#include "EditorSession.h"

#include "EditControl.h"
#include "Main_U.h"
#include "Mydocument.h"
#include "Toolkit.h"
#include "doc_data_U.h"

#include <QCoreApplication>
#include <QTest>

#include <filesystem>

// Runs the real editor through the application's global pointers, so only one session can exist at
// a time. The constructor fills Document_TMDp and has both forms created; the destructor frees all
// three and nulls the pointers. In between, Open loads through the document and waits for the edit
// control, Type sends keys to that control, Settle lets queued work run, and AllHold then compares
// lengths, not contents.
TEditorSession::TEditorSession(bool ShowStatistics)
{
    Application->Title = "Velmora";
    Document_TMDp = new TMyDocument;
    Application->CreateForm(Main_TFp);
    Application->CreateForm(DocData_TFp);
    Main_TFp->Show();
    if (ShowStatistics)
        Main_TFp->DokumentEigenschaften1->Click();
    Settle();
}

TEditorSession::~TEditorSession()
{
    delete Document_TMDp;
    Document_TMDp = nullptr;
    DocData_TFp->Hide();
    delete DocData_TFp;
    DocData_TFp = nullptr;
    Main_TFp->Hide();
    delete Main_TFp;
    Main_TFp = nullptr;
}

TEditControl* TEditorSession::Editor() const
{
    return static_cast<TEditControl*>(WidgetOf(Main_TFp->Content_TMp));
}

void TEditorSession::Open(const std::string& FileName)
{
    Document_TMDp->LoadFromFile(AnsiString(FileName.c_str()));
    // The edit control takes the text the document read, all of it at once.
    const auto Size = static_cast<int>(std::filesystem::file_size(FileName));
    // The wait goes by length alone: a control already holding Size bytes or more would end it at
    // once, so an earlier text must be gone first, as TimeOpening arranges with New.
    while (Editor()->Text().Length() < Size)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void TEditorSession::Type(char Letter)
{
    QTest::keyClick(Editor(), Letter);
}

void TEditorSession::PutCaretAtMiddleLine()
{
    const TTextLines& Lines = Editor()->Lines();
    const int Position = Lines.LineStart(Lines.LineCount() / 2);
    Editor()->Select(Position, Position);
}

bool TEditorSession::AllHold(int Length) const
{
    const AnsiString Shown = Format(CharCountFormat.c_str(), Length);
    // A hidden statistics window passes unchecked; a shown one must carry exactly the caption that
    // Format makes for Length.
    const bool StatisticsHold = !DocData_TFp->Visible() || static_cast<AnsiString>(DocData_TFp->CharCount_TLp->Caption) == Shown;
    const AnsiString EditorText = Main_TFp->Content_TMp->Text;
    return Document_TMDp->GetText().Length() == Length && EditorText.Length() == Length && StatisticsHold;
}

void TEditorSession::Settle()
{
    QCoreApplication::processEvents();
}

void TimeOpening(benchmark::State& State, TEditorSession& Session, const std::string& FileName)
{
    for (auto _ : State) {
        State.PauseTiming();
        Document_TMDp->New();
        // Settled before the clock resumes, so that handling the emptied document is not counted
        // as opening.
        TEditorSession::Settle();
        State.ResumeTiming();
        Session.Open(FileName);
        TEditorSession::Settle();
    }
}
