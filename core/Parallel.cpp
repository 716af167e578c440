// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the parts of a piece of work on threads kept for it, and returns once all are done.

#include "Parallel.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Made on first use: its default asks the system, and a text may be read before main.
TParallelSizes& CurrentSizes()
{
    static TParallelSizes Sizes;
    return Sizes;
}

// Threads started on first use and kept, parked between pieces of work: starting and ending a
// thread maps and unmaps its stack, which waits for every other thread's use of the process's
// memory map, and an open of a large file runs two pieces of work beside the threads filling
// fresh memory. A part's exception is kept until every part is done: one leaving a thread would
// end the program, and one leaving Run early would leave threads working on the caller's data.
class TPool {
public:
    static TPool& Instance()
    {
        // Never destroyed: its threads only wait for work and end with the process.
        static TPool& Pool = *new TPool;
        return Pool;
    }

    void Run(int Parts, const std::function<void(int Part)>& Work)
    {
        std::vector<std::exception_ptr> Failures(static_cast<std::size_t>(Parts));
        const std::function<void(int)> Guarded = [&](int Part) {
            try {
                Work(Part);
            } catch (...) {
                Failures[static_cast<std::size_t>(Part)] = std::current_exception();
            }
        };
        // One piece of work at a time; another one meanwhile (from another thread, or from inside
        // a part) is done on its caller's thread.
        std::unique_lock<std::mutex> Turn(TurnLock, std::try_to_lock);
        if (Turn && Parts > 1 && HaveWorkers(Parts - 1))
            Share(Parts, Guarded);
        else
            for (int Part = 0; Part < Parts; ++Part)
                Guarded(Part);
        for (const std::exception_ptr& Failure : Failures) {
            if (Failure)
                std::rethrow_exception(Failure);
        }
    }

private:
    // Whether at least one worker runs; more are started up to Wanted, as far as the system lets.
    bool HaveWorkers(int Wanted)
    {
        std::lock_guard<std::mutex> Guard(Lock);
        try {
            for (; Workers < Wanted; ++Workers)
                std::thread([this] { Serve(); }).detach();
        } catch (...) {
            // Out of threads or memory: the workers there are do the rest.
        }
        return Workers > 0;
    }

    // The calling thread does the first part; the workers take the others, and the calling thread
    // helps where fewer workers could be started than there are other parts.
    void Share(int Parts, const std::function<void(int)>& Work)
    {
        std::unique_lock<std::mutex> Guard(Lock);
        Job = &Work;
        JobParts = Parts;
        Next = 1;
        Unfinished = Parts - 1;
        Wake.notify_all();
        Guard.unlock();
        Work(0);  // guarded: it throws nothing
        Guard.lock();
        if (Workers < Parts - 1)
            TakeParts(Guard);
        Finished.wait(Guard, [&] { return Unfinished == 0; });
        Job = nullptr;
    }

    void TakeParts(std::unique_lock<std::mutex>& Guard)
    {
        while (Job && Next < JobParts) {
            const int Part = Next++;
            const std::function<void(int)>& Work = *Job;
            Guard.unlock();
            Work(Part);  // guarded: it throws nothing
            Guard.lock();
            if (--Unfinished == 0)
                Finished.notify_all();
        }
    }

    [[noreturn]] void Serve()
    {
        std::unique_lock<std::mutex> Guard(Lock);
        for (;;) {
            Wake.wait(Guard, [&] { return Job && Next < JobParts; });
            TakeParts(Guard);
        }
    }

    std::mutex TurnLock;
    std::mutex Lock;
    std::condition_variable Wake;
    std::condition_variable Finished;
    const std::function<void(int)>* Job = nullptr;
    int JobParts = 0;
    int Next = 0;
    int Unfinished = 0;
    int Workers = 0;
};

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

void Run(int Parts, const std::function<void(int Part)>& Work)
{
    TPool::Instance().Run(Parts, Work);
}

}  // namespace Parallel
