#include <gtest/gtest.h>

#include "platform/session/SessionBackends.h"

// The unit tier: plain classes, with the desktop's services the session chooses for them as in
// the program, unless a test installs its own.
int main(int argc, char** argv) {
    tessavo::platform::installSessionBackends();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
