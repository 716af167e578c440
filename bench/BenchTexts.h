// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Offers the benchmarks the texts that bench/run generates, and scratch files beside them.

#pragma once

#include "AnsiString.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

// The texts that bench/run generates into a folder given on the command line: one file per size,
// named after its size in bytes (text-1048576.txt).

constexpr std::int64_t KiB = 1024;
constexpr std::int64_t MiB = 1024 * KiB;
constexpr std::int64_t LargestText = 100 * MiB;

// Takes --texts=FOLDER out of the arguments; false when it is missing.
bool TakeTextFolder(int& argc, char** argv);

std::string TextFile(std::int64_t Size);
// A file in the text folder for a benchmark to write.
std::string ScratchFile(const std::string& Name);
AnsiString ReadTextFile(std::int64_t Size);

// Times Read(text) on the bytes of File, each round on a text made of them outside the timing: a
// string keeps what was read of its chunks, so each round reads a text that has not been read yet.
template <class TRead>
void TimeFirstReads(benchmark::State& State, const AnsiString& File, const TRead& Read)
{
    const std::string Bytes(File.c_str(), static_cast<size_t>(File.Length()));
    for (auto _ : State) {
        State.PauseTiming();
        const AnsiString Text{std::string(Bytes)};
        State.ResumeTiming();
        benchmark::DoNotOptimize(Read(Text));
    }
    State.SetBytesProcessed(State.iterations() * File.Length());
}
