#pragma once
// Frames of a window: its events before each frame (a close request stops the run), the screen
// size it reports, the frame's length from the wall clock (which the run driver turns into the
// game's fixed steps) or a fixed step when offscreen, and the swap of its buffers after the frame. On the wall clock, frames follow a FramePacer: no
// faster than the screen refreshes, a few a second while the game is paused (time scale 0) or
// the window is minimised or hidden, sleeping before each frame but the first; an event ends an
// idle wait early.
#include <chrono>
#include <optional>

#include "app/FramePacer.h"
#include "app/FrameSource.h"
#include "engine/platform/WallClock.h"

namespace eng {
class GlRenderer;
class Window;
}  // namespace eng

class WindowFrameSource final : public FrameSource {
public:
    // `fixedStep`: seconds a frame whatever the wall clock says (offscreen runs); without it the
    // wall clock times each frame. With `renderer`, a frame it did not draw (nothing changed) is
    // not swapped either, and the window's requests to draw again are passed on to it. The
    // window and the renderer must outlive the source.
    WindowFrameSource(eng::Window& window, std::optional<float> fixedStep, eng::GlRenderer* renderer = nullptr);
    NextFrame Begin() override;
    void Present() override;

private:
    using Clock = std::chrono::steady_clock;
    // Waits until the next frame is due.
    void WaitForNextFrame();

    eng::Window& window_;
    std::optional<float> fixedStep_;
    eng::GlRenderer* renderer_;
    eng::WallClock wallClock_;
    FramePacer pacer_;
    bool begun_ = false;
};
