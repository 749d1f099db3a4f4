#include "app/StepClock.h"

#include <cmath>

namespace {
// A step is taken when at least this much of it has passed: a frame that comes a little early
// (a 60 Hz screen's jitter around the 1/60 s step) still takes its step instead of taking none
// now and two the next time.
constexpr double kEarly = 0.25;
}  // namespace

StepClock::StepClock(double step) : step_(step > 0 ? step : 1.0 / 60), banked_(step_) {}

int StepClock::Take(double elapsed) {
    if (elapsed > 0) banked_ += elapsed;
    const double due = std::floor(banked_ / step_ + kEarly);
    if (due <= 0) return 0;
    if (due > kMostSteps) {
        banked_ = 0;
        return kMostSteps;
    }
    banked_ -= due * step_;
    return static_cast<int>(due);
}
