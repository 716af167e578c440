// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Sets the layer up for the test programs as the real main does, without running the entry point.

#include "Lifecycle.h"
#include "ModalWatcher.h"

#include <gtest/gtest.h>

// Test programs set the layer up as the real main does, without running the entry point, and
// fail a test at once on a modal window it does not expect.
int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    InitializePlatform(argc, argv);
    WatchForUnexpectedModals();
    const int Status = RUN_ALL_TESTS();
    FinalizePlatform();
    return Status;
}
