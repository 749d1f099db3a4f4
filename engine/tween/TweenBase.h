#pragma once
// What tweens and sequences share: the run state, the clock they follow, the start delay, the
// target whose life bounds theirs, and the completion callback with the object it is bound to. The records live in the tween
// system's pools and are reused; nothing outside the tween system makes or frees one.
#include <cstdint>
#include <functional>

#include "engine/core/Ref.h"

namespace eng {

class TweenSystem;

// Slack when comparing tween times: a clock that sums frame steps lands a hair off the exact
// end, and a tween must not need one more frame for that.
inline constexpr double kTweenTimeTolerance = 1e-5;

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
    // Whether the completion callback is bound to an object (see Tween::OnDone).
    bool CallbackBound() const { return callbackBound_; }

    // Ends it now; see Tween::Kill and Sequence::Kill.
    virtual void Kill(bool complete = false) = 0;

    // Handle support: changes every time the record ends or is reused.
    uint32_t Generation() const { return generation_; }
    uint64_t SystemSerial() const { return serial_; }

protected:
    friend class TweenSystem;
    friend class Sequence;
    enum class State : uint8_t { Free, Running, Ended };

    TweenBase() = default;
    virtual ~TweenBase() = default;

    // One frame of `dt` seconds of its clock (top level only).
    virtual void Tick(double dt) = 0;
    // Called once when it ends, completed or killed: hands records back to the system.
    virtual void OnEnded() = 0;
    // Whether a sequence drives it (then the system leaves it alone).
    virtual bool Owned() const { return false; }
    // KillTarget for what is inside (sequences).
    virtual void KillChildrenOf(const Object&, bool) {}
    // Back to a blank record before reuse; keeps buffer capacity.
    virtual void Clear();

    bool TargetLost() const { return hasTarget_ && !target_.Alive(); }
    // Ends without a callback: marks the record ended and bumps the generation, so handles
    // read empty from here on.
    void MarkEnded();
    // Ends, then runs the completion callback (moved out first, so it may start new tweens).
    void FinishWithCallback();
    // Stores the completion callback: bound to `owner` (skipped once it is gone) or, with null,
    // unbound.
    void SetCallback(Object* owner, std::function<void()> fn);
    // Whether a callback may run now: it is unbound, or its owner is alive.
    bool CallbackOwnerAlive() const { return !callbackBound_ || callbackOwner_.Alive(); }

    TweenSystem* system_ = nullptr;
    uint64_t serial_ = 0;
    uint32_t generation_ = 1;
    State state_ = State::Free;
    bool realTime_ = false;
    bool hasTarget_ = false;
    bool callbackBound_ = false;
    float delay_ = 0;
    double elapsed_ = 0;        // seconds of its clock since it was made, delay included
    uint64_t birthFrame_ = 0;   // frame it was made in; it first ticks the frame after
    RefBase target_;
    RefBase callbackOwner_;  // what the callback works on, when bound
    std::function<void()> onDone_;
};

}  // namespace eng
