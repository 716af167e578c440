// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Measures a text of one long line in the shown editor: opening, moving and idle time.

#include "BenchTexts.h"
#include "EditControl.h"
#include "EditorSession.h"
#include "Main_U.h"
#include "Mydocument.h"

#include <QTest>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <string>

// A text of one long line in the shown editor: opening it, the keys that move over it, and the
// processor time the focused editor takes while nobody types. Each is measured beside the same
// bytes in ordinary lines of about 80 characters, which bench/run sets as the reference.

namespace {

enum TLayout { OneLine, ShortLines };

std::string TextOf(TLayout Layout, std::int64_t Size)
{
    return ScratchFile((Layout == OneLine ? "line-" : "lines-") + std::to_string(Size) + ".txt");
}

// The session with the text open, painted, the caret at its start and the editor focused; false
// when the window never became active.
bool OpenFocused(TEditorSession& Session, const std::string& FileName)
{
    Session.Open(FileName);
    QWidget* Window = Session.Editor()->window();
    Window->activateWindow();
    Session.Editor()->setFocus();
    const bool Active = QTest::qWaitForWindowActive(Window);
    TEditorSession::Settle();
    return Active;
}

double ProcessorSeconds()
{
    rusage Usage{};
    getrusage(RUSAGE_SELF, &Usage);
    const auto Seconds = [](const timeval& Time) { return Time.tv_sec + Time.tv_usec / 1e6; };
    return Seconds(Usage.ru_utime) + Seconds(Usage.ru_stime);
}

bool HoldsWholeText(TEditorSession& Session, std::int64_t Size)
{
    return Session.Editor()->Text().Length() >= Size &&
           Document_TMDp->GetText().Length() == Size;
}

// From the open command to the text painted in the shown editor.
void BM_Open(benchmark::State& State, TLayout Layout)
{
    TEditorSession Session(false);
    TimeOpening(State, Session, TextOf(Layout, State.range(0)));
    if (!HoldsWholeText(Session, State.range(0)))
        State.SkipWithError("the editor does not hold the file");
}

// One key from where the caret was put, until the editor has scrolled and painted.
void BM_Key(benchmark::State& State, TLayout Layout, Qt::Key Key, Qt::KeyboardModifiers Modifiers, Qt::Key From)
{
    TEditorSession Session(false);
    if (!OpenFocused(Session, TextOf(Layout, State.range(0))))
        State.SkipWithError("the editor did not become active");
    for (auto _ : State) {
        State.PauseTiming();
        QTest::keyClick(Session.Editor(), From, Qt::ControlModifier);
        TEditorSession::Settle();
        State.ResumeTiming();
        QTest::keyClick(Session.Editor(), Key, Modifiers);
        TEditorSession::Settle();
    }
    if (!HoldsWholeText(Session, State.range(0)))
        State.SkipWithError("the editor does not hold the file");
}

// One letter typed at the start of the text, until the editor has painted; the letter is taken
// back untimed, so each run types into the same text.
void BM_Type(benchmark::State& State, TLayout Layout)
{
    TEditorSession Session(false);
    if (!OpenFocused(Session, TextOf(Layout, State.range(0))))
        State.SkipWithError("the editor did not become active");
    for (auto _ : State) {
        QTest::keyClick(Session.Editor(), Qt::Key_A);
        TEditorSession::Settle();
        State.PauseTiming();
        QTest::keyClick(Session.Editor(), Qt::Key_Backspace);
        TEditorSession::Settle();
        State.ResumeTiming();
    }
    if (!HoldsWholeText(Session, State.range(0)))
        State.SkipWithError("the editor does not hold the file");
}

// A second of the focused editor left alone, the caret at the end of the text, after a second for
// it to finish what the key started; the counter is the share of one processor it took.
void BM_Idle(benchmark::State& State, TLayout Layout)
{
    TEditorSession Session(false);
    if (!OpenFocused(Session, TextOf(Layout, State.range(0))))
        State.SkipWithError("the editor did not become active");
    QTest::keyClick(Session.Editor(), Qt::Key_End, Qt::ControlModifier);
    QTest::qWait(1000);
    double Used = 0;
    for (auto _ : State) {
        const double Before = ProcessorSeconds();
        QTest::qWait(1000);
        Used += ProcessorSeconds() - Before;
    }
    State.counters["cpu_percent"] = 100 * Used / static_cast<double>(State.iterations());
    if (!Session.Editor()->hasFocus())
        State.SkipWithError("the editor lost the focus");
}

void LongLineSizes(benchmark::internal::Benchmark* Benchmark)
{
    for (const std::int64_t Megabytes : {1, 10, 20, 50})
        Benchmark->Arg(Megabytes * MiB);
    Benchmark->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
}

}  // namespace

BENCHMARK_CAPTURE(BM_Open, OneLine, OneLine)->Apply(LongLineSizes);
BENCHMARK_CAPTURE(BM_Open, ShortLines, ShortLines)->Apply(LongLineSizes);
BENCHMARK_CAPTURE(BM_Key, End_OneLine, OneLine, Qt::Key_End, Qt::NoModifier, Qt::Key_Home)->Apply(LongLineSizes);
BENCHMARK_CAPTURE(BM_Key, End_ShortLines, ShortLines, Qt::Key_End, Qt::NoModifier, Qt::Key_Home)
    ->Apply(LongLineSizes);
BENCHMARK_CAPTURE(BM_Key, CtrlEnd_OneLine, OneLine, Qt::Key_End, Qt::ControlModifier, Qt::Key_Home)
    ->Apply(LongLineSizes);
BENCHMARK_CAPTURE(BM_Key, CtrlEnd_ShortLines, ShortLines, Qt::Key_End, Qt::ControlModifier, Qt::Key_Home)
    ->Apply(LongLineSizes);
BENCHMARK_CAPTURE(BM_Key, CtrlHome_OneLine, OneLine, Qt::Key_Home, Qt::ControlModifier, Qt::Key_End)
    ->Apply(LongLineSizes);
BENCHMARK_CAPTURE(BM_Key, CtrlHome_ShortLines, ShortLines, Qt::Key_Home, Qt::ControlModifier, Qt::Key_End)
    ->Apply(LongLineSizes);
BENCHMARK_CAPTURE(BM_Type, OneLine, OneLine)->Apply(LongLineSizes);
BENCHMARK_CAPTURE(BM_Type, ShortLines, ShortLines)->Apply(LongLineSizes);
BENCHMARK_CAPTURE(BM_Idle, OneLine, OneLine)->Apply(LongLineSizes);
BENCHMARK_CAPTURE(BM_Idle, ShortLines, ShortLines)->Apply(LongLineSizes);
