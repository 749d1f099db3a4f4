/*
 * Takes one tween from its delay to its end value. Time comes from Tick or from a sequence calling
 * GoTo directly; GoTo runs Begin once to read the start value, Apply while the tween is under way,
 * and Complete when the duration is over. Getters and setters are outside code that may kill the
 * tween, so IsActive is tested again after they run.
 */
#include "engine/tween/Tween.h"

#include <cassert>
#include <cmath>
#include <utility>

#include "engine/core/Transform.h"
#include "engine/tween/TweenSystem.h"

namespace eng {

namespace {

// The end value exactly at p == 1: a chain that reads its start from the last end must not
// gather rounding.
float Lerp(float a, float b, float p) { return p >= 1 ? b : a + (b - a) * p; }
Vec3 Lerp(Vec3 a, Vec3 b, float p) { return p >= 1 ? b : a + (b - a) * p; }

}  // namespace

Tween& Tween::SetEase(Ease ease) {
    ease_ = ease;
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    assert(seconds >= 0 && "negative tween delay");
    delay_ = seconds;
    return *this;
}

Tween& Tween::SetRelative(bool on) {
    relative_ = on;
    return *this;
}

Tween& Tween::SetRealTime(bool on) {
    realTime_ = on;
    return *this;
}

Tween& Tween::OnDone(Object& owner, std::function<void()> fn) {
    SetCallback(&owner, std::move(fn));
    return *this;
}

Tween& Tween::OnDoneUnbound(std::function<void()> fn) {
    SetCallback(nullptr, std::move(fn));
    return *this;
}

Tween& Tween::SetTarget(Object& target) {
    target_ = RefBase(&target);
    hasTarget_ = true;
    return *this;
}

void Tween::Kill(bool complete) {
    if (!IsActive()) return;
    // Begin and Apply go through the transform, so a completing kill falls back to a plain one
    // when it is gone.
    if (!complete || TargetLost() || DrivenLost()) {
        MarkEnded();
        return;
    }
    if (!started_) Begin();
    if (IsActive()) Complete();
}

void Tween::Tick(double dt) {
    if (TargetLost() || DrivenLost()) {
        MarkEnded();
        return;
    }
    elapsed_ += dt;
    GoTo(elapsed_);
}

bool Tween::GoTo(double t) {
    if (!started_) {
        // With a delay of 0.5, a clock at 0.499995 already starts the tween; the slightly negative
        // run that follows is clamped to progress 0.
        if (t + kTweenTimeTolerance < delay_) return true;
        Begin();
        if (!IsActive()) return false;  // the getter ended it
    }
    const double run = t - delay_;
    // A zero duration completes here on the frame it starts, before the division by duration_
    // below.
    if (run + kTweenTimeTolerance >= duration_) {
        Complete();
        return false;
    }
    Apply(EaseProgress(ease_, static_cast<float>(run / duration_)));
    return IsActive();
}

void Tween::Begin() {
    started_ = true;
    switch (kind_) {
        case TweenKind::Move:
        case TweenKind::Shake: from_ = transform_->Position(); break;
        case TweenKind::MoveX: from_ = {transform_->Position().x, 0, 0}; break;
        case TweenKind::Scale: from_ = transform_->LocalScale(); break;
        case TweenKind::Float: from_ = {getFloat_(), 0, 0}; break;
        case TweenKind::Vector: from_ = getVector_(); break;
        case TweenKind::Call: break;
    }
    // A start x of 1 with a relative 2 ends at 3. The sum is taken once, so later moves by other
    // code do not shift the end.
    to_ = relative_ ? from_ + given_ : given_;
}

void Tween::Apply(float p) {
    switch (kind_) {
        case TweenKind::Move: transform_->SetPosition(Lerp(from_, to_, p)); break;
        case TweenKind::MoveX: {
            // The position is read afresh each time, so y and z written by other code meanwhile
            // are kept.
            Vec3 pos = transform_->Position();
            pos.x = Lerp(from_.x, to_.x, p);
            transform_->SetPosition(pos);
            break;
        }
        case TweenKind::Scale: transform_->SetLocalScale(Lerp(from_, to_, p)); break;
        case TweenKind::Shake: transform_->SetPosition(from_ + ShakeOffset(p)); break;
        case TweenKind::Float: setFloat_(Lerp(from_.x, to_.x, p)); break;
        case TweenKind::Vector: setVector_(Lerp(from_, to_, p)); break;
        case TweenKind::Call: break;
    }
}

void Tween::Complete() {
    Apply(1);
    if (!IsActive()) return;  // the setter ended it
    // Both functions leave the record before MarkEnded hands it back to the system, so neither
    // call runs a function still stored in it.
    std::function<void()> call = std::move(call_);
    call_ = nullptr;
    std::function<void()> done = std::move(onDone_);
    onDone_ = nullptr;
    MarkEnded();
    if (call) call();
    if (done && CallbackOwnerAlive()) done();
}

void Tween::OnEnded() {
    // A sequence hands its tweens back itself, when it ends.
    if (!owner_) system_->Retire(*this);
}

// The kinds driven through functions hold no transform, so only their target can stop them.
bool Tween::DrivenLost() const {
    switch (kind_) {
        case TweenKind::Move:
        case TweenKind::MoveX:
        case TweenKind::Scale:
        case TweenKind::Shake: return !transform_.Alive();
        default: return false;
    }
}

Vec3 Tween::ShakeOffset(float p) const {
    // Straight runs from the start through every vibration point and back to zero, all of the
    // same length in time.
    const size_t segments = shakePoints_.size();
    if (p >= 1 || segments == 0) return {};
    // With three points and p = 0.5, s is 1.5: segment 1, halfway between the first and second
    // points.
    const float s = p * static_cast<float>(segments);
    size_t i = static_cast<size_t>(s);
    // p just under 1 can round up to the full segment count in the product, which would index past
    // the last point.
    if (i >= segments) return {};
    const Vec3 a = i == 0 ? Vec3{} : shakePoints_[i - 1];
    Vec3 offset = Vec3::Lerp(a, shakePoints_[i], s - static_cast<float>(i));
    // The offset is rounded, not the world position: from x = 0.3, an offset of 1.6 gives 2.3.
    if (snapping_) offset = {std::round(offset.x), std::round(offset.y), std::round(offset.z)};
    return offset;
}

void Tween::Clear() {
    TweenBase::Clear();
    kind_ = TweenKind::Call;
    ease_ = kDefaultEase;
    relative_ = started_ = snapping_ = false;
    duration_ = 0;
    given_ = from_ = to_ = {};
    transform_.Reset();
    // Clearing the functions also releases whatever they captured, which a pooled record would
    // otherwise hold until its next use.
    getFloat_ = nullptr;
    setFloat_ = nullptr;
    getVector_ = nullptr;
    setVector_ = nullptr;
    call_ = nullptr;
    shakePoints_.clear();  // keeps its capacity for the next shake
    owner_ = nullptr;
    atTime_ = 0;
}

}  // namespace eng
