#pragma once
// The beat of a window's frames: no faster than the screen refreshes, so a driver whose buffer
// swap returns at once (no vsync, as under a virtual display) does not spin, and a paused or
// unseen game draws a few frames a second only. The beat does not drift: the next frame is due
// one interval after the last one was due, and a frame that ran late starts the beat anew
// instead of bunching the next ones.
#include <chrono>
#include <optional>

class FramePacer {
public:
    using Clock = std::chrono::steady_clock;

    // Frames a second of a paused game or a minimised or hidden window.
    static constexpr double kIdleRate = 10;
    // The refresh taken when the screen does not say.
    static constexpr int kUnknownRefresh = 60;

    // `refreshHz` <= 0: unknown, kUnknownRefresh.
    explicit FramePacer(int refreshHz);

    // The seconds between frames: one refresh, or 1 / kIdleRate when idle.
    double Interval(bool idle) const { return idle ? 1.0 / kIdleRate : 1.0 / refresh_; }
    int Refresh() const { return refresh_; }

    // A frame was shown at `now`: when the next may begin.
    Clock::time_point NextFrame(Clock::time_point now, bool idle);
    // The soonest the next frame may begin when an event cuts an idle wait short: one refresh
    // after the last was shown.
    Clock::time_point EarliestNext() const { return earliest_; }

private:
    int refresh_;
    std::optional<Clock::time_point> due_;
    Clock::time_point earliest_;
};
