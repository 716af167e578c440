// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Measures one key typed until every view is painted, beside a memcpy of the same text.

#include "BenchTexts.h"
#include "EditorSession.h"
#include "Mydocument.h"
#include "view.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

// One key typed into the editor until the document, the editor and the shown statistics window
// are up to date and painted, beside one memcpy of the same text; and the same with a second view
// that folds a counter of its own over the chunks, beside the statistics window alone.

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

namespace {

class TLineFeeds : public TChunkMachine {
public:
    TLineFeeds() : TChunkMachine(1) {}
    TStep Run(const char* Bytes, std::size_t Length, int State) const override
    {
        return {static_cast<int>(std::count(Bytes, Bytes + Length, '\n')), State};
    }
};

// A view as a line-count window would be written: its own counter folded over the text on every
// change of the document.
class TLineCountView : public TView {
public:
    TLineCountView() : TView(nullptr) {}
    void UpdateView(TDocument* Document) override
    {
        static const TLineFeeds Counter;
        Lines = static_cast<TMyDocument*>(Document)->GetText().Fold(Counter, 0).Added;
        ++Updates;
    }
    int Lines = 0;
    int Updates = 0;
};

}  // namespace

static void BM_KeystrokeBesideALineCount(benchmark::State& State)
{
    TEditorSession Session(true);
    Session.Open(TextFile(State.range(0)));
    TLineCountView LineCount;
    Document_TMDp->AttachView(&LineCount);
    Session.PutCaretAtMiddleLine();
    TEditorSession::Settle();
    const int LinesBefore = LineCount.Lines;
    const int UpdatesBefore = LineCount.Updates;
    for (auto _ : State) {
        Session.Type('e');
        TEditorSession::Settle();
    }
    Document_TMDp->DetachView(&LineCount);
    const bool LineCountHolds = LineCount.Lines == LinesBefore && LineCount.Updates - UpdatesBefore >= State.iterations();
    if (!Session.AllHold(static_cast<int>(State.range(0) + State.iterations())) || !LineCountHolds)
        State.SkipWithError("the keystrokes did not reach the document, the editor, the statistics and the line count");
}

static void EveryTextSize(benchmark::internal::Benchmark* Benchmark)
{
    for (const std::int64_t Size : {100 * KiB, MiB, 10 * MiB, LargestText})
        Benchmark->Arg(Size);
    Benchmark->Unit(benchmark::kMillisecond)->UseRealTime();
}
BENCHMARK(BM_Memcpy)->Apply(EveryTextSize);
BENCHMARK(BM_Keystroke)->Apply(EveryTextSize);
BENCHMARK(BM_KeystrokeBesideALineCount)->Arg(LargestText)->Unit(benchmark::kMillisecond)->UseRealTime();
