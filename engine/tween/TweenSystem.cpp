#include "engine/tween/TweenSystem.h"

#include <algorithm>
#include <cassert>

#include "engine/core/Time.h"

namespace eng {

namespace {

// Serial numbers of the tween systems alive now, so a handle can tell that the memory it points
// into still exists before it looks.
struct LiveSystems {
    std::vector<uint64_t> serials;
    uint64_t next = 1;
};

LiveSystems& Live() {
    static LiveSystems live;
    return live;
}

}  // namespace

bool TweenSystemAlive(uint64_t serial) {
    const auto& s = Live().serials;
    return serial != 0 && std::find(s.begin(), s.end(), serial) != s.end();
}

TweenSystem::TweenSystem(Engine& engine) : serial_(Live().next++) {
    Live().serials.push_back(serial_);
    active_.reserve(256);
    retiredTweens_.reserve(256);
    retiredSequences_.reserve(64);
    engine.AddHook(FramePhase::Tweens, [this] { Update(); });
}

TweenSystem::~TweenSystem() {
    auto& s = Live().serials;
    s.erase(std::remove(s.begin(), s.end(), serial_), s.end());
}

Tween& TweenSystem::NewTween(TweenKind kind) {
    Tween& t = tweens_.Acquire();
    t.kind_ = kind;
    // A shake is a vibration: an easing curve would bunch the swings at one end.
    if (kind == TweenKind::Shake) t.ease_ = Ease::Linear;
    Adopt(t);
    return t;
}

Sequence& TweenSystem::NewSequence() {
    Sequence& s = sequences_.Acquire();
    Adopt(s);
    return s;
}

void TweenSystem::Adopt(TweenBase& item) {
    item.system_ = this;
    item.serial_ = serial_;
    // A handle kept from the record's last use must not see the new one.
    ++item.generation_;
    item.state_ = TweenBase::State::Running;
    item.birthFrame_ = Time::FrameCount();
    active_.push_back(&item);
}

void TweenSystem::KillTarget(const Object& target, bool complete) {
    // Only what runs now: a callback of a completed tween may start another on the same target,
    // which must survive.
    const size_t n = active_.size();
    for (size_t i = 0; i < n; ++i) {
        TweenBase* item = active_[i];
        if (!item->IsActive() || item->Owned()) continue;
        if (item->Target() == &target)
            item->Kill(complete);
        else
            item->KillChildrenOf(target, complete);
    }
}

void TweenSystem::KillAll() {
    const size_t n = active_.size();
    for (size_t i = 0; i < n; ++i) {
        TweenBase* item = active_[i];
        if (item->IsActive() && !item->Owned()) item->Kill(false);
    }
}

size_t TweenSystem::ActiveCount() const {
    return static_cast<size_t>(std::count_if(active_.begin(), active_.end(), [](const TweenBase* t) {
        return t->IsActive() && !t->Owned();
    }));
}

void TweenSystem::Update() {
    assert(!updating_ && "tween update inside itself");
    updating_ = true;
    const uint64_t frame = Time::FrameCount();
    const double scaled = Time::DeltaTime();
    const double real = Time::RealDeltaTime();
    // Index loop over what ran before this update: callbacks append new tweens, which wait for
    // the next frame anyway.
    const size_t n = active_.size();
    for (size_t i = 0; i < n; ++i) {
        TweenBase* item = active_[i];
        if (!item->IsActive() || item->Owned() || item->birthFrame_ == frame) continue;
        item->Tick(item->realTime_ ? real : scaled);
    }
    updating_ = false;
    Recycle();
}

void TweenSystem::Retire(Tween& tween) { retiredTweens_.push_back(&tween); }

void TweenSystem::Retire(Sequence& sequence) { retiredSequences_.push_back(&sequence); }

void TweenSystem::Recycle() {
    // Drop the ended ones (and those a sequence took over) from the walk first: a record must not
    // be on the list twice once it is reused.
    active_.erase(std::remove_if(active_.begin(), active_.end(),
                                 [](const TweenBase* t) { return !t->IsActive() || t->Owned(); }),
                  active_.end());
    for (Tween* t : retiredTweens_) {
        t->Clear();
        tweens_.Release(*t);
    }
    retiredTweens_.clear();
    for (Sequence* s : retiredSequences_) {
        s->Clear();
        sequences_.Release(*s);
    }
    retiredSequences_.clear();
}

}  // namespace eng
