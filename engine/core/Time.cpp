/*
 * Sums each clock in double and derives the float readings from the sums. Advance is the per-frame
 * step, while RenewGameOrigin and Reset change the origin or the sums and refresh the affected
 * floats themselves.
 */
#include "engine/core/Time.h"

#include "engine/core/Engine.h"

namespace eng {

namespace {

Time::Clocks& Now() { return EnginePart<&Engine::Clocks>("the clocks"); }

}  // namespace

float Time::GameTime() { return Now().gameTime; }
float Time::DeltaTime() { return Now().deltaTime; }
float Time::RealTime() { return Now().realTime; }
float Time::RealDeltaTime() { return Now().realDelta; }
float Time::TimeScale() { return Now().timeScale; }
void Time::SetTimeScale(float scale) { Now().timeScale = scale < 0 ? 0 : scale; }
uint64_t Time::FrameCount() { return Now().frameCount; }
double Time::GameSeconds() { return Now().game; }
double Time::RealSeconds() { return Now().real; }
double Time::GameOrigin() { return Now().origin; }

// The float reading is zeroed together with the origin, so it is right before the next Advance. At
// game 5000 and origin 0 the origin moves; a second call at once returns false.
bool Time::RenewGameOrigin() {
    Clocks& c = Now();
    if (c.game - c.origin < kOriginSpan) return false;
    c.origin = c.game;
    c.gameTime = 0;
    return true;
}

void Time::Advance(float realDelta) {
    Clocks& c = Now();
    // A negative step counts as 0, so neither clock runs backwards, yet the frame is still
    // counted.
    if (realDelta < 0) realDelta = 0;
    c.realDelta = realDelta;
    c.deltaTime = realDelta * c.timeScale;
    c.real += realDelta;
    c.game += c.deltaTime;
    c.realTime = static_cast<float>(c.real);
    c.gameTime = static_cast<float>(c.game - c.origin);
    ++c.frameCount;
}

void Time::Reset(double start) {
    Clocks& c = Now();
    c = Clocks{};
    c.game = c.real = start;
    c.gameTime = c.realTime = static_cast<float>(start);
}

}  // namespace eng
