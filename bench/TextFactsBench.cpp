// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Measures the facts of a text kept with its chunks: seeks by line, a first read, and keystrokes.

#include "BenchTexts.h"
#include "EditorSession.h"
#include "Laengste_U.h"
#include "LineFacts.h"
#include "LineWidths.h"
#include "Mydocument.h"
#include "doc_data_U.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

namespace {

// Numbers spread over [0, Count), made outside the timing.
std::vector<int> Spread(int Count)
{
    std::mt19937 Engine(3);
    std::vector<int> Numbers(4096);
    for (int& Number : Numbers)
        Number = std::uniform_int_distribution<int>(0, Count - 1)(Engine);
    return Numbers;
}

}  // namespace

// Where a line starts, for lines all over the largest text, its facts kept already.
static void BM_LineStart(benchmark::State& State)
{
    const AnsiString Text = ReadTextFile(State.range(0));
    const std::vector<int> Lines = Spread(Text.Summarize(LineFacts()).Lines());
    std::size_t Next = 0;
    for (auto _ : State)
        benchmark::DoNotOptimize(LineStart(Text, Lines[Next++ % Lines.size()]));
    if (LineOf(Text, LineStart(Text, Lines[0])) != Lines[0])
        State.SkipWithError("a line's start is not in that line");
}

// The line of bytes all over the largest text.
static void BM_LineOf(benchmark::State& State)
{
    const AnsiString Text = ReadTextFile(State.range(0));
    const std::vector<int> Offsets = Spread(Text.Length());
    Text.Summarize(LineFacts());
    std::size_t Next = 0;
    for (auto _ : State)
        benchmark::DoNotOptimize(LineOf(Text, Offsets[Next++ % Offsets.size()]));
}

// The line facts of a text read the first time, as the word count's benchmark reads it.
static void BM_LineFactsFirstRead(benchmark::State& State)
{
    TimeFirstReads(State, ReadTextFile(State.range(0)), [](const AnsiString& Text) { return Text.Summarize(LineFacts()); });
}

// The widest line of a text read the first time, in a font whose advances differ from byte to byte.
static void BM_LineWidthsFirstRead(benchmark::State& State)
{
    TAdvances Font;
    for (int Byte = 0; Byte < 256; ++Byte)
        Font.Width[static_cast<size_t>(Byte)] = 5 + Byte % 7;
    const TLineWidthsSummary Widths(Font);
    TimeFirstReads(State, ReadTextFile(State.range(0)), [&](const AnsiString& Text) { return Text.Summarize(Widths); });
}

// One key typed into the middle line until the document, the editor and the shown windows are up
// to date and painted: the statistics window alone, or beside the help page's example view.
static void TypeKeys(benchmark::State& State, bool WithExampleView)
{
    TEditorSession Session(true);
    Session.Open(TextFile(State.range(0)));
    if (WithExampleView) {
        Application->CreateForm(Laengste_TFp);
        Laengste_TFp->Show();
    }
    Session.PutCaretAtMiddleLine();
    TEditorSession::Settle();
    for (auto _ : State) {
        Session.Type('e');
        TEditorSession::Settle();
    }
    bool Holds = Session.AllHold(static_cast<int>(State.range(0) + State.iterations()));
    if (WithExampleView) {
        const TLineFacts Lines = Document_TMDp->GetText().Summarize(LineFacts());
        Holds = Holds && static_cast<AnsiString>(Laengste_TFp->LongestLine_TLp->Caption) ==
                             Format(LongestLineFormat.c_str(), Lines.Longest, Lines.LongestLine + 1);
        Laengste_TFp->Hide();
        delete Laengste_TFp;
        Laengste_TFp = nullptr;
    }
    if (!Holds)
        State.SkipWithError("the keystrokes did not reach every view");
}

static void BM_KeystrokeStatistics(benchmark::State& State)
{
    TypeKeys(State, false);
}

static void BM_KeystrokeStatisticsAndLongest(benchmark::State& State)
{
    TypeKeys(State, true);
}

BENCHMARK(BM_LineStart)->Arg(LargestText)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LineOf)->Arg(LargestText)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LineFactsFirstRead)->Arg(LargestText)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LineWidthsFirstRead)->Arg(LargestText)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_KeystrokeStatistics)->Arg(LargestText)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_KeystrokeStatisticsAndLongest)->Arg(LargestText)->Unit(benchmark::kMillisecond)->UseRealTime();
