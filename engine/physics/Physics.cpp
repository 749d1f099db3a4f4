#include "engine/physics/Physics.h"

#include <algorithm>
#include <cassert>

#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"

namespace eng {

Physics::Physics(Engine& engine) {
    engine.AddHook(FramePhase::Physics, [this] { Step(); });
}

// The scene (and every collider) is gone by the time services are; nothing to release.
Physics::~Physics() = default;

void Physics::Register(Collider& c) {
    if (c.registered_.known) return;
    c.registered_.known = true;
    colliders_.push_back({&c, Ref<Collider>(c)});
}

void Physics::Unregister(Collider& c) {
    if (!c.registered_.known) return;
    c.registered_.known = false;
    for (size_t i = 0; i < colliders_.size(); ++i)
        if (colliders_[i].c == &c) {
            colliders_.erase(colliders_.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    // A collider that was switched off on a live, active object tells its own object too;
    // a deactivated object has no active component to tell, and a destroyed one is told nothing.
    bool tellSelf = !c.Enabled() && c.HasOwner() && c.Owner().ActiveInHierarchy();
    // One pair at a time and searched afresh: an exit handler may end further overlaps.
    for (;;) {
        size_t i = 0;
        while (i < pairs_.size() && pairs_[i].a != &c && pairs_[i].b != &c) ++i;
        if (i == pairs_.size()) break;
        Pair p = pairs_[i];
        pairs_.erase(pairs_.begin() + static_cast<std::ptrdiff_t>(i));
        bool selfIsA = p.a == &c;
        Collider& other = selfIsA ? *p.b : *p.a;
        if (tellSelf && (selfIsA ? p.toldA : p.toldB)) Deliver(c, other, false);
        if (selfIsA ? p.refB.Alive() && p.toldB : p.refA.Alive() && p.toldA) Deliver(other, c, false);
    }
}

Physics::Pair Physics::MakePair(Collider& x, Collider& y) {
    uint64_t ix = x.InstanceId(), iy = y.InstanceId();
    if (ix < iy) return {{ix, iy}, &x, &y, Ref<Collider>(x), Ref<Collider>(y), false, false};
    return {{iy, ix}, &y, &x, Ref<Collider>(y), Ref<Collider>(x), false, false};
}

size_t Physics::Find(const Key& key) const {
    auto it = std::lower_bound(pairs_.begin(), pairs_.end(), key,
                               [](const Pair& p, const Key& k) { return p.key < k; });
    return it != pairs_.end() && it->key == key ? static_cast<size_t>(it - pairs_.begin()) : pairs_.size();
}

void Physics::InsertSorted(const Pair& p) {
    auto it = std::lower_bound(pairs_.begin(), pairs_.end(), p.key,
                               [](const Pair& q, const Key& k) { return q.key < k; });
    pairs_.insert(it, p);
}

bool Physics::AreOverlapping(const Collider& a, const Collider& b) const {
    uint64_t ia = a.InstanceId(), ib = b.InstanceId();
    return Find(ia < ib ? Key{ia, ib} : Key{ib, ia}) != pairs_.size();
}

void Physics::Deliver(Collider& self, Collider& other, bool enter) {
    if (!self.HasOwner()) return;
    SceneObject& o = self.Owner();
    // Index loop: a handler may add components to its object.
    for (size_t i = 0; i < o.ComponentCount(); ++i) {
        Component* comp = o.ComponentAt(i);
        if (!comp || !comp->ActiveAndEnabled()) continue;
        if (enter)
            comp->TriggerEnter(other);
        else
            comp->TriggerExit(other);
    }
}

void Physics::DeliverExit(const Pair& p) {
    // Each side hears the exit if it heard the enter.
    if (p.refA.Alive() && p.toldA) Deliver(*p.a, *p.b, false);
    if (p.refB.Alive() && p.toldB) Deliver(*p.b, *p.a, false);
}

void Physics::Step() {
    // Colliders freed without being switched off (the scene went away) drop out here.
    colliders_.erase(std::remove_if(colliders_.begin(), colliders_.end(),
                                    [](const Entry& e) { return !e.ref.Alive(); }),
                     colliders_.end());

    const size_t n = colliders_.size();
    bounds_.resize(n);
    for (size_t i = 0; i < n; ++i) bounds_[i] = colliders_[i].c->Bounds();

    next_.clear();
    for (size_t i = 0; i < n; ++i) {
        Collider& ci = *colliders_[i].c;
        for (size_t j = i + 1; j < n; ++j) {
            Collider& cj = *colliders_[j].c;
            if (!ci.isTrigger && !cj.isTrigger) continue;
            if (&ci.Owner() == &cj.Owner()) continue;
            if (bounds_[i].Intersects(bounds_[j])) next_.push_back(MakePair(ci, cj));
        }
    }
    std::sort(next_.begin(), next_.end(), [](const Pair& x, const Pair& y) { return x.key < y.key; });

    // Sorted difference of last frame's pairs and this frame's.
    enters_.clear();
    exits_.clear();
    size_t a = 0, b = 0;
    while (a < pairs_.size() || b < next_.size()) {
        if (b == next_.size() || (a < pairs_.size() && pairs_[a].key < next_[b].key)) {
            exits_.push_back(pairs_[a++]);
        } else if (a == pairs_.size() || next_[b].key < pairs_[a].key) {
            enters_.push_back(next_[b++]);
        } else {
            ++a;
            ++b;
        }
    }
    // Pairs that go on stay; the ones that end leave before any handler runs.
    if (!exits_.empty())
        pairs_.erase(std::remove_if(pairs_.begin(), pairs_.end(),
                                    [this](const Pair& p) {
                                        return std::binary_search(
                                            exits_.begin(), exits_.end(), p,
                                            [](const Pair& x, const Pair& y) { return x.key < y.key; });
                                    }),
                     pairs_.end());

    for (const Pair& p : exits_) DeliverExit(p);
    for (const Pair& p : enters_) {
        // An earlier handler may have switched one of them off: that pair never began.
        if (!p.refA.Alive() || !p.refB.Alive() || !p.a->registered_.known || !p.b->registered_.known) continue;
        InsertSorted(p);
        // Mark each side before telling it, so a handler that ends the pair at once sends the
        // exit only to sides that heard the enter. A handler of the first side may end the
        // pair before the second side is told.
        pairs_[Find(p.key)].toldA = true;
        if (p.refA.Alive()) Deliver(*p.a, *p.b, true);
        size_t i = Find(p.key);
        if (i == pairs_.size() || !p.refB.Alive()) continue;
        pairs_[i].toldB = true;
        Deliver(*p.b, *p.a, true);
    }
}

}  // namespace eng
