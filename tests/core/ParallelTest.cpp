// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Proves that work run in parts runs each part once, off the calling thread, and brings failures back.

#include "Parallel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST(Parallel, RunsEveryPartOnceTheFirstOnTheCallingThreadTheOthersBesideIt)
{
    for (const int Parts : {1, 2, 5, 8}) {
        std::vector<std::atomic<int>> Runs(static_cast<std::size_t>(Parts));
        std::vector<std::thread::id> Threads(static_cast<std::size_t>(Parts));
        Parallel::Run(Parts, [&](int Part) {
            ++Runs[static_cast<std::size_t>(Part)];
            Threads[static_cast<std::size_t>(Part)] = std::this_thread::get_id();
        });
        for (int Part = 0; Part < Parts; ++Part) {
            EXPECT_EQ(Runs[static_cast<std::size_t>(Part)], 1) << Part << " of " << Parts;
            EXPECT_EQ(Threads[static_cast<std::size_t>(Part)] == std::this_thread::get_id(), Part == 0)
                << Part << " of " << Parts;
        }
    }
}

// A failure in any part, the calling thread's or another's, reaches the caller once every part
// has ended, so no part still runs on the caller's data; the first part's failure wins.
TEST(Parallel, ThrowsWhatAPartThrewOnceAllHaveEnded)
{
    const struct {
        std::vector<int> Failing;
        std::string Thrown;
    } Cases[] = {
        {{0}, "part 0"},
        {{3}, "part 3"},
        {{1, 2}, "part 1"},
        {{0, 1, 2, 3}, "part 0"},
    };
    for (const auto& Case : Cases) {
        std::atomic<int> Ended{0};
        try {
            Parallel::Run(4, [&](int Part) {
                for (const int Failing : Case.Failing) {
                    if (Part == Failing) {
                        ++Ended;
                        throw std::runtime_error("part " + std::to_string(Part));
                    }
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                ++Ended;
            });
            ADD_FAILURE() << "nothing thrown for " << Case.Thrown;
        } catch (const std::runtime_error& Error) {
            EXPECT_EQ(Error.what(), Case.Thrown);
        }
        EXPECT_EQ(Ended, 4) << Case.Thrown;
    }
}

// The threads are kept for one piece of work at a time: one started from inside a part, or from
// another thread meanwhile, is done whole on its caller's thread, and every part of both is done.
TEST(Parallel, WorkStartedWhileOtherWorkRunsIsDoneOnItsCallersThread)
{
    std::atomic<int> Inner{0};
    std::atomic<int> OnOtherThreads{0};
    Parallel::Run(4, [&](int) {
        const std::thread::id Caller = std::this_thread::get_id();
        Parallel::Run(3, [&](int) {
            ++Inner;
            OnOtherThreads += std::this_thread::get_id() != Caller;
        });
    });
    EXPECT_EQ(Inner, 12);
    EXPECT_EQ(OnOtherThreads, 0);

    std::atomic<int> Besides{0};
    std::thread Other;
    Parallel::Run(2, [&](int Part) {
        if (Part == 0)
            Other = std::thread([&] { Parallel::Run(5, [&](int) { ++Besides; }); });
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    });
    Other.join();
    EXPECT_EQ(Besides, 5);
}

}  // namespace
