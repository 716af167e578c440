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
