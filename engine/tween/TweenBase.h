#pragma once
// What tweens and sequences share: the run state, the clock they follow, the start delay, the
// target whose life bounds theirs, and the completion callback. The records live in the tween
// system's pools and are reused; nothing outside the tween system makes or frees one.
#include <cstdint>
#include <functional>

#include "engine/core/Ref.h"

namespace eng {

class TweenSystem;

class TweenBase {
public:
    TweenBase(const TweenBase&) = delete;
    TweenBase& operator=(const TweenBase&) = delete;

    // Running: made and neither completed nor killed (a tween still in its delay is running).
    bool IsActive() const { return state_ == State::Running; }
    // The object whose destruction stops this one silently, or null (none, or already gone).
    Object* Target() const { return target_.GetObject(); }
    bool HasTarget() const { return hasTarget_; }
    // Start delay in seconds of this one's clock.
    float Delay() const { return delay_; }
    // Whether it runs on unscaled real time (it runs on scaled game time otherwise).
    bool IsRealTime() const { return realTime_; }

    // Handle support: changes every time the record ends or is reused.
    uint32_t Generation() const { return generation_; }
    uint64_t SystemSerial() const { return serial_; }

protected:
    friend class TweenSystem;
    friend class Sequence;
    enum class State : uint8_t { Free, Running, Ended };

    TweenBase() = default;
    virtual ~TweenBase() = default;

    // One frame of `dt` seconds of this one's clock (top level only).
    virtual void Tick(double dt) = 0;
    // Ends without a callback and without touching the value.
    virtual void Stop() = 0;
    // Back to a blank record before reuse; keeps buffer capacity.
    virtual void Clear();

    bool TargetLost() const { return hasTarget_ && !target_.Alive(); }
    // Marks the record ended and bumps the generation (handles read empty from here on).
    void MarkEnded();
    // Ends, then runs the completion callback (moved out first, so it may start new tweens).
    void FinishWithCallback();

    TweenSystem* system_ = nullptr;
    uint64_t serial_ = 0;
    uint32_t generation_ = 1;
    State state_ = State::Free;
    bool realTime_ = false;
    bool hasTarget_ = false;
    float delay_ = 0;
    double elapsed_ = 0;        // seconds of its clock since it was made, delay included
    uint64_t birthFrame_ = 0;   // frame it was made in; it first ticks the frame after
    RefBase target_;
    std::function<void()> onDone_;
};

}  // namespace eng
