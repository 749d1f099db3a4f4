#include "app/WindowFrameSource.h"

#ifdef DUEL_HAS_WINDOW

#include <algorithm>
#include <thread>

#include "engine/core/Time.h"
#include "engine/platform/GlRenderer.h"
#include "engine/platform/Window.h"

WindowFrameSource::WindowFrameSource(eng::Window& window, std::optional<float> fixedStep, eng::GlRenderer* renderer)
    : window_(window), fixedStep_(fixedStep), renderer_(renderer), pacer_(window.RefreshRate()) {}

NextFrame WindowFrameSource::Begin() {
    // The wait comes before a frame rather than after the last one: the first frame shows at
    // once, and a run that stops after a frame does not sleep first.
    if (!fixedStep_ && begun_) WaitForNextFrame();
    begun_ = true;
    window_.PollEvents();
    if (window_.CloseRequested()) return {0, "window closed"};
    if (window_.TakeRedrawRequest() && renderer_) renderer_->RequestRedraw();
    window_.UpdateScreenSize();
    if (fixedStep_) return {*fixedStep_};
    return {static_cast<float>(wallClock_.Lap()), nullptr, true};
}

void WindowFrameSource::Present() {
    if (!renderer_ || renderer_->DrewLastFrame()) window_.SwapBuffers();
}

void WindowFrameSource::WaitForNextFrame() {
    const bool idle = eng::Time::TimeScale() == 0 || window_.Unseen();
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
