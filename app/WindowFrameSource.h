#pragma once
// Frames of a window: its events before each frame (a close request is passed on to the run),
// the frame's length from the wall clock or a fixed step when offscreen, and the swap of its
// buffers after the frame. What differs between the game's window and the editor's is said by
// WindowFramesDef: how the wall clock's time is stepped, how the frames are paced, and who
// sizes the engine's screen. Paced frames follow a FramePacer: no faster than the screen
// refreshes, a few a second while the window is minimised or hidden (and, for the game, while
// it is paused at time scale 0), sleeping before each frame but the first; an event ends an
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

struct WindowFramesDef {
    // Seconds a frame whatever the wall clock says (offscreen runs, never paced); unset: the
    // wall clock times each frame.
    std::optional<float> fixedStep;
    // A frame this renderer did not draw (nothing changed) is not swapped either, and the
    // window's requests to draw again are passed on to it. Null: every frame is swapped.
    eng::GlRenderer* renderer = nullptr;
    // The wall clock's time goes to the run as the game's fixed steps (the run driver's
    // StepClock). False: as one frame of its own length, at most `longestFrame` seconds (the
    // editor, whose interface answers every frame the screen shows).
    bool fixedSteps = true;
    double longestFrame = 0.1;
    // A paused game (time scale 0) draws at the idle beat. False: the editor, whose interface
    // stays quick while the game in its scene view is paused.
    bool idleWhilePaused = true;
    // The engine's screen is the whole window's framebuffer. False: the run sizes it (the
    // editor, to its scene view).
    bool screenIsWindow = true;
};

class WindowFrameSource final : public FrameSource {
public:
    // The window and the renderer must outlive the source.
    WindowFrameSource(eng::Window& window, const WindowFramesDef& def);
    NextFrame Begin() override;
    void Present() override;

private:
    using Clock = std::chrono::steady_clock;
    // Waits until the next frame is due.
    void WaitForNextFrame();

    eng::Window& window_;
    WindowFramesDef def_;
    eng::WallClock wallClock_;
    FramePacer pacer_;
    bool begun_ = false;
};
