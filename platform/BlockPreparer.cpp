// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Makes the pages of a large fresh block present on another processor while the program fills it.

#include "BlockPreparer.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <system_error>
#include <thread>

#include <sys/mman.h>

namespace {

// 64 KiB: the thread takes the lock between steps, so a block is forgotten after one step
// at most.
constexpr std::uintptr_t Step = 64 * 1024;
constexpr int NoJob = -1;

// Asked before every release of memory, so kept apart from the preparer and its lock.
std::atomic<int> PreparedBlocks{0};  // constant-initialised: usable before any constructor runs

struct TJob {
    const void* Block = nullptr;  // nullptr: the place is free
    std::uintptr_t Begin = 0;
    std::uintptr_t End = 0;  // what is left to prepare lies below it
};

class TPreparer {
public:
    // Never destroyed: the thread may still wait for work while the process ends.
    static TPreparer& Instance()
    {
        static TPreparer* const Preparer = new TPreparer;
        return *Preparer;
    }

    void Prepare(const void* Block, std::uintptr_t Begin, std::uintptr_t End)
    {
        std::lock_guard<std::mutex> Guard(Lock);
        if (!StartThread())
            return;
        const auto Free = std::find_if(Jobs.begin(), Jobs.end(), [](const TJob& Job) { return !Job.Block; });
        if (Free == Jobs.end())
            return;  // a block not prepared is only written more slowly
        *Free = {Block, Begin, End};
        PreparedBlocks.fetch_add(1, std::memory_order_release);
        Changed.notify_all();
    }

    void Forget(const void* Block)
    {
        std::unique_lock<std::mutex> Guard(Lock);
        const auto Found = std::find_if(Jobs.begin(), Jobs.end(), [&](const TJob& Job) { return Job.Block == Block; });
        if (Found == Jobs.end())
            return;
        const int Index = static_cast<int>(Found - Jobs.begin());
        Found->End = Found->Begin;  // no further step is taken
        Changed.wait(Guard, [&] { return InStep != Index; });
        if (Found->Block == Block)
            Remove(*Found);
    }

private:
    bool StartThread()
    {
        if (!Started) {
            try {
                std::thread([this] { Run(); }).detach();
                Started = true;
            } catch (const std::system_error&) {
                return false;
            }
        }
        return true;
    }

    void Remove(TJob& Job)
    {
        Job = {};
        PreparedBlocks.fetch_sub(1, std::memory_order_release);
    }

    [[noreturn]] void Run()
    {
        std::unique_lock<std::mutex> Guard(Lock);
        for (;;) {
            Changed.wait(Guard, [&] { return PreparedBlocks.load(std::memory_order_relaxed) != 0; });
            const auto Next = std::find_if(Jobs.begin(), Jobs.end(), [](const TJob& Job) { return Job.Block; });
            TJob& Job = *Next;
            const std::uintptr_t End = Job.End;
            const std::uintptr_t Begin = std::max(Job.Begin, End > Step ? End - Step : 0);
            InStep = static_cast<int>(Next - Jobs.begin());
            Guard.unlock();
            // Kernels before 5.14 do not know the advice; the block is then written as usual.
            const bool Failed = madvise(reinterpret_cast<void*>(Begin), End - Begin, MADV_POPULATE_WRITE) != 0;
            Guard.lock();
            InStep = NoJob;
            Job.End = std::min(Job.End, Begin);  // a forgotten job has no more to do
            if (Failed || Job.End <= Job.Begin)
                Remove(Job);
            Changed.notify_all();
        }
    }

    std::mutex Lock;
    std::condition_variable Changed;
    std::array<TJob, 4> Jobs{};
    int InStep = NoJob;  // the job whose step runs outside the lock
    bool Started = false;
};

}  // namespace

void PrepareBlock(const void* Block, void* Begin, std::size_t Size)
{
    const auto First = reinterpret_cast<std::uintptr_t>(Begin);
    TPreparer::Instance().Prepare(Block, First, First + Size);
}

void ForgetBlock(const void* Block)
{
    TPreparer::Instance().Forget(Block);
}

bool AnyBlockPrepared()
{
    return PreparedBlocks.load(std::memory_order_acquire) != 0;
}
