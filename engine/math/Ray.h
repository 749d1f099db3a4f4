#pragma once
// A ray in world space: an origin and a direction (need not be unit length).
#include "engine/math/Vec.h"

namespace eng {

struct Ray {
    Vec3 origin;
    Vec3 direction{0, 0, 1};
    constexpr Ray() = default;
    constexpr Ray(Vec3 o, Vec3 d) : origin(o), direction(d) {}
    // The point `distance` world units along the ray.
    Vec3 GetPoint(float distance) const { return origin + direction.Normalized() * distance; }
};

}  // namespace eng
