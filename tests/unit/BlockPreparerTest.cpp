// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Proves that a prepared block keeps what is written into it and is left alone once forgotten.

#include "BlockPreparer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <stdexcept>
#include <thread>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

namespace {

// Checks PrepareBlock and ForgetBlock on fresh anonymous mappings, using mincore to count the
// pages the kernel holds in memory. A test maps a block, hands it over, then polls
// AnyBlockPrepared until the work ends or calls ForgetBlock, and only then judges bytes and page
// counts. That order also matters for cleanup, since the block's destructor unmaps memory that the
// preparation may still be working on.
constexpr std::size_t MiB = 1024 * 1024;

class TFreshBlock {
public:
    // If mmap fails the constructor throws, so the destructor never runs and munmap is not called
    // on MAP_FAILED.
    explicit TFreshBlock(std::size_t Size)
        : Size(Size), Bytes(static_cast<char*>(mmap(nullptr, Size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)))
    {
        if (Bytes == MAP_FAILED)
            throw std::runtime_error("no memory for the test block");
    }
    ~TFreshBlock() { munmap(Bytes, Size); }
    TFreshBlock(const TFreshBlock&) = delete;
    TFreshBlock& operator=(const TFreshBlock&) = delete;

    size_t PresentPages() const
    {
        const auto PageSize = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        // mincore fills one byte per page, a started page included, hence the rounding up: with
        // 4096-byte pages, 64 MiB needs 16384 entries. Only the lowest bit of each tells whether
        // the page is present.
        std::vector<unsigned char> Present((Size + PageSize - 1) / PageSize);
        if (mincore(Bytes, Size, Present.data()) != 0)
            throw std::runtime_error("mincore failed");
        size_t Count = 0;
        for (unsigned char Page : Present)
            Count += Page & 1;
        return Count;
    }
    size_t Pages() const { return Size / static_cast<size_t>(sysconf(_SC_PAGESIZE)); }

    const std::size_t Size;
    char* const Bytes;
};

void WaitUntilNothingIsPrepared()
{
    const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (AnyBlockPrepared() && std::chrono::steady_clock::now() < Deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_FALSE(AnyBlockPrepared()) << "the block was still being prepared after 20 s";
}

TEST(BlockPreparerTest, WhatTheProgramWritesWhileTheBlockIsPreparedStaysAndEveryPageEndsPresent)
{
    TFreshBlock Block(64 * MiB);
    PrepareBlock(Block.Bytes, Block.Bytes, Block.Size);
    // Written from the start while the preparation comes from the end, as a text is read in.
    for (size_t Start = 0; Start < Block.Size; Start += MiB)
        std::memset(Block.Bytes + Start, static_cast<int>('a' + Start / MiB % 26), MiB);
    WaitUntilNothingIsPrepared();
    for (size_t Start = 0; Start < Block.Size; Start += MiB) {
        // The letters repeat after 26 MiB: at 27 MiB, 27 % 26 = 1 gives 'b'. A page zeroed by the
        // preparation would show here.
        const char Expected = static_cast<char>('a' + Start / MiB % 26);
        for (size_t Offset = 0; Offset < MiB; ++Offset)
            ASSERT_EQ(Block.Bytes[Start + Offset], Expected) << "at byte " << Start + Offset;
    }
    EXPECT_EQ(Block.PresentPages(), Block.Pages());
}

TEST(BlockPreparerTest, AnUntouchedBlockIsMadePresentAndStaysZero)
{
    TFreshBlock Block(32 * MiB);
    // A new anonymous mapping gets its pages at first touch. Without this check the equality below
    // could hold with no preparation at all.
    ASSERT_LT(Block.PresentPages(), Block.Pages());
    PrepareBlock(Block.Bytes, Block.Bytes, Block.Size);
    WaitUntilNothingIsPrepared();
    // Counted before the comparison, which reads every page and could bring it in by itself.
    EXPECT_EQ(Block.PresentPages(), Block.Pages());
    const std::vector<char> Zeros(Block.Size, '\0');
    EXPECT_EQ(std::memcmp(Block.Bytes, Zeros.data(), Block.Size), 0);
}

// A forgotten block may be given back and its addresses used again at once.
TEST(BlockPreparerTest, AForgottenBlockIsNotTouchedAfterwards)
{
    // Large enough that the work should still be running when it is forgotten; the last check
    // fails if it had already finished.
    TFreshBlock Block(512 * MiB);
    PrepareBlock(Block.Bytes, Block.Bytes, Block.Size);
    ForgetBlock(Block.Bytes);
    EXPECT_FALSE(AnyBlockPrepared());
    const size_t Present = Block.PresentPages();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(Block.PresentPages(), Present);
    EXPECT_LT(Present, Block.Pages());
}

TEST(BlockPreparerTest, ForgettingABlockThatWasNeverPreparedChangesNothing)
{
    TFreshBlock Prepared(16 * MiB);
    TFreshBlock Other(16 * MiB);
    PrepareBlock(Prepared.Bytes, Prepared.Bytes, Prepared.Size);
    // An address that was never handed over must not stop the work on the other block.
    ForgetBlock(Other.Bytes);
    WaitUntilNothingIsPrepared();
    EXPECT_EQ(Prepared.PresentPages(), Prepared.Pages());
    EXPECT_EQ(Other.PresentPages(), 0U);
}

}  // namespace
