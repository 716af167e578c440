// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Large blocks of memory (a text and the edit control's copy of it) asked for in huge pages and
// prepared on another processor.

#include "BlockPreparer.h"

#include <cstdint>
#include <cstdlib>
#include <new>

#include <malloc.h>
#include <sys/mman.h>

// Every page of fresh memory costs the kernel a fault; on a virtual machine a fault costs much
// more than clearing the page. A 100 MB text and the edit control's copy of it are 50,000 faults
// in pages of 4 KiB and a hundred in pages of 2 MiB. Where the kernel gives huge pages only to
// memory that asks for them, the program's own allocation asks for them for every large block,
// those of the edit control and the libraries included, and has them prepared while they are
// filled; freeing is the standard one, once the block is no longer prepared.
namespace {

constexpr std::uintptr_t HugePage = 2 * 1024 * 1024;
constexpr std::size_t LargeBlock = 8 * HugePage;

// Only the whole huge pages inside the block; a hint that leaves normal pages where refused.
void AskForHugePagesAndPrepare(void* Block, std::size_t Size)
{
    const auto Begin = reinterpret_cast<std::uintptr_t>(Block);
    const std::uintptr_t First = (Begin + HugePage - 1) & ~(HugePage - 1);
    const std::uintptr_t End = (Begin + Size) & ~(HugePage - 1);
    if (End <= First)
        return;
    madvise(reinterpret_cast<void*>(First), End - First, MADV_HUGEPAGE);
    PrepareBlock(Block, reinterpret_cast<void*>(First), End - First);
}

}  // namespace

void* operator new(std::size_t Size)
{
    for (;;) {
        if (void* Block = std::malloc(Size == 0 ? 1 : Size)) {
            if (Size >= LargeBlock)
                AskForHugePagesAndPrepare(Block, Size);
            return Block;
        }
        const std::new_handler Handler = std::get_new_handler();
        if (!Handler)
            throw std::bad_alloc();
        Handler();
    }
}

void operator delete(void* Block) noexcept
{
    if (Block && AnyBlockPrepared() && malloc_usable_size(Block) >= LargeBlock)
        ForgetBlock(Block);
    std::free(Block);
}

void operator delete(void* Block, std::size_t) noexcept
{
    operator delete(Block);
}
