#include "BenchTexts.h"
#include "EditorSession.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

// One key typed into the editor until the document, the editor and the shown statistics window
// are up to date and painted, beside one memcpy of the same text.

static void BM_Memcpy(benchmark::State& State)
{
    const AnsiString Text = ReadTextFile(State.range(0));
    std::vector<char> Copy(static_cast<size_t>(Text.Length()), '\0');  // touched before timing
    for (auto _ : State) {
        std::memcpy(Copy.data(), Text.c_str(), Copy.size());
        benchmark::ClobberMemory();
    }
    State.SetBytesProcessed(State.iterations() * Text.Length());
}

static void BM_Keystroke(benchmark::State& State)
{
    TEditorSession Session(true);
    Session.Open(TextFile(State.range(0)));
    Session.PutCaretAtMiddleLine();
    TEditorSession::Settle();
    for (auto _ : State) {
        Session.Type('e');
        TEditorSession::Settle();
    }
    if (!Session.AllHold(static_cast<int>(State.range(0) + State.iterations())))
        State.SkipWithError("the keystrokes did not reach the document, the editor and the statistics");
}

static void EveryTextSize(benchmark::internal::Benchmark* Benchmark)
{
    for (const std::int64_t Size : {100 * KiB, MiB, 10 * MiB, LargestText})
        Benchmark->Arg(Size);
    Benchmark->Unit(benchmark::kMillisecond)->UseRealTime();
}
BENCHMARK(BM_Memcpy)->Apply(EveryTextSize);
BENCHMARK(BM_Keystroke)->Apply(EveryTextSize);
