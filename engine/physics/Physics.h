#pragma once
// The 3D physics service: once a frame (after the after-every-frame steps) it tests every
// trigger collider against every other collider for overlap of their world bounds and
// delivers TriggerEnter / TriggerExit to every active component of both objects, once, in
// the frame the overlap begins or ends. A collider that is disabled, or whose object is
// deactivated or destroyed, ends its overlaps at once: the other side receives the exit;
// a destroyed side receives nothing. Colliders on the same object never pair up.
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"
#include "engine/math/Bounds.h"

namespace eng {

class Collider;

class Physics : public EngineService {
public:
    explicit Physics(Engine& engine);
    ~Physics() override;

    // Colliders call these from OnEnabled / OnDisabled.
    void Register(Collider& c);
    void Unregister(Collider& c);

    // The overlap test and its events; the engine runs it in FramePhase::Physics.
    void Step();

    // Number of colliders taking part, and of overlapping pairs (a trigger and another).
    size_t ColliderCount() const { return colliders_.size(); }
    size_t PairCount() const { return pairs_.size(); }
    // Whether the two colliders currently overlap as a reported pair.
    bool AreOverlapping(const Collider& a, const Collider& b) const;

private:
    using Key = std::pair<uint64_t, uint64_t>;  // instance ids, smaller first
    struct Pair {
        Key key;
        Collider* a;
        Collider* b;
        Ref<Collider> refA, refB;
        // Whether each side has been told the enter: an exit goes only where an enter went.
        bool toldA = false, toldB = false;
    };
    static Pair MakePair(Collider& x, Collider& y);
    size_t Find(const Key& key) const;  // index into pairs_, or pairs_.size()
    void InsertSorted(const Pair& p);
    static void Deliver(Collider& self, Collider& other, bool enter);
    static void DeliverExit(const Pair& p);

    struct Entry {
        Collider* c;
        Ref<Collider> ref;
    };
    std::vector<Entry> colliders_;     // registration order
    std::vector<Bounds> bounds_;       // per collider, this frame (reused)
    std::vector<Pair> pairs_;          // overlapping now, sorted by key
    std::vector<Pair> next_, enters_, exits_;  // scratch, reused every frame
};

}  // namespace eng
