// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Makes the pages of a large fresh block present on other processors while the program fills it.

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

// 64 KiB: a thread takes the lock between steps, so a block is forgotten after one step at most.
constexpr std::uintptr_t Step = 64 * 1024;
// A block is split into as many pieces as there are threads, each prepared from its end: the
// kernel makes the pages of one process present on several processors at once.
constexpr int Preparers = 3;

// Asked before every release of memory, so kept apart from the preparer and its lock.
std::atomic<int> PreparedPieces{0};  // constant-initialised: usable before any constructor runs

struct TJob {
    const void* Block = nullptr;  // nullptr: the place is free
    std::uintptr_t Begin = 0;
    std::uintptr_t End = 0;  // what is left to prepare lies below it
    bool InStep = false;     // a thread takes a step of it outside the lock
};

class TPreparer {
public:
    // Never destroyed: the threads may still wait for work while the process ends.
    static TPreparer& Instance()
    {
        static TPreparer* const Preparer = new TPreparer;
        return *Preparer;
    }

    void Prepare(const void* Block, std::uintptr_t Begin, std::uintptr_t End)
    {
        std::lock_guard<std::mutex> Guard(Lock);
        if (!StartThreads())
            return;
        const auto Free = [](const TJob& Job) { return !Job.Block; };
        const auto Pieces = static_cast<std::uintptr_t>(
            std::min<std::ptrdiff_t>(Preparers, std::count_if(Jobs.begin(), Jobs.end(), Free)));
        // A block not prepared is only written more slowly.
        for (std::uintptr_t Piece = 0; Piece < Pieces; ++Piece) {
            *std::find_if(Jobs.begin(), Jobs.end(), Free) = {Block, PieceBound(Begin, End, Piece, Pieces),
                                                             PieceBound(Begin, End, Piece + 1, Pieces)};
            PreparedPieces.fetch_add(1, std::memory_order_release);
        }
        Changed.notify_all();
    }

    void Forget(const void* Block)
    {
        std::unique_lock<std::mutex> Guard(Lock);
        const auto OfBlock = [&](const TJob& Job) { return Job.Block == Block; };
        for (TJob& Job : Jobs) {
            if (OfBlock(Job))
                Job.End = Job.Begin;  // no further step is taken
        }
        Changed.wait(Guard, [&] { return std::none_of(Jobs.begin(), Jobs.end(), [&](const TJob& Job) {
                                     return OfBlock(Job) && Job.InStep;
                                 }); });
        for (TJob& Job : Jobs) {
            if (OfBlock(Job))
                Remove(Job);
        }
    }

private:
    // Where a piece starts, on a page inside the range; the range's end after the last piece.
    static std::uintptr_t PieceBound(std::uintptr_t Begin, std::uintptr_t End, std::uintptr_t Piece,
                                     std::uintptr_t Pieces)
    {
        return Piece == Pieces ? End : Begin + ((End - Begin) / Pieces * Piece & ~(PreparedPage - 1));
    }

    bool StartThreads()
    {
        try {
            for (; Started < Preparers; ++Started)
                std::thread([this] { Run(); }).detach();
        } catch (const std::system_error&) {
            return Started > 0;
        }
        return true;
    }

    void Remove(TJob& Job)
    {
        Job = {};
        PreparedPieces.fetch_sub(1, std::memory_order_release);
    }

    [[noreturn]] void Run()
    {
        const auto Waiting = [](const TJob& Job) { return Job.Block && !Job.InStep; };
        std::unique_lock<std::mutex> Guard(Lock);
        for (;;) {
            Changed.wait(Guard, [&] { return std::any_of(Jobs.begin(), Jobs.end(), Waiting); });
            TJob& Job = *std::find_if(Jobs.begin(), Jobs.end(), Waiting);
            const std::uintptr_t End = Job.End;
            const std::uintptr_t Begin = std::max(Job.Begin, End > Step ? End - Step : 0);
            Job.InStep = true;
            Guard.unlock();
            // Kernels before 5.14 do not know the advice; the block is then written as usual.
            const bool Failed = End > Begin &&
                                madvise(reinterpret_cast<void*>(Begin), End - Begin, MADV_POPULATE_WRITE) != 0;
            Guard.lock();
            Job.InStep = false;
            Job.End = std::min(Job.End, Begin);  // a forgotten job has no more to do
            if (Failed || Job.End <= Job.Begin)
                Remove(Job);
            Changed.notify_all();
        }
    }

    std::mutex Lock;
    std::condition_variable Changed;
    std::array<TJob, 4 * Preparers> Jobs{};
    int Started = 0;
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
    return PreparedPieces.load(std::memory_order_acquire) != 0;
}
