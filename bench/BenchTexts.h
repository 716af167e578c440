// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Offers the benchmarks the texts that bench/run generates, and scratch files beside them.

#pragma once

#include "AnsiString.h"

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
