// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The process's main: sets the layer up, calls the system's entry point and takes the layer down.

#include "WinMain.h"

#include "Lifecycle.h"

#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    InitializePlatform(argc, argv);
    int Status = 0;
    try {
        char NoCommandLine[] = "";
        Status = WinMain(nullptr, nullptr, NoCommandLine, SW_SHOWNORMAL);
    } catch (const std::exception& Failure) {
        // Only a failure before any window exists gets here (the document could not be made).
        std::fprintf(stderr, "velmora: %s\n", Failure.what());
        Status = 1;
    }
    FinalizePlatform();
    return Status;
}
