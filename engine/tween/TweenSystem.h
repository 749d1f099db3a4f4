#pragma once
// The tween system: an engine service that owns every tween and sequence and moves them once a
// frame, in the tweening phase (after the per-frame steps). Scaled tweens advance by
// Time::DeltaTime, real-time ones by Time::RealDeltaTime. Completion callbacks and delayed
// calls run inside that update, on the main thread.
//
// Timing: a tween made in frame F (in any step, in a callback of this update, or between frames)
// first ticks in frame F + 1, and every tween starts from elapsed 0. So a tween covers exactly
// its duration of its clock from the moment it was made, and a chain of tweens started from
// each other's callbacks keeps an exact period with no drift.
//
// Records are pooled: after warm-up, making a tween reuses a record, and the per-frame update
// of running tweens allocates nothing. Game code uses the Tweens facade rather than this class.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenPool.h"

namespace eng {

class TweenSystem final : public EngineService {
public:
    explicit TweenSystem(Engine& engine);
    ~TweenSystem() override;

    // The service of the current engine (made on first use).
    static TweenSystem& Current() { return Engine::Current().Get<TweenSystem>(); }

    // A blank running tween of that kind, with the defaults (scaled time, default ease, no
    // delay, no target). The Tweens facade fills it in.
    Tween& NewTween(TweenKind kind);
    // An empty running sequence.
    Sequence& NewSequence();

    // Kills every tween and sequence whose target is `target`, tweens inside sequences
    // included (their sequence runs on). See Tween::Kill for `complete`.
    void KillTarget(const Object& target, bool complete = false);
    // Kills everything without completing.
    void KillAll();

    // Running tweens and sequences at top level (tweens inside a sequence not counted).
    size_t ActiveCount() const;
    // Records made so far (tweens and sequences, in use or free): stays flat once warm.
    size_t PoolCapacity() const { return tweens_.Capacity() + sequences_.Capacity(); }

    // The per-frame update (the tweening phase calls it).
    void Update();

    // --- used by tweens and sequences ---
    // A record that has ended goes back to its pool at the end of the current update (or of the
    // next one, when it ended between updates).
    void Retire(Tween& tween);
    void Retire(Sequence& sequence);
    uint64_t Serial() const { return serial_; }

private:
    void Adopt(TweenBase& item);
    void Recycle();

    TweenPool<Tween> tweens_;
    TweenPool<Sequence> sequences_;
    std::vector<TweenBase*> active_;   // top level, in order made
    std::vector<Tween*> retiredTweens_;  // ended, waiting for the end of an update
    std::vector<Sequence*> retiredSequences_;
    uint64_t serial_;
    bool updating_ = false;
};

}  // namespace eng
