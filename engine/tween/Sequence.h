#pragma once
// A sequence: tweens placed on one timeline and driven by its clock. Each tween starts (reads
// its start value) when the sequence's clock reaches its place; the completion callback runs
// once, when the last tween has ended.
//
//     auto& seq = Tweens::NewSequence();
//     seq.Insert(0, Tweens::Scale(tf, {0.5f, 0.5f, 0.5f}, 0.25f));
//     seq.Insert(0.5f, Tweens::Move(tf, {0, 0.5f, 0.5f}, 0.25f).SetRelative());
//     seq.OnDone(*this, [this] { Release(); });
//
// Build it in the call that made it: tweens go in before the sequence first ticks (the frame
// after it was made). Keep a SequenceRef across frames.
#include <functional>
#include <vector>

#include "engine/tween/TweenBase.h"
#include "engine/tween/TweenHandle.h"

namespace eng {

class Tween;

class Sequence final : public TweenBase {
public:
    // Places `tween` to start `atTime` seconds into the sequence (plus the tween's own delay).
    // The tween must be fresh: not started, not in another sequence.
    Sequence& Insert(float atTime, Tween& tween);
    // Places `tween` at the current end of the sequence.
    Sequence& Append(Tween& tween);
    // Lengthens the sequence by `seconds` of nothing.
    Sequence& AppendInterval(float seconds);
    // Called once, when the last tween of the sequence has ended, if `owner` is still alive
    // then (see Tween::OnDone). Replaces an earlier callback.
    Sequence& OnDone(Object& owner, std::function<void()> fn);
    // For a callback that holds no scene object or component.
    Sequence& OnDoneUnbound(std::function<void()> fn);
    // The object KillTarget finds it by; its destruction stops the whole sequence silently.
    // Until set, the target of the first tween inserted.
    Sequence& SetTarget(Object& target);
    // Seconds before the sequence's clock starts.
    Sequence& SetDelay(float seconds);
    // Run on unscaled real time; the tweens inside follow it.
    Sequence& SetRealTime(bool on = true);
    // Ends the sequence now. `complete`: every tween still running jumps to its end in timeline
    // order (running its own callback), then the sequence's callback runs. Otherwise everything
    // stays where it is and no callback runs.
    void Kill(bool complete = false) override;

    // Seconds from its start to the end of its last tween.
    float Duration() const { return duration_; }
    size_t TweenCount() const { return children_.size(); }

private:
    friend class TweenSystem;
    template <class>
    friend class TweenPool;

    Sequence() = default;
    void Tick(double dt) override;
    // Stops the tweens still running and hands them back with the sequence.
    void OnEnded() override;
    void KillChildrenOf(const Object& target, bool complete) override;
    void Clear() override;
    // Before the first tick: timeline order and the full length.
    void Finalize();
    bool Building() const { return !ticked_; }

    std::vector<Tween*> children_;  // in order of start time
    float duration_ = 0;
    bool ticked_ = false;   // it has had a frame: no more inserts
    bool started_ = false;  // its delay is over
};

using SequenceRef = TweenHandle<Sequence>;

}  // namespace eng
