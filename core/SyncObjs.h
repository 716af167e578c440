// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Offers a lock that its holder may enter again and a hold that frees it when a scope ends.

#pragma once

#include <mutex>

// A lock that the thread holding it may enter again; it is free once that thread has left it as
// often as it entered. Acquire and Release are other names for Enter and Leave.
class TCriticalSection {
public:
    TCriticalSection() = default;
    TCriticalSection(const TCriticalSection&) = delete;
    TCriticalSection& operator=(const TCriticalSection&) = delete;

    void Enter();
    void Leave();
    void Acquire();
    void Release();

private:
    std::recursive_mutex FMutex;
};

// Holds a critical section for one scope, so that a failure inside it can't leave it held.
class TLockHold {
public:
    explicit TLockHold(TCriticalSection& Lock) : FLock(Lock) { FLock.Enter(); }
    ~TLockHold() { FLock.Leave(); }
    TLockHold(const TLockHold&) = delete;
    TLockHold& operator=(const TLockHold&) = delete;

private:
    TCriticalSection& FLock;
};
