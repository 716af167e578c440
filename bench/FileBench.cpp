// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Measures loading the largest text, opening it into the shown editor and saving it.

#include "BenchTexts.h"
#include "EditorSession.h"
#include "Mydocument.h"

#include <benchmark/benchmark.h>

#include <sys/stat.h>

// Opening and saving the largest text; bench/run sets them beside dd reading the file and dd
// writing it with fsync.

static void BM_LoadFromFile(benchmark::State& State)
{
    const std::string FileName = TextFile(State.range(0));
    TMyDocument Document;
    for (auto _ : State) {
        State.PauseTiming();
        Document.New();
        State.ResumeTiming();
        Document.LoadFromFile(AnsiString(FileName.c_str()));
    }
    if (Document.GetText().Length() != State.range(0))
        State.SkipWithError("the document does not hold the file");
}

// From the open command to the text painted in the shown editor.
static void BM_OpenIntoEditor(benchmark::State& State)
{
    TEditorSession Session(false);
    TimeOpening(State, Session, TextFile(State.range(0)));
    if (!Session.AllHold(static_cast<int>(State.range(0))))
        State.SkipWithError("the editor does not hold the file");
}

static void BM_SaveToFile(benchmark::State& State)
{
    const std::string Saved = ScratchFile("saved.txt");
    TMyDocument Document;
    Document.SetText(ReadTextFile(State.range(0)));
    for (auto _ : State)
        Document.SaveToFile(AnsiString(Saved.c_str()));
    struct stat Info;
    if (::stat(Saved.c_str(), &Info) != 0 || Info.st_size != State.range(0))
        State.SkipWithError("the saved file does not hold the text");
}

BENCHMARK(BM_LoadFromFile)->Arg(LargestText)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenIntoEditor)->Arg(LargestText)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SaveToFile)->Arg(LargestText)->Unit(benchmark::kMillisecond)->UseRealTime();
