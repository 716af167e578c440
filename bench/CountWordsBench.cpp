// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Measures the word count over the largest text.

#include "BenchTexts.h"
#include "doc_data_U.h"

#include <benchmark/benchmark.h>

// The word count over the largest text; bench/run sets its throughput beside that of wc -w on
// the same file.
static void BM_CountWords(benchmark::State& State)
{
    const AnsiString File = ReadTextFile(State.range(0));
    TimeFirstReads(State, File, CountWords);
    State.counters["words"] = CountWords(File);
}
BENCHMARK(BM_CountWords)->Arg(LargestText)->Unit(benchmark::kMillisecond)->UseRealTime();
