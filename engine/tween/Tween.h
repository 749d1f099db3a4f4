#pragma once
// One tween: a value driven from where it stands when the tween starts (after its delay) to an
// end value over a duration, along an easing curve. Made by the Tweens facade; every setter
// returns the tween for chaining:
//
//     Tweens::Move(tf, {10, 0, 0}, 2.5f).SetEase(Ease::Linear).OnDone(*this, [this] { Arrived(); });
//
// The reference is good within the call that made it; keep a TweenRef across frames.
#include <functional>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Vec.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenBase.h"
#include "engine/tween/TweenHandle.h"

namespace eng {

class Transform;
class Sequence;

// What a tween drives.
enum class TweenKind : uint8_t {
    Move,    // world position of a transform
    MoveX,   // world x of a transform alone
    Scale,   // local scale of a transform
    Shake,   // world position, shaken around where it started
    Float,   // one float through a getter and a setter
    Vector,  // three floats through a getter and a setter
    Call,    // nothing: runs a function when its time is up (a delayed call)
};

class Tween final : public TweenBase {
public:
    // Easing curve (the default is kDefaultEase; shakes run Linear unless told otherwise).
    Tween& SetEase(Ease ease);
    // Seconds of its clock before it starts; the start value is read when the delay is over.
    // Inside a sequence the delay counts from the tween's place in the sequence.
    Tween& SetDelay(float seconds);
    // The given end value becomes an offset: end = start value + given. Ignored by shakes and
    // delayed calls.
    Tween& SetRelative(bool on = true);
    // Run on unscaled real time (goes on while the game is paused). Inside a sequence the
    // sequence's clock rules.
    Tween& SetRealTime(bool on = true);
    // Called once when the tween completes (not when it is killed without completing), if
    // `owner` is still alive then: bind the callback to the object it works on (usually the
    // component that asks, `*this`), so destroying that object cancels it. The tween itself
    // goes on with its target. Replaces an earlier callback.
    Tween& OnDone(Object& owner, std::function<void()> fn);
    // The same for a callback that holds no scene object or component (a counter, a static
    // accessor): nothing guards it, so it must not capture one.
    Tween& OnDoneUnbound(std::function<void()> fn);
    // The object KillTarget finds it by; its destruction stops the tween silently. Transform
    // tweens start with their transform as target, Float and Vector with the object given.
    // A transform tween still stops when its transform goes, whatever the target.
    Tween& SetTarget(Object& target);
    // Ends the tween now. `complete`: jump to the end value and run the callback (a tween still
    // in its delay reads its start value first). Otherwise it stays where it is and no callback
    // runs. Nothing happens once it has ended.
    void Kill(bool complete = false) override;

    TweenKind Kind() const { return kind_; }
    // Seconds it lasts after its delay.
    float Duration() const { return duration_; }
    Ease GetEase() const { return ease_; }
    bool IsRelative() const { return relative_; }
    // Whether it belongs to a sequence (which then drives it).
    bool InSequence() const { return owner_ != nullptr; }
    // Whether its delay is over and the start value was read.
    bool Started() const { return started_; }
    // Seconds into its sequence where it was placed (0 outside one); its delay comes on top.
    float AtTime() const { return atTime_; }

private:
    friend class TweenSystem;
    friend class Sequence;
    friend class Tweens;
    template <class>
    friend class TweenPool;

    Tween() = default;
    void Tick(double dt) override;
    void OnEnded() override;
    bool Owned() const override { return owner_ != nullptr; }
    void Clear() override;

    // Moves to `t` seconds after the tween's scheduled start (its delay included): starts it,
    // applies the value, completes it. Returns whether it still runs.
    bool GoTo(double t);
    void Begin();
    // Writes the value for eased progress `p`; p == 1 writes the end value exactly.
    void Apply(float p);
    void Complete();
    bool DrivenLost() const;
    Vec3 ShakeOffset(float p) const;

    TweenKind kind_ = TweenKind::Call;
    Ease ease_ = kDefaultEase;
    bool relative_ = false;
    bool started_ = false;
    bool snapping_ = false;
    float duration_ = 0;
    Vec3 given_;  // end value, or offset when relative
    Vec3 from_;
    Vec3 to_;
    Ref<Transform> transform_;
    std::function<float()> getFloat_;
    std::function<void(float)> setFloat_;
    std::function<Vec3()> getVector_;
    std::function<void(Vec3)> setVector_;
    std::function<void()> call_;
    std::vector<Vec3> shakePoints_;  // offsets of the vibrations, last one zero
    Sequence* owner_ = nullptr;
    float atTime_ = 0;  // place in the owning sequence, seconds
};

using TweenRef = TweenHandle<Tween>;

}  // namespace eng
