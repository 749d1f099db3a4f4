/*
 * Builds tweens by filling in pooled records that the current engine's TweenSystem hands out. Make
 * takes the record and sets its duration, OnTransform adds the transform as both subject and
 * target, and the public starters then write the end value or the callbacks that their kind needs.
 * Nothing moves here: the returned record is already running, and TweenSystem::Update ticks it
 * from the next frame on, so a caller can still chain settings onto it.
 */
#include "engine/tween/Tweens.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <utility>

#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenSystem.h"

namespace eng {

namespace {

constexpr float kTwoPi = 6.28318530717958647692f;

// Uniform on the unit sphere. Two draws.
Vec3 RandomDirection() {
    const float z = Random::Range(-1.0f, 1.0f);
    const float phi = Random::Range(0.0f, kTwoPi);
    // Uniform z is enough for even coverage because a sphere's area between two heights depends
    // only on their difference. For z = 0.6 the circle's radius is 0.8. The max keeps rounding
    // from handing sqrt a negative number.
    const float r = std::sqrt(std::max(0.0f, 1 - z * z));
    return {r * std::cos(phi), r * std::sin(phi), z};
}

// Uniform within `degrees` of the unit vector `axis`. Two draws.
Vec3 RandomDirectionNear(Vec3 axis, float degrees) {
    if (degrees >= 180) return RandomDirection();
    // Drawing the cosine evenly spreads directions evenly over the cone's cap. 90 degrees gives
    // cosMax near 0, a half sphere; 0 degrees gives 1, which leaves just the axis.
    const float cosMax = std::cos(std::max(0.0f, degrees) * kDegToRad);
    const float cosT = Random::Range(cosMax, 1.0f);
    const float phi = Random::Range(0.0f, kTwoPi);
    const float sinT = std::sqrt(std::max(0.0f, 1 - cosT * cosT));
    // Any two axes square to `axis` and to each other.
    const Vec3 helper = std::fabs(axis.x) < 0.9f ? kVec3Right : kVec3Up;
    // The helper must not be nearly parallel to `axis`, or the cross product shrinks towards zero
    // and has no direction to normalize. v needs no normalizing, being the product of two
    // perpendicular unit vectors.
    const Vec3 u = axis.Cross(helper).Normalized();
    const Vec3 v = axis.Cross(u);
    return axis * cosT + (u * std::cos(phi) + v * std::sin(phi)) * sinT;
}

}  // namespace

Tween& Tweens::Make(TweenKind kind, float duration) {
    assert(duration >= 0 && "negative tween duration");
    Tween& t = TweenSystem::Current().NewTween(kind);
    // Where asserts are compiled out, a negative duration becomes 0 here.
    t.duration_ = std::max(0.0f, duration);
    return t;
}

Tween& Tweens::OnTransform(TweenKind kind, Transform& transform, float duration) {
    Tween& t = Make(kind, duration);
    t.transform_ = Ref<Transform>(transform);
    // KillTarget compares against this target, so it has to be given the transform itself.
    t.target_ = RefBase(&transform);
    t.hasTarget_ = true;
    return t;
}

Tween& Tweens::Move(Transform& transform, Vec3 to, float duration) {
    Tween& t = OnTransform(TweenKind::Move, transform, duration);
    t.given_ = to;
    return t;
}

Tween& Tweens::MoveX(Transform& transform, float x, float duration) {
    Tween& t = OnTransform(TweenKind::MoveX, transform, duration);
    t.given_ = {x, 0, 0};
    return t;
}

Tween& Tweens::Scale(Transform& transform, Vec3 to, float duration) {
    Tween& t = OnTransform(TweenKind::Scale, transform, duration);
    t.given_ = to;
    return t;
}

Tween& Tweens::ShakePosition(Transform& transform, float duration, float strength, int vibrato, float randomness,
                             bool snapping, bool fadeOut) {
    Tween& t = OnTransform(TweenKind::Shake, transform, duration);
    t.snapping_ = snapping;
    // One point per vibration, then back to the start. Each swing heads back across the start,
    // turned away from straight back by up to `randomness`.
    const int swings = std::max(1, vibrato);
    // Room for the swings and the closing zero point.
    t.shakePoints_.reserve(static_cast<size_t>(swings) + 1);
    Vec3 dir = RandomDirection();
    for (int i = 0; i < swings; ++i) {
        if (i > 0) dir = RandomDirectionNear(-dir, randomness);
        // With strength 2 and vibrato 4 the fading amplitudes are 2, 1.5, 1 and 0.5. The first
        // swing has full strength either way.
        const float amplitude = fadeOut ? strength * (1 - static_cast<float>(i) / static_cast<float>(swings)) : strength;
        t.shakePoints_.push_back(dir * amplitude);
    }
    t.shakePoints_.push_back({});
    return t;
}

Tween& Tweens::Float(Object& target, std::function<float()> getter, std::function<void(float)> setter, float to,
                     float duration) {
    assert(getter && setter && "a float tween needs a getter and a setter");
    // The getter is only stored, not called, so the start value is not read at this point.
    Tween& t = Make(TweenKind::Float, duration);
    t.getFloat_ = std::move(getter);
    t.setFloat_ = std::move(setter);
    t.given_ = {to, 0, 0};
    t.SetTarget(target);
    return t;
}

Tween& Tweens::Vector(Object& target, std::function<Vec3()> getter, std::function<void(Vec3)> setter, Vec3 to,
                      float duration) {
    assert(getter && setter && "a vector tween needs a getter and a setter");
    Tween& t = Make(TweenKind::Vector, duration);
    t.getVector_ = std::move(getter);
    t.setVector_ = std::move(setter);
    t.given_ = to;
    t.SetTarget(target);
    return t;
}

Tween& Tweens::DelayedCall(Object& owner, float delay, std::function<void()> fn) {
    // Bound through its target: a tween whose target is gone ends without calling.
    return DelayedCallUnbound(delay, std::move(fn)).SetTarget(owner);
}

Tween& Tweens::DelayedCallUnbound(float delay, std::function<void()> fn) {
    // The delay is kept as the tween's duration, so the call comes at its end. Even a delay of 0
    // waits for the next frame, as Update skips records born in the current one.
    Tween& t = Make(TweenKind::Call, delay);
    t.call_ = std::move(fn);
    t.realTime_ = true;
    return t;
}

Sequence& Tweens::NewSequence() { return TweenSystem::Current().NewSequence(); }

void Tweens::KillTarget(Object& target, bool complete) {
    // Find, unlike TweenSystem::Current, does not make the service: with none there is nothing to
    // kill.
    if (TweenSystem* s = Engine::Current().Find<TweenSystem>()) s->KillTarget(target, complete);
}

void Tweens::KillAll() {
    if (TweenSystem* s = Engine::Current().Find<TweenSystem>()) s->KillAll();
}

}  // namespace eng
