#include "BenchTexts.h"
#include "doc_data_U.h"

#include <benchmark/benchmark.h>

// The word count over the largest text; bench/run sets its throughput beside that of wc -w on
// the same file.
static void BM_CountWords(benchmark::State& State)
{
    const AnsiString Text = ReadTextFile(State.range(0));
    for (auto _ : State)
        benchmark::DoNotOptimize(CountWords(Text));
    State.SetBytesProcessed(State.iterations() * Text.Length());
    State.counters["words"] = CountWords(Text);
}
BENCHMARK(BM_CountWords)->Arg(LargestText)->Unit(benchmark::kMillisecond)->UseRealTime();
