// The one frame loop with a source and a run of the test's own: what a close request, a stop
// of the source, of a step, of the check after a frame or of the run's conditions does to the
// frame (run, shown or not) and to the run; and how a frame's length becomes steps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/FrameLoop.h"

namespace {

// Frames of a fixed length, or on the wall clock; the window is asked to close at one of them.
struct ScriptedSource : FrameSource {
    float delta = 0.25f;
    bool wallClock = false;
    int closeAt = -1;  // the frame (counted from 1) whose window is asked to close
    int begun = 0;
    int shown = 0;
    NextFrame Begin() override {
        ++begun;
        NextFrame next{delta, nullptr, wallClock};
        next.closeRequested = begun == closeAt;
        return next;
    }
    void Present() override { ++shown; }
};

// A run that records its steps and stops where the case says.
struct ScriptedWork : FrameWork {
    bool keepOpen = false;
    int stepStopsAt = -1;   // the step (counted from 1) that stops the run
    int checkStopsAt = -1;  // the run's conditions stop it once this many steps ran
    int afterStopsAt = -1;  // the check after this frame stops it
    std::vector<float> deltas;
    int closeAsked = 0;
    int frames = 0;
    const char* Step(float delta, bool) override {
        deltas.push_back(delta);
        return static_cast<int>(deltas.size()) == stepStopsAt ? "step" : nullptr;
    }
    const char* CheckStop() override { return static_cast<int>(deltas.size()) == checkStopsAt ? "conditions" : nullptr; }
    bool AnswerClose() override {
        ++closeAsked;
        return !keepOpen;
    }
    const char* AfterFrame() override { return ++frames == afterStopsAt ? "after" : nullptr; }
};

}  // namespace

TEST(FrameLoopTest, WhatStopsARunAndWhetherItsFrameIsShown) {
    struct Case {
        const char* name;
        int closeAt;
        bool keepOpen;
        int stepStopsAt, checkStopsAt, afterStopsAt;
        int steps, shown;
        const char* reason;  // null: still running after 6 frames
    };
    const Case cases[] = {
        {"the window closes before its frame", 3, false, -1, -1, -1, 2, 2, "window closed"},
        {"the run keeps the window open and the frame runs", 3, true, -1, -1, -1, 6, 6, nullptr},
        {"a step stops the run, its frame unshown", -1, false, 4, -1, -1, 4, 3, "step"},
        {"the conditions stop it after a shown frame", -1, false, -1, 5, -1, 5, 5, "conditions"},
        {"the check after a frame stops it unshown", -1, false, -1, -1, 2, 2, 1, "after"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedSource source;
        source.closeAt = c.closeAt;
        ScriptedWork work;
        work.keepOpen = c.keepOpen;
        work.stepStopsAt = c.stepStopsAt;
        work.checkStopsAt = c.checkStopsAt;
        work.afterStopsAt = c.afterStopsAt;
        FrameLoop loop(1.0 / 60);
        for (int i = 0; i < 6 && loop.RunFrame(source, work); ++i) {
        }
        EXPECT_EQ(static_cast<int>(work.deltas.size()), c.steps);
        EXPECT_EQ(source.shown, c.shown);
        EXPECT_EQ(loop.FramesShown(), static_cast<uint64_t>(c.shown));
        EXPECT_EQ(work.closeAsked, c.closeAt > 0 ? 1 : 0);
        if (c.reason) {
            EXPECT_STREQ(loop.StopReason(), c.reason);
            const int begun = source.begun;
            EXPECT_FALSE(loop.RunFrame(source, work)) << "a stopped run stays stopped";
            EXPECT_EQ(source.begun, begun) << "and asks for no more frames";
        } else {
            EXPECT_EQ(loop.StopReason(), nullptr);
        }
    }
}

// A source's own frames are one step of their length (the editor's); a source on the wall
// clock runs the fixed steps its time has passed, the frame shown only when there was one.
TEST(FrameLoopTest, AFramesLengthIsOneStepOrTheFixedStepsItPassed) {
    ScriptedSource own;
    own.delta = 0.07f;
    ScriptedWork work;
    FrameLoop loop(0.25);
    ASSERT_TRUE(loop.RunFrame(own, work));
    EXPECT_EQ(work.deltas, (std::vector<float>{0.07f}));

    ScriptedSource wall;
    wall.wallClock = true;
    wall.delta = 0.6f;  // the first frame takes a step at once, then 0.6 s holds two more
    ScriptedWork stepped;
    FrameLoop fixed(0.25);
    ASSERT_TRUE(fixed.RunFrame(wall, stepped));
    EXPECT_EQ(stepped.deltas, (std::vector<float>(3, 0.25f)));
    wall.delta = 0.05f;  // less than what is left of a step: nothing to run or show
    ASSERT_TRUE(fixed.RunFrame(wall, stepped));
    EXPECT_EQ(stepped.deltas.size(), 3u);
    EXPECT_EQ(wall.shown, 1);
}
