/*
 * Answers 2D questions: directions as rotations or axis vectors, distances between points,
 * transforms and colliders, a ray query that passes over one object, and scroll and pinch input.
 * The ray query is the one that changes the scene: it moves the object's whole hierarchy to
 * another layer, asks the physics engine, and leaves it to LayerRestore to put the layers back.
 */
#include "Scripts/Tool/MyUtils2D.h"

#include <cassert>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "engine/core/Layers.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"

namespace {

// Below this squared length a vector counts as zero.
constexpr float kZeroSqrLength = 1e-10f;

// `t` and every transform below it, inactive ones included, parents before children.
void CollectHierarchy(eng::Transform& t, std::vector<eng::Transform*>& out) {
    out.push_back(&t);
    for (size_t i = 0; i < t.ChildCount(); ++i) CollectHierarchy(*t.Child(i), out);
}

// Puts remembered layers back when the query is done, however it ends.
class LayerRestore {
public:
    std::vector<std::pair<eng::Transform*, int>> saved;
    LayerRestore() = default;
    LayerRestore(const LayerRestore&) = delete;
    LayerRestore& operator=(const LayerRestore&) = delete;
    ~LayerRestore() {
        for (auto& [t, layer] : saved) t->Owner().SetLayer(layer);
    }
};

}  // namespace

eng::Quat MyUtils2D::DirectionToQuaternion(eng::Vec2 direction) {
    // Degrees counter-clockwise from +x: (1, 0) gives 0, (0, 1) gives 90, (-1, 0) gives 180. A
    // zero vector gives 0.
    const float angle = std::atan2(direction.y, direction.x) * eng::kRadToDeg;
    return eng::Quat::Euler(0, 0, angle);
}

float MyUtils2D::Distance(const eng::Transform& transform1, const eng::Transform& transform2) {
    return (transform1.Position().XY() - transform2.Position().XY()).Length();
}

float MyUtils2D::ClosestDistance(const eng::Collider2D* a, const eng::Collider2D* b) {
    // Comes before the null test, so two null pointers count as the same collider and give 0, not
    // infinity.
    if (a == b) return 0;
    // Nothing is near a collider that is not there.
    if (!a || !b) return std::numeric_limits<float>::infinity();
    const eng::ColliderDistance2D d = eng::Physics2D::Distance(*a, *b);
    return d.isOverlapped ? 0 : d.distance;
}

bool MyUtils2D::CompareDistance(eng::Vec2 point1, eng::Vec2 point2, float distance) {
    // True when the points lie farther apart than distance, compared as squares to spare the root.
    // (0, 0) and (3, 4) with distance 5 compare 25 > 25 and give false.
    return (point1 - point2).SqrLength() > distance * distance;
}

eng::RaycastHit2D MyUtils2D::Raycast2DWithout(const eng::Ray& ray, eng::SceneObject& ignore) {
    std::vector<eng::Transform*> hierarchy;
    CollectHierarchy(ignore.GetTransform(), hierarchy);
    const int ignoreLayer = eng::Layers::NameToLayer("Ignore Raycast");
    LayerRestore restore;
    // With the space reserved, emplace_back need not allocate midway, and each layer is saved
    // before it is changed. The query's result is ready before restore's destructor runs.
    restore.saved.reserve(hierarchy.size());
    for (eng::Transform* t : hierarchy) {
        restore.saved.emplace_back(t, t->Owner().Layer());
        t->Owner().SetLayer(ignoreLayer);
    }
    return eng::Physics2D::GetRayIntersection(ray);
}

eng::Vec2 MyUtils2D::OrthonormalVector2(eng::Vec2 vector, eng::Vec2 defaultVector) {
    if (vector.SqrLength() < kZeroSqrLength) return defaultVector;
    const eng::Vec2 n = vector.Normalized();
    // Vertical wins once y passes 0.5, 30 degrees off the x axis: (1, 1) gives (0, 1), while (2,
    // 1) has y = 0.447 and gives (1, 0).
    if (n.y > 0.5f) return {0, 1};
    if (n.y < -0.5f) return {0, -1};
    if (n.x > 0) return {1, 0};
    if (n.x < 0) return {-1, 0};
    return defaultVector;
}

eng::Vec2 MyUtils2D::FreeVector2(eng::Vec2 vector, eng::Vec2 defaultVector) {
    if (vector.SqrLength() < kZeroSqrLength) return defaultVector;
    return vector.Normalized();
}

eng::Transform* MyUtils2D::GetNearestTransform(std::span<const eng::Ref<eng::Transform>> transforms,
                                               eng::Vec2 from) {
    eng::Transform* nearest = nullptr;
    float nearestDistance = 0;
    for (const eng::Ref<eng::Transform>& ref : transforms) {
        eng::Transform* t = ref.Get();
        if (!t) continue;
        const float d = (from - t->Position().XY()).Length();
        // The first live transform is taken whatever its distance; the strict < then keeps the
        // earlier one on a tie.
        if (!nearest || d < nearestDistance) {
            nearest = t;
            nearestDistance = d;
        }
    }
    return nearest;
}

float MyUtils2D::GetAxisRawScrollUniversal() {
    const float scroll = eng::Input::GetAxisRaw("Mouse ScrollWheel");
    if (scroll < 0) return -1;
    if (scroll > 0) return 1;
    return 0;
}

float MyUtils2D::GetPinch() {
    if (eng::Input::TouchCount() != 2) return 0;
    const eng::Touch t0 = eng::Input::GetTouch(0);
    const eng::Touch t1 = eng::Input::GetTouch(1);
    // Rebuilds the previous positions from the deltas. Touches going from 100 to 120 apart give
    // 20; closing in gives a negative value.
    const float previous = ((t0.position - t0.deltaPosition) - (t1.position - t1.deltaPosition)).Length();
    const float current = (t0.position - t1.position).Length();
    return current - previous;
}
