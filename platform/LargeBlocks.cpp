// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Large blocks of memory (a text read from its file) prepared on other processors while they are
// filled.

#include "BlockPreparer.h"

#include <cstdint>
#include <cstdlib>
#include <new>

#include <malloc.h>

// Every page of fresh memory costs the kernel a fault and a clearing, and on a virtual machine the
// host may have to back it as well. The program's own allocation hands every large block, those of
// the libraries included, to threads that make its pages present while the program fills it;
// freeing is the standard one, once the block is no longer prepared.
//
// The pages stay the kernel's normal ones. Huge pages were tried: where the host takes back the
// memory a guest has freed in large pieces, as this one does, each huge page comes back unbacked
// and costs the host 512 faults on its first write. Filling 100 MB of fresh memory took 250-370 ms
// in huge pages and 45-85 ms in pages of 4 KiB here.
namespace {

constexpr std::size_t LargeBlock = 16 * 1024 * 1024;

// Only the whole pages inside the block: the kernel makes whole pages present, and the memory
// around the block is never touched.
void Prepare(void* Block, std::size_t Size)
{
    const auto Begin = reinterpret_cast<std::uintptr_t>(Block);
    const std::uintptr_t First = (Begin + PreparedPage - 1) & ~(PreparedPage - 1);
    const std::uintptr_t End = (Begin + Size) & ~(PreparedPage - 1);
    if (End > First)
        PrepareBlock(Block, reinterpret_cast<void*>(First), End - First);
}

}  // namespace

void* operator new(std::size_t Size)
{
    for (;;) {
        if (void* Block = std::malloc(Size == 0 ? 1 : Size)) {
            if (Size >= LargeBlock)
                Prepare(Block, Size);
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
