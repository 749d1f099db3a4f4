// Signals and their scoped connections, including changes made while a signal is emitted.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Signal.h"

using namespace eng;

// Pins down how a signal and the connections it hands out depend on each other. A slot runs for as
// long as its connection object holds it, slots run in the order they were connected, and either
// object may be destroyed first. Slots write to locals captured by reference, and the tests
// compare those after emitting.
TEST(Signal, SlotsRunInConnectionOrderWhileTheirConnectionLives) {
    Signal<int> signal;
    std::vector<std::string> calls;
    EXPECT_FALSE(signal);
    Connection a = signal.Connect([&](int v) { calls.push_back("a" + std::to_string(v)); });
    {
        Connection b = signal.Connect([&](int v) { calls.push_back("b" + std::to_string(v)); });
        EXPECT_TRUE(signal);
        EXPECT_EQ(signal.SlotCount(), 2u);
        signal(1);
    }
    signal(2);
    Connection moved = std::move(a);
    EXPECT_FALSE(a.Connected());
    EXPECT_TRUE(moved.Connected());
    signal(3);
    // Assigning an empty connection drops the one held before, so the fourth emission reaches no
    // slot and the list ends at a3.
    moved = Connection();
    signal(4);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1", "a2", "a3"}));
    EXPECT_FALSE(signal);
}

TEST(Signal, ChangesDuringAnEmissionTakeEffectAtOnce) {
    Signal<> signal;
    std::vector<std::string> calls;
    // Declared ahead of the slots because the first lambda refers to connections that are assigned
    // only after it has been connected.
    Connection first, second, third, late;
    first = signal.Connect([&] {
        calls.push_back("first");
        first.Disconnect();  // itself, while it runs
        third.Disconnect();  // one not reached yet
        if (!late.Connected()) late = signal.Connect([&] { calls.push_back("late"); });
    });
    second = signal.Connect([&] { calls.push_back("second"); });
    third = signal.Connect([&] { calls.push_back("third"); });
    signal();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second", "late"}));
    calls.clear();
    signal();
    EXPECT_EQ(calls, (std::vector<std::string>{"second", "late"}));
    EXPECT_EQ(signal.SlotCount(), 2u);
}

TEST(Signal, EitherSideMayGoFirst) {
    Connection outlives;
    int calls = 0;
    {
        auto signal = std::make_unique<Signal<>>();
        outlives = signal->Connect([&] { ++calls; });
        (*signal)();
    }
    EXPECT_FALSE(outlives.Connected());
    outlives.Disconnect();  // harmless once the signal is gone
    EXPECT_EQ(calls, 1);
}
