#include "engine/tween/TweenBase.h"

#include <utility>

namespace eng {

void TweenBase::Clear() {
    state_ = State::Free;
    realTime_ = false;
    hasTarget_ = false;
    delay_ = 0;
    elapsed_ = 0;
    birthFrame_ = 0;
    target_.Reset();
    onDone_ = nullptr;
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
    if (done) done();
}

}  // namespace eng
