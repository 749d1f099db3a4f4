#pragma once
// Weak handle to a tween or a sequence. Tweens are pooled and their records reused, so a
// reference (Tween&, Sequence&) is only good within the call that made it; keep a handle across
// frames. It reads as empty once the tween ended (completed or killed), once its record went to
// another tween, and once the engine that ran it is gone.
#include <cstdint>

namespace eng {

// Whether the tween system with that serial number still exists.
bool TweenSystemAlive(uint64_t serial);

template <class T>
class TweenHandle {
public:
    TweenHandle() = default;
    TweenHandle(T& item) : item_(&item), gen_(item.Generation()), serial_(item.SystemSerial()) {}

    // The tween while it runs (waiting for its delay counts as running), else null.
    T* Get() const {
        if (!item_ || !TweenSystemAlive(serial_)) return nullptr;
        return item_->Generation() == gen_ && item_->IsActive() ? item_ : nullptr;
    }
    bool IsActive() const { return Get() != nullptr; }
    explicit operator bool() const { return IsActive(); }
    // Kills the tween if it still runs; see Tween::Kill.
    void Kill(bool complete = false) {
        if (T* t = Get()) t->Kill(complete);
    }
    void Reset() { *this = TweenHandle(); }

private:
    T* item_ = nullptr;
    uint32_t gen_ = 0;
    uint64_t serial_ = 0;
};

}  // namespace eng
