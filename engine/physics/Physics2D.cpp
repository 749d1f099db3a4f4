/*
 * Answers distance and ray queries from the colliders' present state and keeps nothing between
 * calls. A distance query reduces boxes to world-axis boxes and circles to centre and radius,
 * takes a signed separation and clamps it. A ray query walks the current scene and keeps the
 * nearest hit that passes the layer and distance limits. A ray that crosses a collider's plane
 * needs one point test there; one that runs within the plane is cast against the outline in 2D.
 */
#include "engine/physics/Physics2D.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Scene.h"

namespace eng {

namespace {

struct Box2 {
    Vec2 min, max;
};

Box2 WorldBox(const Collider2D& c) {
    Bounds b = c.Bounds();
    return {b.Min().XY(), b.Max().XY()};
}

Vec2 Clamp(Vec2 p, const Box2& b) { return {std::clamp(p.x, b.min.x, b.max.x), std::clamp(p.y, b.min.y, b.max.y)}; }

// Signed separation: negative when the shapes overlap, 0 when they touch.
float BoxBox(const Box2& a, const Box2& b) {
    // Each gap is positive when the boxes are apart on that axis: x ranges 0..2 and 5..7 give 5 -
    // 2 = 3.
    float gx = std::max(a.min.x - b.max.x, b.min.x - a.max.x);
    float gy = std::max(a.min.y - b.max.y, b.min.y - a.max.y);
    // With both gaps negative the larger is the shallower overlap: -1 and -3 give -1.
    if (gx <= 0 && gy <= 0) return std::max(gx, gy);
    // An axis that overlaps must add nothing: gaps 3 and -4 are 3 apart, while squaring the -4
    // would give 5.
    gx = std::max(gx, 0.0f);
    gy = std::max(gy, 0.0f);
    return std::sqrt(gx * gx + gy * gy);
}

float BoxCircle(const Box2& box, Vec2 c, float r) {
    Vec2 q = Clamp(c, box);
    if (q == c) {
        // Centre inside: minus the depth to the nearest side, minus the radius.
        float depth = std::min({c.x - box.min.x, box.max.x - c.x, c.y - box.min.y, box.max.y - c.y});
        // A centre 1 from the nearest side with radius 0.5 gives -1.5.
        return -depth - r;
    }
    return (c - q).Length() - r;
}

float Separation(const Collider2D& a, const Collider2D& b) {
    bool boxA = a.Shape() == Shape2D::Box, boxB = b.Shape() == Shape2D::Box;
    if (boxA && boxB) return BoxBox(WorldBox(a), WorldBox(b));
    if (!boxA && !boxB) {
        // The casts here and below trust Shape(), so a class that returns Circle must derive from
        // CircleCollider2D.
        auto& ca = static_cast<const CircleCollider2D&>(a);
        auto& cb = static_cast<const CircleCollider2D&>(b);
        return (ca.WorldCenter() - cb.WorldCenter()).Length() - ca.WorldRadius() - cb.WorldRadius();
    }
    const Collider2D& box = boxA ? a : b;
    auto& circle = static_cast<const CircleCollider2D&>(boxA ? b : a);
    return BoxCircle(WorldBox(box), circle.WorldCenter(), circle.WorldRadius());
}

struct Hit {
    float distance;
    Vec2 normal;
};

// A ray lying in the collider's plane: cast in 2D against the shape. Starting inside hits at 0.
bool CastInPlane(const Collider2D& c, Vec2 o, Vec2 d, Hit& hit) {
    if (c.OverlapPoint(o)) {
        hit = {0, -d};
        return true;
    }
    if (c.Shape() == Shape2D::Circle) {
        auto& circle = static_cast<const CircleCollider2D&>(c);
        Vec2 m = o - circle.WorldCenter();
        float r = circle.WorldRadius();
        // With d of unit length, the crossings solve t * t + 2 * bq * t + cq = 0. From (-3, 0)
        // along +x towards a unit circle at the origin, bq = -3, cq = 8 and disc = 1, so t = 3 - 1
        // = 2.
        float bq = m.Dot(d), cq = m.SqrLength() - r * r;
        float disc = bq * bq - cq;
        // The origin is outside by now, so a positive bq means the circle lies behind; a negative
        // disc means the line passes it by.
        if (bq > 0 || disc < 0) return false;
        float t = -bq - std::sqrt(disc);
        hit = {t, (m + d * t).Normalized()};
        return true;
    }
    Box2 b = WorldBox(c);
    // The ray is inside the box where its intervals for both axes overlap; tmin and tmax hold that
    // overlap so far.
    float tmin = 0, tmax = std::numeric_limits<float>::infinity();
    Vec2 n;
    const float oc[2] = {o.x, o.y}, dc[2] = {d.x, d.y}, lo[2] = {b.min.x, b.min.y}, hi[2] = {b.max.x, b.max.y};
    for (int k = 0; k < 2; ++k) {
        // A ray parallel to this pair of sides can't be divided by its direction; it misses unless
        // it already runs between them.
        if (std::abs(dc[k]) < 1e-8f) {
            if (oc[k] < lo[k] || oc[k] > hi[k]) return false;
            continue;
        }
        float t1 = (lo[k] - oc[k]) / dc[k], t2 = (hi[k] - oc[k]) / dc[k];
        float sign = -1;
        // Travel towards negative values meets the high side first, so the normal flips to point
        // back along the axis.
        if (t1 > t2) {
            std::swap(t1, t2);
            sign = 1;
        }
        if (t1 > tmin) {
            tmin = t1;
            n = k == 0 ? Vec2{sign, 0} : Vec2{0, sign};
        }
        tmax = std::min(tmax, t2);
        if (tmin > tmax) return false;
    }
    hit = {tmin, n};
    return true;
}

bool RayVsCollider(const Collider2D& c, Vec3 origin, Vec3 dir, Hit& hit) {
    float z = c.PlaneZ();
    if (std::abs(dir.z) > 1e-6f) {
        // dir has unit length, so t is also the distance: from z = -10 straight along +z, a plane
        // at z = 5 gives 15.
        float t = (z - origin.z) / dir.z;
        if (t < 0) return false;
        Vec3 p = origin + dir * t;
        if (!c.OverlapPoint(p.XY())) return false;
        hit = {t, Vec2{}};
        return true;
    }
    if (std::abs(origin.z - z) > 1e-5f) return false;
    Vec2 d2 = dir.XY().Normalized();
    if (!CastInPlane(c, origin.XY(), d2, hit)) return false;
    return true;
}

}  // namespace

ColliderDistance2D Physics2D::Distance(const Collider2D& a, const Collider2D& b) {
    if (&a == &b) return {0, true};
    float s = Separation(a, b);
    // Touching shapes have separation 0 and count as overlapping.
    return {std::max(s, 0.0f), s <= 0};
}

RaycastHit2D Physics2D::GetRayIntersection(const Ray& ray, float maxDistance, unsigned layerMask) {
    RaycastHit2D best;
    Scene* scene = Scene::Current();
    Vec3 dir = ray.direction.Normalized();
    if (!scene || dir.SqrLength() == 0) return best;
    const Collider2D* bestCollider = nullptr;
    Hit bestHit{0, {}};
    for (size_t i = 0; i < scene->ObjectCount(); ++i) {
        SceneObject* o = scene->ObjectAt(i);
        if (!o || !o->ActiveInHierarchy()) continue;
        int layer = o->Layer();
        // The range test must precede the shift, since shifting by a negative count is undefined.
        if (layer < 0 || layer >= Layers::kCount || !(layerMask & (1u << layer))) continue;
        for (size_t k = 1; k < o->ComponentCount(); ++k) {
            auto* c = o->ComponentAt<const Collider2D>(k);
            if (!c || !c->ActiveAndEnabled()) continue;
            Hit h;
            if (!RayVsCollider(*c, ray.origin, dir, h) || h.distance > maxDistance) continue;
            // The strict comparison leaves a tie with the collider found first, in scene and then
            // component order.
            if (!bestCollider || h.distance < bestHit.distance) {
                bestCollider = c;
                bestHit = h;
            }
        }
    }
    if (!bestCollider) return best;
    best.collider = Ref<Collider2D>(const_cast<Collider2D*>(bestCollider));
    best.point = (ray.origin + dir * bestHit.distance).XY();
    best.normal = bestHit.normal;
    best.distance = bestHit.distance;
    best.fraction = std::isinf(maxDistance) ? 0 : bestHit.distance / maxDistance;
    return best;
}

}  // namespace eng
