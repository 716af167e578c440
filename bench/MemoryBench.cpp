// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Measures the peak memory with the largest text open, statistics shown and a key typed.

#include "BenchTexts.h"
#include "EditorSession.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

// The process's peak memory with the largest text open in the editor, the statistics window shown
// and one key typed. Run alone in its process: the peak covers everything the process did.

// The peak resident set so far, in bytes.
static double PeakResidentBytes()
{
    std::ifstream Status("/proc/self/status");
    std::string Line;
    while (std::getline(Status, Line))
        if (Line.rfind("VmHWM:", 0) == 0)
            return std::stod(Line.substr(6)) * 1024;  // given in kB
    return 0;
}

static void BM_PeakMemory(benchmark::State& State)
{
    TEditorSession Session(true);
    State.counters["before_bytes"] = PeakResidentBytes();
    for (auto _ : State) {
        Session.Open(TextFile(State.range(0)));
        TEditorSession::Settle();
        Session.Type('e');
        TEditorSession::Settle();
    }
    if (!Session.AllHold(static_cast<int>(State.range(0) + 1)))
        State.SkipWithError("the editor does not hold the file and the key");
    State.counters["peak_bytes"] = PeakResidentBytes();
    State.counters["file_bytes"] = static_cast<double>(State.range(0));
}
BENCHMARK(BM_PeakMemory)->Arg(LargestText)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
