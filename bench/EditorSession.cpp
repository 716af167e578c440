// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Sets the editor up for a benchmark as start-up does, drives it and takes it down again.

#include "EditorSession.h"

#include "Main_U.h"
#include "Mydocument.h"
#include "Toolkit.h"
#include "doc_data_U.h"

#include <Qsci/qsciscintilla.h>

#include <QCoreApplication>
#include <QTest>

#include <filesystem>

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

QsciScintilla* TEditorSession::Editor() const
{
    return static_cast<QsciScintilla*>(WidgetOf(Main_TFp->Content_TMp));
}

void TEditorSession::Open(const std::string& FileName)
{
    Document_TMDp->LoadFromFile(AnsiString(FileName.c_str()));
    // A large text goes into the edit control behind its first lines, and is in once the control
    // holds as many bytes as the file (in UTF-8 a character takes one byte or more).
    const auto Size = static_cast<long>(std::filesystem::file_size(FileName));
    while (Editor()->SendScintilla(QsciScintilla::SCI_GETLENGTH) < Size)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void TEditorSession::Type(char Letter)
{
    QTest::keyClick(Editor(), Letter);
}

void TEditorSession::PutCaretAtMiddleLine()
{
    const long Lines = Editor()->SendScintilla(QsciScintilla::SCI_GETLINECOUNT);
    const long Position = Editor()->SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, Lines / 2);
    Editor()->SendScintilla(QsciScintilla::SCI_GOTOPOS, Position);
}

bool TEditorSession::AllHold(int Length) const
{
    const AnsiString Shown = Format(CharCountFormat.c_str(), Length);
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
        TEditorSession::Settle();
        State.ResumeTiming();
        Session.Open(FileName);
        TEditorSession::Settle();
    }
}
