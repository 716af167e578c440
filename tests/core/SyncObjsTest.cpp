// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Proves that the critical section may be re-entered by its holder and is always freed.

#include "SyncObjs.h"

#include "LockProbe.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

TEST(TCriticalSection, HolderMayEnterAgainAndFreesItByLeavingAsOften)
{
    TCriticalSection Lock;
    Lock.Enter();
    Lock.Enter();
    Lock.Leave();
    Lock.Leave();
    // The question has to come from another thread: this one could enter again even if it still
    // held the lock.
    EXPECT_TRUE(OtherThreadCanEnter(Lock));
}

TEST(TCriticalSection, AcquireAndReleaseCountTogetherWithEnterAndLeave)
{
    TCriticalSection Lock;
    // The two pairs of names are interleaved on purpose: Release comes while Enter is still open,
    // which works out only if both pairs share one count.
    Lock.Acquire();
    Lock.Enter();
    Lock.Release();
    Lock.Leave();
    EXPECT_TRUE(OtherThreadCanEnter(Lock));
}

TEST(TLockHold, FreesTheLockHoweverItsScopeEnds)
{
    const struct {
        const char* Way;
        std::function<void()> Inside;
    } Cases[] = {
        {"at its end", [] {}},
        {"by a failure", [] { throw std::runtime_error("failed while held"); }},
    };
    for (const auto& Case : Cases) {
        TCriticalSection Lock;
        try {
            // Hold lives only inside the try block, so a failure destroys it before the handler
            // runs, and the lock is probed after its release either way.
            TLockHold Hold(Lock);
            Case.Inside();
        } catch (const std::runtime_error&) {
        }
        EXPECT_TRUE(OtherThreadCanEnter(Lock)) << Case.Way;
    }
}
