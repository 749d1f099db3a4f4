/*
 * Turns one frame of the source into steps of the work and shows the result; the first stop reason
 * stays in stop_, so later calls return false at once.
 */
#include "app/FrameLoop.h"

bool FrameLoop::RunFrame(FrameSource& source, FrameWork& work) {
    if (stop_) return false;
    const NextFrame next = source.Begin();
    if (next.stop) {
        stop_ = next.stop;
        return false;
    }
    if (next.closeRequested && work.AnswerClose()) {
        stop_ = "window closed";
        return false;
    }
    const int steps = next.wallClock ? steps_.Take(next.realDelta) : 1;
    const float delta = next.wallClock ? static_cast<float>(steps_.Step()) : next.realDelta;
    for (int i = 1; i <= steps; ++i) {
        if ((stop_ = work.Step(delta, i == steps))) return false;
        // The stop conditions hold at the step they are met, as in a headless run.
        if (i < steps && (stop_ = work.CheckStop())) return false;
    }
    if (steps == 0) return true;
    if ((stop_ = work.AfterFrame())) return false;
    source.Present();
    ++framesShown_;
    // The last step's check waits until here, so the frame that ends the run is still shown and
    // counted.
    stop_ = work.CheckStop();
    return !stop_;
}
