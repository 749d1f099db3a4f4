#pragma once
// Frames of a window: its events before each frame (a close request stops the run), the screen
// size it reports, the frame's length from the wall clock (or a fixed step when offscreen), and
// the swap of its buffers after the frame.
#include <chrono>
#include <optional>

#include "app/FrameSource.h"

namespace eng {
class Window;
}

class WindowFrameSource final : public FrameSource {
public:
    // `fixedStep`: seconds a frame whatever the wall clock says (offscreen runs); without it the
    // wall clock times each frame. The window must outlive the source.
    WindowFrameSource(eng::Window& window, std::optional<float> fixedStep);
    NextFrame Begin() override;
    void Present() override;

private:
    using Clock = std::chrono::steady_clock;
    // The wall clock's length of the frame about to run.
    float WallClockDelta();

    eng::Window& window_;
    std::optional<float> fixedStep_;
    Clock::time_point last_;
};
