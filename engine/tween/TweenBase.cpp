/*
 * Keeps the run state and completion callback that tweens and sequences share. MarkEnded acts only
 * on a running record, so OnEnded runs once per use, and FinishWithCallback goes through it before
 * calling out.
 */
#include "engine/tween/TweenBase.h"

#include <utility>

namespace eng {

// generation_ is left alone, so handles from an earlier use do not match the next one.
void TweenBase::Clear() {
    state_ = State::Free;
    realTime_ = false;
    hasTarget_ = false;
    delay_ = 0;
    elapsed_ = 0;
    birthFrame_ = 0;
    target_.Reset();
    callbackBound_ = false;
    callbackOwner_.Reset();
    onDone_ = nullptr;
}

void TweenBase::SetCallback(Object* owner, std::function<void()> fn) {
    callbackBound_ = owner != nullptr;
    callbackOwner_ = RefBase(owner);
    onDone_ = std::move(fn);
}

void TweenBase::MarkEnded() {
    if (state_ != State::Running) return;
    state_ = State::Ended;
    ++generation_;
    OnEnded();
}

void TweenBase::FinishWithCallback() {
    if (state_ != State::Running) return;
    std::function<void()> done = std::move(onDone_);
    onDone_ = nullptr;
    MarkEnded();
    if (done && CallbackOwnerAlive()) done();
}

}  // namespace eng
