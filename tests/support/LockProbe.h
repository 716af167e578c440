// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Offers tests a check whether another thread can enter a lock.

#pragma once

#include "SyncObjs.h"

#include <chrono>
#include <future>
#include <thread>

// Whether another thread can enter the lock. When it can't within a generous wait, the calling
// thread is taken to hold it and leaves it once, so that the other thread can finish.
inline bool OtherThreadCanEnter(TCriticalSection& Lock)
{
    std::promise<void> Entered;
    std::future<void> EnteredSignal = Entered.get_future();
    std::thread Other([&] {
        Lock.Enter();
        Lock.Leave();
        Entered.set_value();
    });
    const bool Could = EnteredSignal.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    if (!Could)
        Lock.Leave();
    Other.join();
    return Could;
}
