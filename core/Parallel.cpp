// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the parts of a piece of work on threads started for it and joined before it returns.

#include "Parallel.h"

#include <algorithm>
#include <exception>
#include <thread>
#include <vector>

namespace {

// Made on first use: its default asks the system, and a text may be read before main.
TParallelSizes& CurrentSizes()
{
    static TParallelSizes Sizes;
    return Sizes;
}

}  // namespace

namespace Parallel {

int Processors()
{
    return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1U, 8U));
}

const TParallelSizes& Sizes()
{
    return CurrentSizes();
}

void SetSizes(const TParallelSizes& Sizes)
{
    CurrentSizes() = Sizes;
}

int PartsFor(std::size_t Length)
{
    return Length < CurrentSizes().Least ? 1 : std::max(CurrentSizes().Parts, 1);
}

// A part's exception is kept until every thread is joined: one leaving a thread would end the
// program, and one leaving this function early would leave threads running on the caller's data.
void Run(int Parts, const std::function<void(int Part)>& Work)
{
    std::vector<std::exception_ptr> Failures(static_cast<std::size_t>(Parts));
    const auto Guarded = [&](int Part) {
        try {
            Work(Part);
        } catch (...) {
            Failures[static_cast<std::size_t>(Part)] = std::current_exception();
        }
    };
    std::vector<std::thread> Threads;
    Threads.reserve(static_cast<std::size_t>(Parts - 1));
    int Started = 1;
    try {
        for (; Started < Parts; ++Started)
            Threads.emplace_back(Guarded, Started);
    } catch (...) {
        // Out of threads or memory: the parts not started are done below.
    }
    Guarded(0);
    for (int Part = Started; Part < Parts; ++Part)
        Guarded(Part);
    for (std::thread& Thread : Threads)
        Thread.join();
    for (const std::exception_ptr& Failure : Failures) {
        if (Failure)
            std::rethrow_exception(Failure);
    }
}

}  // namespace Parallel
