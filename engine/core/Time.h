#pragma once
// The two clocks. Game time is scaled by the time scale and stands still at scale 0; real time
// is unscaled. The engine's frame (Engine::Frame) advances them once a frame, whatever loop calls
// it; no component reads the system clock. Each engine owns its clocks (a new engine starts at 0);
// these calls read the current engine's.
//
// Both clocks are summed in double. The float readings below are what components store and
// compare (cool-downs, delays), so game time is read from an origin that a game may move to
// the start of a match once the clock has run long: a float near 8e6 s cannot tell two frames
// apart, one near 0 can, and so a match plays the same whenever it begins.
#include <cstdint>

namespace eng {

class Time {
public:
    // Game time is read from its origin again once it has run this long (seconds); below it a
    // float still resolves a millisecond.
    static constexpr double kOriginSpan = 4096;

    // Scaled game seconds since the origin of game time (the start, until RenewGameOrigin moves
    // it), and this frame's scaled step.
    static float GameTime();
    static float DeltaTime();
    // Unscaled real seconds since start, and this frame's real step.
    static float RealTime();
    static float RealDeltaTime();
    static float TimeScale();
    static void SetTimeScale(float scale);
    // Frames begun since start (the first frame is 1).
    static uint64_t FrameCount();

    // Both clocks since start at full precision: for totals, stop conditions and records.
    static double GameSeconds();
    static double RealSeconds();
    // Where GameTime() counts from, in game seconds since start.
    static double GameOrigin();
    // Moves the origin of game time to now when GameTime() has passed kOriginSpan; returns
    // whether it moved. Call it where no stored game time of the old origin is still waiting
    // (a match start, which sets every cool-down afresh).
    static bool RenewGameOrigin();

    // Engine use: start a frame that lasted `realDelta` seconds of real time.
    static void Advance(float realDelta);
    // Back to the start of time (scale 1, frame 0), with both clocks reading `start` seconds
    // (tests start a clock late to see a long run).
    static void Reset(double start = 0);

    // One engine's clocks.
    struct Clocks {
        double game = 0, real = 0, origin = 0;
        float gameTime = 0, deltaTime = 0, realTime = 0, realDelta = 0, timeScale = 1;
        uint64_t frameCount = 0;
    };
};

}  // namespace eng
