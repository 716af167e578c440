// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Measures the word count over the largest text.

#include "BenchTexts.h"
#include "doc_data_U.h"

#include <benchmark/benchmark.h>

#include <string>

// The word count over the largest text; bench/run sets its throughput beside that of wc -w on
// the same file. A string keeps the counts of its chunks, so each round counts a string that has
// not been counted yet, made outside the timing.
static void BM_CountWords(benchmark::State& State)
{
    const AnsiString File = ReadTextFile(State.range(0));
    const std::string Bytes(File.c_str(), static_cast<size_t>(File.Length()));
    for (auto _ : State) {
        State.PauseTiming();
        const AnsiString Text{std::string(Bytes)};
        State.ResumeTiming();
        benchmark::DoNotOptimize(CountWords(Text));
    }
    State.SetBytesProcessed(State.iterations() * File.Length());
    State.counters["words"] = CountWords(File);
}
BENCHMARK(BM_CountWords)->Arg(LargestText)->Unit(benchmark::kMillisecond)->UseRealTime();
