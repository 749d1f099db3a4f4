#pragma once
// Runs an engine with no window: a fixed real-time step per frame. Tests, benchmarks and fuzz
// targets drive scenes through it; each step is the engine's one frame function (Engine::Frame),
// the one the game's own runs call too.
#include <functional>

#include "engine/core/Engine.h"

namespace eng {

class HeadlessRunner {
public:
    // `dt`: real seconds per frame. The runner's engine starts with its own clocks at 0.
    explicit HeadlessRunner(float dt = 1.0f / 60.0f);

    Engine& GetEngine() { return engine_; }
    Scene& GetScene() { return engine_.GetScene(); }
    float Dt() const { return dt_; }

    void Step() { engine_.Frame(dt_); }
    void StepFrames(int n);
    // Frames until at least `seconds` of real time have passed since the call.
    void RunFor(float seconds);
    // Frames until `done()` holds (checked after each frame) or `maxSeconds` of real time pass.
    // Returns whether `done()` held.
    bool RunUntil(const std::function<bool()>& done, float maxSeconds);

private:
    Engine engine_;
    float dt_;
};

}  // namespace eng
