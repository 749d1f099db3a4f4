/*
 * Advances the runner's engine by whole fixed steps until a frame count, a time or a condition is
 * reached.
 */
#include "engine/core/HeadlessRunner.h"

#include "engine/core/Time.h"

namespace eng {

HeadlessRunner::HeadlessRunner(float dt) : dt_(dt) {}

void HeadlessRunner::StepFrames(int n) {
    for (int i = 0; i < n; ++i) Step();
}

void HeadlessRunner::RunFor(float seconds) {
    // The slack of a thousandth of a step keeps rounding from costing an extra frame: one second
    // at dt 0.25 ends at 0.99975, after 4 frames.
    double end = Time::RealSeconds() + seconds - dt_ * 0.001;
    while (Time::RealSeconds() < end) Step();
}

bool HeadlessRunner::RunUntil(const std::function<bool()>& done, float maxSeconds) {
    double end = Time::RealSeconds() + maxSeconds;
    while (Time::RealSeconds() < end) {
        Step();
        if (done()) return true;
    }
    return false;
}

}  // namespace eng
