// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Implements the critical section that its holder may enter again.

#include "SyncObjs.h"

void TCriticalSection::Enter()
{
    FMutex.lock();
}

void TCriticalSection::Leave()
{
    FMutex.unlock();
}

void TCriticalSection::Acquire()
{
    Enter();
}

void TCriticalSection::Release()
{
    Leave();
}
