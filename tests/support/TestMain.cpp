#include "Lifecycle.h"

#include <gtest/gtest.h>

// Test programs set the layer up as the real main does, without running the entry point.
int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    InitializePlatform(argc, argv);
    const int Status = RUN_ALL_TESTS();
    FinalizePlatform();
    return Status;
}
