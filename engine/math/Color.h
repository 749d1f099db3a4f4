#pragma once
// Colour as four floats, each nominally 0..1; bounds and rectangles.
#include <algorithm>

#include "engine/math/Vec.h"

namespace eng {

struct Color {
    float r = 0, g = 0, b = 0, a = 0;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color&) const = default;
    constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Red() { return {1, 0, 0, 1}; }
    static constexpr Color Green() { return {0, 1, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    static constexpr Color Lerp(Color x, Color y, float t) {
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }
};

// Axis-aligned box by centre and half-extents.
struct Bounds {
    Vec3 center;
    Vec3 extents;
    constexpr Bounds() = default;
    constexpr Bounds(Vec3 c, Vec3 e) : center(c), extents(e) {}
    static constexpr Bounds FromMinMax(Vec3 mn, Vec3 mx) { return {(mn + mx) * 0.5f, (mx - mn) * 0.5f}; }
    constexpr Vec3 Min() const { return center - extents; }
    constexpr Vec3 Max() const { return center + extents; }
    constexpr Vec3 Size() const { return extents * 2.0f; }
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
        Vec3 a0 = Min(), a1 = Max();
        a0 = {std::min(a0.x, p.x), std::min(a0.y, p.y), std::min(a0.z, p.z)};
        a1 = {std::max(a1.x, p.x), std::max(a1.y, p.y), std::max(a1.z, p.z)};
        *this = FromMinMax(a0, a1);
    }
};

// Rectangle by its minimum corner and size (x, y, width, height).
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w_, float h_) : x(x_), y(y_), width(w_), height(h_) {}
    constexpr bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    constexpr Vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    constexpr bool operator==(const Rect&) const = default;
};

// Integer cell coordinates and integer cell bounds (tile maps).
struct Vec3i {
    int x = 0, y = 0, z = 0;
    constexpr bool operator==(const Vec3i&) const = default;
};
struct BoundsInt {
    Vec3i position;  // minimum corner
    Vec3i size;      // cells along x, y, z
};

}  // namespace eng
