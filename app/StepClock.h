#pragma once
// The game's steps from the wall clock. A window or a page draws as often as its screen
// refreshes (10, 60, 144 times a second...), while the game always advances in steps of one
// fixed length, the headless run's: each drawn frame runs as many steps as the wall clock has
// passed since the last, so a seed and a timed input play the same match at every display rate.
// What is left of a step waits for the next frame; a frame that would need more than kMostSteps
// (a stall of the page, a drag of the window) runs kMostSteps and lets the rest go, so the game
// slows down instead of jumping. The first frame takes a step at once, so a picture is up
// before the clock has run.
class StepClock {
public:
    static constexpr int kMostSteps = 8;

    // `step` seconds a step (> 0).
    explicit StepClock(double step);

    // The steps due after `elapsed` more seconds of wall clock (0 when less than a step has
    // passed: that frame shows nothing new).
    int Take(double elapsed);
    // Drops what was left of a step (the game was held; the time away does not count).
    void Restart() { banked_ = 0; }
    double Step() const { return step_; }

private:
    double step_;
    double banked_;  // wall-clock seconds not yet stepped (slightly negative: a step taken early)
};
