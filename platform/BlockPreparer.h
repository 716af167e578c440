// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Makes the pages of a large fresh block present on other processors while the program fills it.
#pragma once

#include <cstddef>
#include <cstdint>

// The kernel clears every page of fresh memory when it is first written; for a large text that is
// a good part of opening it, and on a virtual machine the host backs each page on that first write
// as well. A prepared block has its pages made present by threads of their own, each in a piece of
// the block from the piece's end towards its start, while the program writes it from its start, so
// that several processors share the work. What the program has written stays as it is.
//
// Only the range given is touched, and only until ForgetBlock returns: a block must be forgotten
// before it is given back. The range starts and ends on a page of PreparedPage bytes.
constexpr std::uintptr_t PreparedPage = 4096;
void PrepareBlock(const void* Block, void* Begin, std::size_t Size);
void ForgetBlock(const void* Block);
// Cheap enough to ask before every release.
bool AnyBlockPrepared();
