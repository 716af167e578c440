// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Sets the layer up for the benchmarks as the real main does and takes their text folder.

#include "BenchTexts.h"
#include "Lifecycle.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

// Benchmark programs set the layer up as the real main does, on Qt's offscreen platform, and
// find their texts in the folder that bench/run names.
int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (!TakeTextFolder(argc, argv)) {
        std::fprintf(stderr, "usage: %s --texts=FOLDER [benchmark options]\n", argv[0]);
        return 2;
    }
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    InitializePlatform(argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    FinalizePlatform();
    return 0;
}
