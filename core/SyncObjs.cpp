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
