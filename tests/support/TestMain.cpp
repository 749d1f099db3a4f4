// Test entry: quiet log echo (tests capture the log instead).
#include <gtest/gtest.h>

#include "engine/core/Log.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    eng::Log::SetEcho(false);
    return RUN_ALL_TESTS();
}
