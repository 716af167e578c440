// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Sets the sizes a unit of the core offers tests for a while: the rope's and the threads'.
#pragma once

#include "Parallel.h"
#include "Rope.h"

// Sets the sizes for as long as it lives, then puts the previous ones back.
template <class TSizes, const TSizes& (*Get)(), void (*Set)(const TSizes&)>
class TSizesSet {
public:
    explicit TSizesSet(const TSizes& Sizes) : FBefore(Get()) { Set(Sizes); }
    ~TSizesSet() { Set(FBefore); }
    TSizesSet(const TSizesSet&) = delete;
    TSizesSet& operator=(const TSizesSet&) = delete;

private:
    const TSizes FBefore;
};

using TRopeSizesSet = TSizesSet<TRopeSizes, Rope::Sizes, Rope::SetSizes>;
using TParallelSizesSet = TSizesSet<TParallelSizes, Parallel::Sizes, Parallel::SetSizes>;
