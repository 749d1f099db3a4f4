#pragma once
// The tween facade: starts tweens on the current engine's tween system. Every call returns the
// new tween (or sequence) for chaining; it starts ticking the frame after it was made.
//
// Other modules add their own targets on top of Float and Vector, e.g. a label's alpha:
//
//     Tweens::Float(label, [&label] { return label.Alpha(); },
//                   [&label](float a) { label.SetAlpha(a); }, 0.0f, 0.5f);
//
// The getter and setter run only while the target is alive, so they may hold a plain
// reference or pointer to it.
#include <functional>

#include "engine/math/Vec.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"

namespace eng {

class Object;
class Transform;

class Tweens {
public:
    Tweens() = delete;

    // World position to `to` over `duration` seconds.
    static Tween& Move(Transform& transform, Vec3 to, float duration);
    // World x alone to `x` (y and z are left as they are each frame).
    static Tween& MoveX(Transform& transform, float x, float duration);
    // Local scale to `to`.
    static Tween& Scale(Transform& transform, Vec3 to, float duration);
    // Shakes the world position around where it stands when the shake starts, and ends exactly
    // there. `strength`: the largest offset, world units. `vibrato`: the number of vibrations
    // over the whole shake (at least 1). `randomness`, degrees: how far each vibration may turn
    // away from straight back across the start (0 swings along one line, 180 or more any way).
    // `snapping` rounds the offset to whole units; `fadeOut` lowers the strength linearly to 0
    // towards the end. Directions come from the engine's random generator, drawn here.
    static Tween& ShakePosition(Transform& transform, float duration, float strength, int vibrato = 10,
                                float randomness = 90, bool snapping = false, bool fadeOut = true);
    // Any float of `target` from its getter's value to `to`.
    static Tween& Float(Object& target, std::function<float()> getter, std::function<void(float)> setter, float to,
                        float duration);
    // Any three-float value of `target` from its getter's value to `to`.
    static Tween& Vector(Object& target, std::function<Vec3()> getter, std::function<void(Vec3)> setter, Vec3 to,
                         float duration);
    // Calls `fn` after `delay` seconds of unscaled real time (SetRealTime(false) for game time),
    // if `owner` (the object `fn` works on) is still alive then: `owner` is its target, so its
    // destruction or KillTarget(owner) drops the call (another SetTarget would unbind it).
    static Tween& DelayedCall(Object& owner, float delay, std::function<void()> fn);
    // The same for a call that holds no scene object or component; it has no target.
    static Tween& DelayedCallUnbound(float delay, std::function<void()> fn);
    // An empty sequence to fill with Insert and Append.
    static Sequence& NewSequence();

    // Kills every tween and sequence whose target is `target`. Without `complete` they stay
    // where they are and no callback runs; with it they jump to their end and call back.
    static void KillTarget(Object& target, bool complete = false);
    // Kills every tween and sequence without completing.
    static void KillAll();

private:
    static Tween& Make(TweenKind kind, float duration);
    static Tween& OnTransform(TweenKind kind, Transform& transform, float duration);
};

}  // namespace eng
