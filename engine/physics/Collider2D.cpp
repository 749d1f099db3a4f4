/*
 * Works out the world centre, plane, bounds and point tests of 2D boxes and circles from the
 * object's transform. Nothing is cached, so a moved object or changed field shows in the next
 * call.
 */
#include "engine/physics/Collider2D.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/core/WorldBox.h"
#include "engine/fields/DeclareFields.h"

namespace eng {

Vec2 Collider2D::WorldCenter() const { return GetTransform().TransformPoint({offset.x, offset.y, 0}).XY(); }

float Collider2D::PlaneZ() const { return GetTransform().Position().z; }

Bounds BoxCollider2D::Bounds() const {
    Vec2 h = size * 0.5f;
    eng::Bounds b = WorldBoxBounds(GetTransform(), {offset.x - h.x, offset.y - h.y, 0}, {offset.x + h.x, offset.y + h.y, 0});
    // A flat shape: whatever tilt the object has, the box lies in the object's z plane.
    b.center.z = PlaneZ();
    b.extents.z = 0;
    return b;
}

bool BoxCollider2D::OverlapPoint(Vec2 world) const {
    // In local space the box is axis aligned, so rotation about z is exact.
    Vec3 local = GetTransform().InverseTransformPoint({world.x, world.y, PlaneZ()});
    // The absolute value makes a negative size cover the same area as a positive one.
    Vec2 h{std::abs(size.x) * 0.5f, std::abs(size.y) * 0.5f};
    // This tolerance is in local units, so its reach in the world grows with the object's scale.
    const float eps = 1e-5f;
    return std::abs(local.x - offset.x) <= h.x + eps && std::abs(local.y - offset.y) <= h.y + eps;
}

float CircleCollider2D::WorldRadius() const {
    Vec3 s = GetTransform().LossyScale();
    // Scale (2, -3) turns radius 0.5 into 0.5 * 3 = 1.5; a mirrored object keeps a positive
    // factor.
    return radius * std::max(std::abs(s.x), std::abs(s.y));
}

Bounds CircleCollider2D::Bounds() const {
    Vec2 c = WorldCenter();
    // A negative radius would otherwise give negative extents.
    float r = std::abs(WorldRadius());
    return {{c.x, c.y, PlaneZ()}, {r, r, 0}};
}

bool CircleCollider2D::OverlapPoint(Vec2 world) const {
    float r = WorldRadius();
    // Comparing squares avoids a root and ignores the sign of the radius.
    return (world - WorldCenter()).SqrLength() <= r * r + 1e-6f;
}

void Collider2D::DeclareFields(FieldList<Collider2D>& f) {
    f.Add("offset", &Collider2D::offset);
    f.Add("isTrigger", &Collider2D::isTrigger);
}

void BoxCollider2D::DeclareFields(FieldList<BoxCollider2D>& f) {
    f.Add("size", &BoxCollider2D::size);
}

void CircleCollider2D::DeclareFields(FieldList<CircleCollider2D>& f) {
    f.Add("radius", &CircleCollider2D::radius);
}

}  // namespace eng
