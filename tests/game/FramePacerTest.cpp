// The beat of a window's frames, on a clock of the test's own: frames never come faster than
// the screen refreshes, the beat does not drift, a late frame does not bunch the next ones,
// and an idle game (paused, or a window nobody sees) draws a few frames a second.
#include <gtest/gtest.h>

#include <vector>

#include "app/FramePacer.h"

namespace {

using Clock = FramePacer::Clock;

Clock::time_point At(double ms) {
    return Clock::time_point(std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::milli>(ms)));
}
double Ms(Clock::time_point t) { return std::chrono::duration<double, std::milli>(t.time_since_epoch()).count(); }

}  // namespace

TEST(FramePacerTest, FramesFollowTheRefreshWithoutDriftAndStartAnewWhenLate) {
    struct Shown {
        double atMs;    // when the frame was shown
        bool idle;
        double dueMs;   // when the next may begin
    };
    struct Case {
        const char* name;
        int refreshHz;
        std::vector<Shown> frames;
    };
    const Case cases[] = {
        {"swaps that return at once wait for the beat", 50,
         {{0, false, 20}, {21, false, 40}, {41, false, 60}, {61, false, 80}}},
        {"a swap that waited for the screen needs no more", 50, {{0, false, 20}, {20, false, 40}, {40, false, 60}}},
        {"a late frame starts at once and moves the beat", 50, {{0, false, 20}, {75, false, 75}, {76, false, 95}}},
        {"an unknown refresh is taken as 60 Hz", 0, {{0, false, 1000.0 / 60}, {17, false, 2000.0 / 60}}},
        {"idle frames come ten a second", 60, {{0, true, 100}, {101, true, 200}, {201, false, 200 + 1000.0 / 60}}},
        {"a key that ends an idle wait early sets the beat from then", 60, {{0, true, 100}, {30, false, 30 + 1000.0 / 60}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FramePacer pacer(c.refreshHz);
        for (const Shown& f : c.frames) {
            const Clock::time_point due = pacer.NextFrame(At(f.atMs), f.idle);
            EXPECT_NEAR(Ms(due), f.dueMs, 1e-3) << "frame shown at " << f.atMs << " ms";
        }
    }
}

TEST(FramePacerTest, AnEventDuringAnIdleWaitStillWaitsOneRefresh) {
    FramePacer pacer(50);
    pacer.NextFrame(At(0), true);
    EXPECT_NEAR(Ms(pacer.EarliestNext()), 20, 1e-3) << "woken at once, it still waits one refresh";
    pacer.NextFrame(At(100), false);
    EXPECT_NEAR(Ms(pacer.EarliestNext()), 120, 1e-3) << "not idle: the beat itself";
}
