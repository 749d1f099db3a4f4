#include "app/WindowFrameSource.h"

#ifdef DUEL_HAS_WINDOW

#include <algorithm>
#include <thread>

#include "engine/platform/Window.h"

namespace {
// A frame longer than this (a drag of the window, a breakpoint) counts as this long, so the
// game does not jump.
constexpr double kLongestFrame = 0.1;
// Without a working vsync the loop would spin; frames come no faster than this.
constexpr double kShortestFrame = 1.0 / 240.0;
}  // namespace

WindowFrameSource::WindowFrameSource(eng::Window& window, std::optional<float> fixedStep)
    : window_(window), fixedStep_(fixedStep), last_(Clock::now()) {}

NextFrame WindowFrameSource::Begin() {
    window_.PollEvents();
    if (window_.CloseRequested()) return {0, "window closed"};
    window_.UpdateScreenSize();
    return {fixedStep_ ? *fixedStep_ : WallClockDelta()};
}

float WindowFrameSource::WallClockDelta() {
    auto now = Clock::now();
    double elapsed = std::chrono::duration<double>(now - last_).count();
    if (elapsed < kShortestFrame) {
        std::this_thread::sleep_for(std::chrono::duration<double>(kShortestFrame - elapsed));
        now = Clock::now();
        elapsed = std::chrono::duration<double>(now - last_).count();
    }
    last_ = now;
    return static_cast<float>(std::min(elapsed, kLongestFrame));
}

void WindowFrameSource::Present() { window_.SwapBuffers(); }

#endif
