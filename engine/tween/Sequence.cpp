#include "engine/tween/Sequence.h"

#include <algorithm>
#include <cassert>
#include <limits>
#include <utility>

#include "engine/tween/Tween.h"
#include "engine/tween/TweenSystem.h"

namespace eng {

namespace {

// Far past the end of any tween: moves a tween straight to its end.
constexpr double kForever = std::numeric_limits<double>::max();

double StartOf(const Tween& t) { return static_cast<double>(t.AtTime()) + t.Delay(); }

}  // namespace

Sequence& Sequence::Insert(float atTime, Tween& tween) {
    assert(IsActive() && Building() && "tweens go into a sequence before its first frame");
    assert(tween.IsActive() && !tween.owner_ && !tween.started_ && tween.elapsed_ == 0 &&
           "only a fresh tween goes into a sequence");
    assert(atTime >= 0 && "negative place in a sequence");
    tween.owner_ = this;
    tween.atTime_ = atTime;
    children_.push_back(&tween);
    duration_ = std::max(duration_, atTime + tween.Delay() + tween.Duration());
    if (!hasTarget_ && tween.hasTarget_) {
        target_ = tween.target_;
        hasTarget_ = true;
    }
    return *this;
}

Sequence& Sequence::Append(Tween& tween) { return Insert(duration_, tween); }

Sequence& Sequence::AppendInterval(float seconds) {
    assert(seconds >= 0 && "negative interval");
    duration_ += seconds;
    return *this;
}

Sequence& Sequence::OnDone(Object& owner, std::function<void()> fn) {
    SetCallback(&owner, std::move(fn));
    return *this;
}

Sequence& Sequence::OnDoneUnbound(std::function<void()> fn) {
    SetCallback(nullptr, std::move(fn));
    return *this;
}

Sequence& Sequence::SetTarget(Object& target) {
    target_ = RefBase(&target);
    hasTarget_ = true;
    return *this;
}

Sequence& Sequence::SetDelay(float seconds) {
    assert(seconds >= 0 && "negative sequence delay");
    delay_ = seconds;
    return *this;
}

Sequence& Sequence::SetRealTime(bool on) {
    realTime_ = on;
    return *this;
}

void Sequence::Finalize() {
    ticked_ = true;
    // A tween's delay may have been set after it went in: sort by where each one really
    // starts (insertion sort, stable and without allocating), and take the full length again.
    for (size_t i = 1; i < children_.size(); ++i) {
        Tween* t = children_[i];
        size_t j = i;
        for (; j > 0 && StartOf(*children_[j - 1]) > StartOf(*t); --j) children_[j] = children_[j - 1];
        children_[j] = t;
    }
    for (const Tween* t : children_)
        duration_ = std::max(duration_, static_cast<float>(StartOf(*t) + t->Duration()));
}

void Sequence::Tick(double dt) {
    if (!ticked_) Finalize();
    if (TargetLost()) {
        MarkEnded();
        return;
    }
    elapsed_ += dt;
    if (!started_) {
        if (elapsed_ + kTweenTimeTolerance < delay_) return;
        started_ = true;
    }
    const double t = elapsed_ - delay_;
    const bool ending = t + kTweenTimeTolerance >= duration_;
    // Timeline order: a tween that ends this frame writes its end value before the next one
    // on the same value reads its start.
    for (Tween* child : children_) {
        if (!child->IsActive()) continue;
        if (child->TargetLost() || child->DrivenLost()) {
            child->MarkEnded();
            continue;
        }
        child->GoTo(ending ? kForever : t - child->atTime_);
        if (!IsActive()) return;  // a callback killed the sequence
    }
    if (ending) FinishWithCallback();
}

void Sequence::Kill(bool complete) {
    if (!IsActive()) return;
    if (!complete || TargetLost()) {
        MarkEnded();
        return;
    }
    if (!ticked_) Finalize();
    for (Tween* child : children_) {
        child->Kill(true);
        if (!IsActive()) return;
    }
    FinishWithCallback();
}

void Sequence::KillChildrenOf(const Object& target, bool complete) {
    for (Tween* child : children_) {
        if (child->IsActive() && child->Target() == &target) child->Kill(complete);
        if (!IsActive()) return;
    }
}

void Sequence::OnEnded() {
    for (Tween* child : children_) child->MarkEnded();
    for (Tween* child : children_) system_->Retire(*child);
    system_->Retire(*this);
}

void Sequence::Clear() {
    TweenBase::Clear();
    children_.clear();  // keeps its capacity for the next sequence
    duration_ = 0;
    ticked_ = started_ = false;
}

}  // namespace eng
