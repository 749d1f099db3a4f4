#pragma once
// The two clocks. Game time is scaled by the time scale and stands still at scale 0; real time
// is unscaled. The platform loop (window) or the headless runner advances them once a frame;
// no component reads the system clock.
#include <cstdint>

namespace eng {

class Time {
public:
    // Scaled game time in seconds since start, and this frame's scaled step.
    static float GameTime() { return gameTime_; }
    static float DeltaTime() { return deltaTime_; }
    // Unscaled real time in seconds since start, and this frame's real step.
    static float RealTime() { return realTime_; }
    static float RealDeltaTime() { return realDelta_; }
    static float TimeScale() { return timeScale_; }
    static void SetTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
    // Frames begun since start (the first frame is 1).
    static uint64_t FrameCount() { return frameCount_; }

    // Engine use: start a frame that lasted `realDelta` seconds of real time.
    static void Advance(float realDelta);
    // Engine and tests: back to the start of time (scale 1, frame 0).
    static void Reset();

private:
    static inline double gameTimeD_ = 0, realTimeD_ = 0;  // accumulate in double, read as float
    static inline float gameTime_ = 0, deltaTime_ = 0, realTime_ = 0, realDelta_ = 0, timeScale_ = 1;
    static inline uint64_t frameCount_ = 0;
};

}  // namespace eng
