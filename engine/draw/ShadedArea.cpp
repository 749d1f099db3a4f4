#include "engine/draw/ShadedArea.h"

#include <cmath>

namespace eng {

namespace {

struct Clip {
    float x, y, z, w;
};

// A triangle clipped by six planes and the camera's own plane gains at most one corner a plane.
constexpr int kMaxCorners = 3 + 7;

Clip ToClip(const float* m, Vec3 p) {
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14], m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15]};
}

// Keeps the part of the polygon where `side` is not negative (Sutherland-Hodgman).
template <class Side>
int ClipBy(const Clip* in, int n, Clip* out, Side&& side) {
    int m = 0;
    for (int i = 0; i < n; ++i) {
        const Clip& a = in[i];
        const Clip& b = in[(i + 1) % n];
        const float da = side(a), db = side(b);
        if (da >= 0) out[m++] = a;
        if ((da >= 0) != (db >= 0)) {
            const float t = da / (da - db);
            out[m++] = {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
        }
    }
    return m;
}

double TrianglePixels(const Clip (&corners)[3], Vec2 screen) {
    Clip a[kMaxCorners], b[kMaxCorners];
    int n = 3;
    for (int i = 0; i < 3; ++i) a[i] = corners[i];
    // In front of the camera first, so that every corner left can be divided by its w.
    constexpr float kNear = 1e-6f;
    n = ClipBy(a, n, b, [](const Clip& p) { return p.w - kNear; });
    n = ClipBy(b, n, a, [](const Clip& p) { return p.w + p.x; });
    n = ClipBy(a, n, b, [](const Clip& p) { return p.w - p.x; });
    n = ClipBy(b, n, a, [](const Clip& p) { return p.w + p.y; });
    n = ClipBy(a, n, b, [](const Clip& p) { return p.w - p.y; });
    n = ClipBy(b, n, a, [](const Clip& p) { return p.w + p.z; });
    n = ClipBy(a, n, b, [](const Clip& p) { return p.w - p.z; });
    if (n < 3) return 0;
    // Shoelace over the corners in pixels.
    double twice = 0;
    const double sx = screen.x * 0.5, sy = screen.y * 0.5;
    for (int i = 0; i < n; ++i) {
        const Clip& p = b[i];
        const Clip& q = b[(i + 1) % n];
        const double px = (p.x / p.w + 1) * sx, py = (p.y / p.w + 1) * sy;
        const double qx = (q.x / q.w + 1) * sx, qy = (q.y / q.w + 1) * sy;
        twice += px * qy - qx * py;
    }
    return std::abs(twice) * 0.5;
}

}  // namespace

double ShadedQuadPixels(const float (&viewProjection)[16], const Vec3 (&c)[4], Vec2 screen) {
    const Clip p[4] = {ToClip(viewProjection, c[0]), ToClip(viewProjection, c[1]), ToClip(viewProjection, c[2]),
                       ToClip(viewProjection, c[3])};
    return TrianglePixels({p[0], p[1], p[2]}, screen) + TrianglePixels({p[0], p[2], p[3]}, screen);
}

}  // namespace eng
