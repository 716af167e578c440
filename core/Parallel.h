// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Offers the running of one piece of work in parts on several threads, for large inputs.

#pragma once

#include <cstddef>
#include <functional>

namespace Parallel {

// The processors, at most 8: parts of a few MiB each already read memory near its speed, and more
// threads would take processors other programs may be using for little gain.
int Processors();

}  // namespace Parallel

// When work over an input is split among threads. The program keeps the defaults; tests set them
// small so that the parts' boundaries are reached with short inputs.
struct TParallelSizes {
    // Starting a thread takes tens of microseconds, reading a few MiB on one thread milliseconds.
    std::size_t Least = 4 << 20;
    int Parts = Parallel::Processors();
};

namespace Parallel {

const TParallelSizes& Sizes();
// For tests: work started afterwards follows these sizes.
void SetSizes(const TParallelSizes& Sizes);

// Into how many parts work over Length bytes is split: one below the least size.
int PartsFor(std::size_t Length);

// Runs Work(0) to Work(Parts - 1) at once (Parts at least 1), on the calling thread and on threads
// kept for such work, and returns when all are done. What one of them threw is thrown here then.
// Where no thread can be started, or another piece of work is under way, all parts are done on
// the calling thread.
void Run(int Parts, const std::function<void(int Part)>& Work);

}  // namespace Parallel
