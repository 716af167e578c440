/*
 * Checks from a second thread that a critical section entered twice is free again after two
 * leaves, even when both pairs of names are mixed.
 */
#include "SyncObjs.h"

#include "LockProbe.h"

#include <gtest/gtest.h>

TEST(TCriticalSection, HolderMayEnterAgainAndFreesItByLeavingAsOften)
{
    TCriticalSection Lock;
    Lock.Enter();
    Lock.Enter();
    Lock.Leave();
    Lock.Leave();
    EXPECT_TRUE(OtherThreadCanEnter(Lock));
}

TEST(TCriticalSection, AcquireAndReleaseCountTogetherWithEnterAndLeave)
{
    TCriticalSection Lock;
    Lock.Acquire();
    Lock.Enter();
    Lock.Release();
    Lock.Leave();
    EXPECT_TRUE(OtherThreadCanEnter(Lock));
}
