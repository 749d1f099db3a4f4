/*
 * Holds a box as centre and half-extents and derives its corners when a query needs them. The
 * tests assume extents that are not negative; faces count as inside.
 */
#pragma once
// Axis-aligned box by centre and half-extents.
#include <algorithm>

#include "engine/math/Vec.h"

namespace eng {

struct Bounds {
    Vec3 center;
    Vec3 extents;
    constexpr Bounds() = default;
    constexpr Bounds(Vec3 c, Vec3 e) : center(c), extents(e) {}
    // Corners at 1 and 5 on an axis give centre 3 and extent 2.
    static constexpr Bounds FromMinMax(Vec3 mn, Vec3 mx) { return {(mn + mx) * 0.5f, (mx - mn) * 0.5f}; }
    constexpr Vec3 Min() const { return center - extents; }
    constexpr Vec3 Max() const { return center + extents; }
    constexpr Vec3 Size() const { return extents * 2.0f; }
    // Boxes overlap only if their intervals meet on all three axes; boxes that merely touch count.
    constexpr bool Intersects(const Bounds& o) const {
        Vec3 a0 = Min(), a1 = Max(), b0 = o.Min(), b1 = o.Max();
        return a0.x <= b1.x && a1.x >= b0.x && a0.y <= b1.y && a1.y >= b0.y && a0.z <= b1.z && a1.z >= b0.z;
    }
    constexpr bool Contains(Vec3 p) const {
        Vec3 a0 = Min(), a1 = Max();
        return p.x >= a0.x && p.x <= a1.x && p.y >= a0.y && p.y <= a1.y && p.z >= a0.z && p.z <= a1.z;
    }
    Vec3 ClosestPoint(Vec3 p) const {
        Vec3 a0 = Min(), a1 = Max();
        return {std::clamp(p.x, a0.x, a1.x), std::clamp(p.y, a0.y, a1.y), std::clamp(p.z, a0.z, a1.z)};
    }
    // Grows the box to hold `p`.
    void Encapsulate(Vec3 p) {
        // A default box is the single point at the origin, so growing one also keeps the origin
        // inside.
        Vec3 a0 = Min(), a1 = Max();
        a0 = {std::min(a0.x, p.x), std::min(a0.y, p.y), std::min(a0.z, p.z)};
        a1 = {std::max(a1.x, p.x), std::max(a1.y, p.y), std::max(a1.z, p.z)};
        *this = FromMinMax(a0, a1);
    }
};

}  // namespace eng
