#pragma once
// The one frame loop of every run that shows frames: the duel (headless, in a window, in a
// page) and the editor's window. A frame: the source says how long it lasted, whether the user
// asked to close the window, or why the run ends; the run answers a close request; the frame
// runs as steps (the run's fixed steps its wall clock has passed, or one step of the frame's
// own length); a check after the frame; then the source shows it.
//
//   FrameLoop loop(step);
//   while (loop.RunFrame(source, work)) {}   // a browser: one RunFrame per frame callback
#include <cstdint>

#include "app/FrameSource.h"
#include "app/StepClock.h"

// What a run does in the loop's frames.
class FrameWork {
public:
    virtual ~FrameWork() = default;
    // One step of `delta` seconds; `last` is the frame's last step (the one drawn). A reason
    // stops the run right after it.
    virtual const char* Step(float delta, bool last) = 0;
    // Between the steps of a frame and after a frame was shown: a reason stops the run there.
    virtual const char* CheckStop() { return nullptr; }
    // The user asked to close the window: true lets it close (the run stops, "window closed");
    // false keeps it open and the frame runs (the run asks the user first).
    virtual bool AnswerClose() { return true; }
    // After a frame's steps, before it is shown: a reason stops the run with the frame unshown
    // (a screenshot read it back).
    virtual const char* AfterFrame() { return nullptr; }
};

class FrameLoop {
public:
    // `step`: seconds of the run's fixed step, taken from sources on the wall clock.
    explicit FrameLoop(double step) : steps_(step) {}

    // One frame from the source. False once the run has stopped, now or before.
    bool RunFrame(FrameSource& source, FrameWork& work);
    // Frames that ran at least one step and were shown (a source on the wall clock may run
    // none or several steps a frame).
    uint64_t FramesShown() const { return framesShown_; }
    // Why the run stopped, or null while it goes on.
    const char* StopReason() const { return stop_; }

private:
    StepClock steps_;
    uint64_t framesShown_ = 0;
    const char* stop_ = nullptr;
};
