#include <gtest/gtest.h>

#include "platform/session/SessionBackends.h"

// The end-to-end tier: each suite starts the X server it needs (tests/support/XvfbServer.h).
int main(int argc, char** argv) {
    tessavo::platform::installSessionBackends();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
