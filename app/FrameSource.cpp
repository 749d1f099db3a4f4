/*
 * Holds a paced run to the wall clock: Present sleeps until the start plus the engine's real
 * seconds have passed.
 */
#include "app/FrameSource.h"

#include <thread>

#include "engine/core/Time.h"

FixedStepSource::FixedStepSource(float dt, bool paced)
    : dt_(dt), paced_(paced), wallStart_(std::chrono::steady_clock::now()) {}

void FixedStepSource::Present() {
    if (paced_) std::this_thread::sleep_until(wallStart_ + std::chrono::duration<double>(eng::Time::RealSeconds()));
}
