#pragma once
// Where a run's frames come from. The frame loop (FrameLoop.h) asks the source how long the next
// frame lasted, runs it (as steps of the run's fixed length when the source reads the wall
// clock), then hands it back to be shown when anything was stepped:
//   FixedStepSource   a fixed real-time step (headless runs, tests, offscreen screenshots),
//                     optionally paced to the wall clock;
//   WindowFrameSource a window's events, the wall clock (or a fixed step offscreen) and the
//                     swap of its buffers (WindowFrameSource.h);
//   a browser's frame callback, which owns the loop: it gives its own source the callback's
//   time and calls RunDriver::RunFrame once per callback.
// The duel's runs drive the loop through RunDriver, the editor's window through EditorFrames.
#include <chrono>

// The frame about to run: its real length, or why the run stops instead.
struct NextFrame {
    float realDelta = 0;          // seconds
    const char* stop = nullptr;   // why the source ends the run; null while it goes on
    // realDelta is the wall clock's since the last frame: the loop turns it into steps of the
    // run's fixed length (StepClock), none or several. Otherwise the frame is one step of it.
    bool wallClock = false;
    // The user asked to close the window: the run answers (FrameWork::AnswerClose) whether
    // the frame runs or the run stops.
    bool closeRequested = false;
};

class FrameSource {
public:
    virtual ~FrameSource() = default;
    // Before a frame (polls the platform's events).
    virtual NextFrame Begin() = 0;
    // After a frame the run goes on from (shows it, waits for the clock).
    virtual void Present() {}
};

class FixedStepSource final : public FrameSource {
public:
    // `dt` real seconds a frame; `paced` waits after each frame until the wall clock has caught
    // up with the engine's real time, so a headless run takes as long as it plays.
    explicit FixedStepSource(float dt, bool paced = false);
    NextFrame Begin() override { return {dt_}; }
    void Present() override;

private:
    float dt_;
    bool paced_;
    std::chrono::steady_clock::time_point wallStart_;
};
