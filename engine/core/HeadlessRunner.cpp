#include "engine/core/HeadlessRunner.h"

#include "engine/core/Application.h"
#include "engine/core/Time.h"

namespace eng {

HeadlessRunner::HeadlessRunner(float dt) : dt_(dt) {
    Time::Reset();
    Application::ResetQuit();
}

void HeadlessRunner::StepFrames(int n) {
    for (int i = 0; i < n; ++i) Step();
}

void HeadlessRunner::RunFor(float seconds) {
    double end = static_cast<double>(Time::RealTime()) + seconds - dt_ * 0.001;
    while (Time::RealTime() < end) Step();
}

bool HeadlessRunner::RunUntil(const std::function<bool()>& done, float maxSeconds) {
    double end = static_cast<double>(Time::RealTime()) + maxSeconds;
    while (Time::RealTime() < end) {
        Step();
        if (done()) return true;
    }
    return false;
}

}  // namespace eng
