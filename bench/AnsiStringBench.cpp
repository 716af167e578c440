// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Measures what a keystroke costs the text itself: the edit, the comparison, the count.

#include "BenchTexts.h"
#include "WordCount.h"

#include <benchmark/benchmark.h>

#include <string>

// What a keystroke costs the text itself at every size: the edited text made from the previous
// one, compared with it, and counted again. The times should not grow with the size.

namespace {

AnsiString MadeText(std::int64_t Size)
{
    static const std::string Line = "Er sagte \"Guten Tag\", und ging; Gr\xFC\xDF" "e aus M\xFCnchen, 3,5 %\r\n";
    std::string Bytes;
    Bytes.reserve(static_cast<size_t>(Size));
    while (static_cast<std::int64_t>(Bytes.size()) < Size)
        Bytes += Line;
    Bytes.resize(static_cast<size_t>(Size));
    return AnsiString(std::move(Bytes));
}

// One letter typed in the middle of the text, key after key, as the edit control reports it.
void BM_TypeEditCompareCount(benchmark::State& State)
{
    AnsiString Text = MadeText(State.range(0));
    benchmark::DoNotOptimize(CountWords(Text));
    int Position = Text.Length() / 2;
    for (auto _ : State) {
        const AnsiString Edited = Text.Replaced(Position++, 0, "e");
        benchmark::DoNotOptimize(Edited == Text);
        benchmark::DoNotOptimize(CountWords(Edited));
        Text = Edited;
    }
}

// The whole count of a text no count has seen yet, chunks summarised from scratch.
void BM_CountFreshText(benchmark::State& State)
{
    const std::string Bytes = MadeText(State.range(0)).c_str();
    for (auto _ : State) {
        State.PauseTiming();
        AnsiString Text{std::string(Bytes)};
        State.ResumeTiming();
        benchmark::DoNotOptimize(CountWords(Text));
    }
    State.SetBytesProcessed(State.iterations() * State.range(0));
}

void EveryTextSize(benchmark::internal::Benchmark* Benchmark)
{
    for (const std::int64_t Size : {100 * KiB, MiB, 10 * MiB, LargestText})
        Benchmark->Arg(Size);
    Benchmark->Unit(benchmark::kMicrosecond)->UseRealTime();
}

}  // namespace

BENCHMARK(BM_TypeEditCompareCount)->Apply(EveryTextSize);
BENCHMARK(BM_CountFreshText)->Apply(EveryTextSize);
