#pragma once
// A test of code that needs engine services but no scene to play (the log's captures, the
// clocks, the content roots): the engine lives as long as the test.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"

struct EngineTest : ::testing::Test {
    eng::Engine engine;
};
