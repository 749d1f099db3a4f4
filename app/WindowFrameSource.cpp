#include "app/WindowFrameSource.h"

#ifdef DUEL_HAS_WINDOW

#include <algorithm>
#include <thread>

#include "engine/core/Time.h"
#include "engine/platform/GlRenderer.h"
#include "engine/platform/Window.h"

WindowFrameSource::WindowFrameSource(eng::Window& window, const WindowFramesDef& def)
    : window_(window), def_(def), pacer_(window.RefreshRate()) {}

NextFrame WindowFrameSource::Begin() {
    // The wait comes before a frame rather than after the last one: the first frame shows at
    // once, and a run that stops after a frame does not sleep first.
    if (!def_.fixedStep && begun_) WaitForNextFrame();
    begun_ = true;
    window_.PollEvents();
    NextFrame next;
    if (window_.CloseRequested()) {
        // Taken back here: the run's answer decides whether the window goes.
        window_.KeepOpen();
        next.closeRequested = true;
    }
    if (window_.TakeRedrawRequest() && def_.renderer) def_.renderer->RequestRedraw();
    if (def_.screenIsWindow) window_.UpdateScreenSize();
    if (def_.fixedStep) {
        next.realDelta = *def_.fixedStep;
    } else if (def_.fixedSteps) {
        next.realDelta = static_cast<float>(wallClock_.Lap());
        next.wallClock = true;
    } else {
        next.realDelta = static_cast<float>(std::min(wallClock_.Lap(), def_.longestFrame));
    }
    return next;
}

void WindowFrameSource::Present() {
    if (!def_.renderer || def_.renderer->DrewLastFrame()) window_.SwapBuffers();
}

void WindowFrameSource::WaitForNextFrame() {
    const bool idle = (def_.idleWhilePaused && eng::Time::TimeScale() == 0) || window_.Unseen();
    const Clock::time_point due = pacer_.NextFrame(Clock::now(), idle);
    if (!idle) {
        std::this_thread::sleep_until(due);
        return;
    }
    // A key (the one that resumes the game) should not wait for the idle beat.
    const double wait = std::chrono::duration<double>(due - Clock::now()).count();
    window_.WaitEvents(wait);
    std::this_thread::sleep_until(std::min(due, pacer_.EarliestNext()));
}

#endif
