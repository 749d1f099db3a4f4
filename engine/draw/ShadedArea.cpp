#include "engine/draw/ShadedArea.h"

#include <algorithm>
#include <array>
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

bool UprightPixelRect(const float (&m)[16], const Vec3 (&c)[4], Vec2 screen, Rect& out) {
    float x[4], y[4];
    for (int i = 0; i < 4; ++i) {
        const Clip p = ToClip(m, c[i]);
        if (p.w <= 0 || std::abs(p.w - 1) > 1e-6f) return false;
        x[i] = (p.x + 1) * 0.5f * screen.x;
        y[i] = (p.y + 1) * 0.5f * screen.y;
    }
    // Upright: each edge runs along a row or a column (a tenth of a pixel of slack).
    constexpr float kSlack = 0.1f;
    for (int i = 0; i < 4; ++i) {
        const int j = (i + 1) % 4;
        if (std::abs(x[i] - x[j]) > kSlack && std::abs(y[i] - y[j]) > kSlack) return false;
    }
    const float x0 = std::min({x[0], x[1], x[2], x[3]}), x1 = std::max({x[0], x[1], x[2], x[3]});
    const float y0 = std::min({y[0], y[1], y[2], y[3]}), y1 = std::max({y[0], y[1], y[2], y[3]});
    out = {x0, y0, x1 - x0, y1 - y0};
    return true;
}

bool RectsCoverScreen(std::span<const Rect> rects, Vec2 screen) {
    // Pixel columns and rows whose centres a rectangle holds: [first, end).
    struct Span {
        int x0, x1, y0, y1;
    };
    constexpr size_t kMost = 32;
    std::array<Span, kMost> spans;
    std::array<int, 2 * kMost + 2> xs;
    const int w = static_cast<int>(screen.x), h = static_cast<int>(screen.y);
    size_t n = 0, nx = 0;
    xs[nx++] = 0;
    xs[nx++] = w;
    for (const Rect& r : rects) {
        if (n == kMost) break;  // the rest are not looked at: at worst the screen is cleared needlessly
        auto first = [](float edge, int most) { return std::clamp(static_cast<int>(std::ceil(edge - 0.5f)), 0, most); };
        const Span s{first(r.x, w), first(r.x + r.width, w), first(r.y, h), first(r.y + r.height, h)};
        if (s.x0 >= s.x1 || s.y0 >= s.y1) continue;
        spans[n++] = s;
        xs[nx++] = s.x0;
        xs[nx++] = s.x1;
    }
    std::sort(xs.begin(), xs.begin() + static_cast<long>(nx));
    std::array<std::pair<int, int>, kMost> column;
    for (size_t k = 0; k + 1 < nx; ++k) {
        if (xs[k] == xs[k + 1]) continue;
        // Every rectangle across this band of columns, bottom first: no row may be left out.
        size_t m = 0;
        for (size_t i = 0; i < n; ++i)
            if (spans[i].x0 <= xs[k] && spans[i].x1 >= xs[k + 1]) column[m++] = {spans[i].y0, spans[i].y1};
        std::sort(column.begin(), column.begin() + static_cast<long>(m));
        int reach = 0;
        for (size_t i = 0; i < m && column[i].first <= reach; ++i) reach = std::max(reach, column[i].second);
        if (reach < h) return false;
    }
    return true;
}

}  // namespace eng
