/*
 * Turns distance functions into anti-aliased pixels. Fill asks a shape for its distance at pixel
 * centres, makes that into coverage and passes the paint's colour to Picture::Blend, which layers
 * it over whatever was drawn before, so call order is stacking order. Pixels stay premultiplied
 * floats until At or Bytes divides the alpha back out. The noise functions stand apart from the
 * picture and depend only on their arguments, so equal seeds repeat a pattern exactly.
 */
#include "tools/texgen/Raster.h"

#include <algorithm>
#include <cassert>

namespace texgen {

V2 Rotate(V2 p, V2 pivot, float degrees) {
    float r = degrees * 3.14159265f / 180.0f;
    float c = std::cos(r), s = std::sin(r);
    V2 d = p - pivot;
    return {pivot.x + d.x * c - d.y * s, pivot.y + d.x * s + d.y * c};
}

Rgba Hex(uint32_t rgb, float a) {
    return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
            static_cast<float>(rgb & 0xFF) / 255.0f, a};
}

Rgba Mix(Rgba a, Rgba b, float t) {
    return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}

Rgba Shade(Rgba c, float k) { return {Clamp01(c.r * k), Clamp01(c.g * k), Clamp01(c.b * k), c.a}; }

float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

// e0 may be larger than e1, which gives a falling ramp: Smoothstep(1, 0.75, r) is 1 up to r =
// 0.75, 0.5 at 0.875 and 0 from 1 on. Equal edges would divide by zero.
float Smoothstep(float e0, float e1, float v) {
    float t = Clamp01((v - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}

float Lerp(float a, float b, float t) { return a + (b - a) * t; }

Picture::Picture(int width, int height)
    : width_(width), height_(height), px_(static_cast<size_t>(width) * height * 4, 0.0f) {
    assert(width > 0 && height > 0);
}

// Takes a straight colour and premultiplies it here. Half-covered white on an empty pixel stores
// 0.5 in all four channels, and At gives back white with alpha 0.5. The position is not checked,
// so callers must stay inside the picture.
void Picture::Blend(int x, int y, Rgba c, float coverage) {
    float a = Clamp01(c.a * coverage);
    if (a <= 0) return;
    float* p = &px_[(static_cast<size_t>(y) * width_ + x) * 4];
    float keep = 1 - a;
    p[0] = c.r * a + p[0] * keep;
    p[1] = c.g * a + p[1] * keep;
    p[2] = c.b * a + p[2] * keep;
    p[3] = a + p[3] * keep;
}

void Picture::Set(int x, int y, Rgba c) {
    float* p = &px_[(static_cast<size_t>(y) * width_ + x) * 4];
    float a = Clamp01(c.a);
    p[0] = Clamp01(c.r) * a;
    p[1] = Clamp01(c.g) * a;
    p[2] = Clamp01(c.b) * a;
    p[3] = a;
}

Rgba Picture::At(int x, int y) const {
    const float* p = &px_[(static_cast<size_t>(y) * width_ + x) * 4];
    if (p[3] <= 0) return {0, 0, 0, 0};
    return {p[0] / p[3], p[1] / p[3], p[2] / p[3], p[3]};
}

std::vector<uint8_t> Picture::Bytes() const {
    std::vector<uint8_t> out(px_.size());
    for (size_t i = 0; i < px_.size(); i += 4) {
        float a = px_[i + 3];
        // Fully transparent pixels keep a colour of 0; the renderer premultiplies anyway.
        for (int k = 0; k < 3; ++k) {
            float v = a > 0 ? px_[i + k] / a : 0;
            out[i + k] = static_cast<uint8_t>(std::lround(Clamp01(v) * 255));
        }
        out[i + 3] = static_cast<uint8_t>(std::lround(Clamp01(a) * 255));
    }
    return out;
}

void Fill(Picture& pic, const Shape& shape, const Paint& paint, Area area) {
    // Clipping to the picture is what keeps Blend's unchecked indexing in range, and it cuts the
    // huge default area down to size.
    int x0 = std::max(area.x0, 0), y0 = std::max(area.y0, 0);
    int x1 = std::min(area.x1, pic.Width()), y1 = std::min(area.y1, pic.Height());
    // Blocks whose centre is far outside the shape are skipped whole. The distances here never
    // claim more than the true distance (unions, intersections and cuts only lower it), so no
    // pixel of a skipped block could have been touched; the margin covers the ellipse's
    // approximation.
    constexpr int kBlock = 8;
    // Half a block's diagonal is about 5.66, so the limit is about 8.16. Pixel centres lie at most
    // 4.95 from the block's centre, which leaves over 3 pixels of slack.
    const float skip = kBlock * 0.7072f + 2.5f;
    for (int by = y0; by < y1; by += kBlock)
        for (int bx = x0; bx < x1; bx += kBlock) {
            int ex = std::min(bx + kBlock, x1), ey = std::min(by + kBlock, y1);
            if (shape({(bx + ex) * 0.5f, (by + ey) * 0.5f}) > skip) continue;
            for (int y = by; y < ey; ++y)
                for (int x = bx; x < ex; ++x) {
                    V2 p{x + 0.5f, y + 0.5f};
                    float d = shape(p);
                    // Coverage falls from 1 at d = -0.5 through one half on the edge to 0 at d =
                    // 0.5, so paint can also be called with a slightly positive d.
                    if (d >= 0.5f) continue;
                    pic.Blend(x, y, paint(p, d), Clamp01(0.5f - d));
                }
        }
}

void Fill(Picture& pic, const Shape& shape, Rgba colour, Area area) {
    Fill(pic, shape, [colour](V2, float) { return colour; }, area);
}

// The outline is the whole shape grown by `width`, not a ring, so it shows through a translucent
// paint. Laying it first leaves no gap under the shape's soft edge.
void FillOutlined(Picture& pic, const Shape& shape, const Paint& paint, Rgba outline, float width, Area area) {
    Fill(pic, [&](V2 p) { return shape(p) - width; }, outline, area);
    Fill(pic, shape, paint, area);
}

void FillOutlined(Picture& pic, const Shape& shape, Rgba colour, Rgba outline, float width, Area area) {
    FillOutlined(pic, shape, [colour](V2, float) { return colour; }, outline, width, area);
}

namespace sdf {

float Circle(V2 p, V2 centre, float radius) { return Length(p - centre) - radius; }

float Ellipse(V2 p, V2 centre, V2 radii) {
    V2 q = p - centre;
    float k0 = Length({q.x / radii.x, q.y / radii.y});
    float k1 = Length({q.x / (radii.x * radii.x), q.y / (radii.y * radii.y)});
    // At the exact centre the quotient below would be 0/0.
    if (k1 <= 0) return -std::fmin(radii.x, radii.y);
    return k0 * (k0 - 1) / k1;
}

// Measures to a box shrunk by `radius`, then grows the result back, which rounds the corners. With
// half 10 and radius 4, a point 12 right of the centre has q.x = 6 and returns 2.
float Box(V2 p, V2 centre, V2 half, float radius) {
    V2 q{std::fabs(p.x - centre.x) - half.x + radius, std::fabs(p.y - centre.y) - half.y + radius};
    float outside = Length({std::fmax(q.x, 0.0f), std::fmax(q.y, 0.0f)});
    float inside = std::fmin(std::fmax(q.x, q.y), 0.0f);
    return outside + inside - radius;
}

float Segment(V2 p, V2 a, V2 b, float radius) { return Tapered(p, a, b, radius, radius); }

float Tapered(V2 p, V2 a, V2 b, float ra, float rb) {
    V2 ab = b - a;
    float len2 = Dot(ab, ab);
    // When a and b coincide, t stays 0 and the stroke becomes a circle of radius ra.
    float t = len2 > 0 ? std::clamp(Dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return Length(p - (a + ab * t)) - Lerp(ra, rb, t);
}

float Polygon(V2 p, std::span<const V2> v) {
    float best = 1e30f;
    // Flips at each edge crossed. The strict comparison on both ends counts a shared corner once
    // and skips level edges, which would divide by zero.
    bool inside = false;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
        V2 e = v[j] - v[i], w = p - v[i];
        float t = std::clamp(Dot(w, e) / Dot(e, e), 0.0f, 1.0f);
        V2 q = w - e * t;
        best = std::fmin(best, Dot(q, q));
        // Crossing count of a ray to the right.
        if ((v[i].y > p.y) != (v[j].y > p.y) && p.x < (v[j].x - v[i].x) * (p.y - v[i].y) / (v[j].y - v[i].y) + v[i].x)
            inside = !inside;
    }
    float d = std::sqrt(best);
    return inside ? -d : d;
}

float Curve(V2 p, V2 a, V2 c, V2 b, float ra, float rb, int steps) {
    auto at = [&](float t) { return a * ((1 - t) * (1 - t)) + c * (2 * (1 - t) * t) + b * (t * t); };
    float best = 1e30f;
    V2 prev = a;
    for (int i = 1; i <= steps; ++i) {
        float t0 = static_cast<float>(i - 1) / steps, t1 = static_cast<float>(i) / steps;
        V2 next = at(t1);
        best = std::fmin(best, Tapered(p, prev, next, Lerp(ra, rb, t0), Lerp(ra, rb, t1)));
        prev = next;
    }
    return best;
}

// Once a and b differ by k or more this is the plain minimum. Where they are equal it dips k/4
// below, filling the join. k must not be 0.
float SmoothUnion(float a, float b, float k) {
    float h = Clamp01(0.5f + 0.5f * (b - a) / k);
    return Lerp(b, a, h) - k * h * (1 - h);
}

}  // namespace sdf

float Hash01(uint32_t key) {
    uint32_t h = key * 0x9E3779B1u;
    h ^= h >> 15;
    h *= 0x85EBCA77u;
    h ^= h >> 13;
    h *= 0xC2B2AE3Du;
    h ^= h >> 16;
    // 24 bits fit a float exactly, so both 0 and 1 can be reached.
    return static_cast<float>(h & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
}

namespace {

float Lattice(int ix, int iy, int cellsX, uint32_t seed) {
    // The second modulo brings negative columns into range: with 8 cells, -1 becomes 7.
    if (cellsX > 0) ix = ((ix % cellsX) + cellsX) % cellsX;
    return Hash01(static_cast<uint32_t>(ix) * 73856093u ^ static_cast<uint32_t>(iy) * 19349663u ^ seed * 83492791u);
}

}  // namespace

float Noise(V2 p, float cell, float periodX, uint32_t seed) {
    // A whole number of cells per period, so the pattern wraps exactly.
    int cellsX = 0;
    if (periodX > 0) {
        // A period of 100 with cells of 30 gives 3 cells of 33.3 pixels. The adjusted size also
        // applies down the picture, where nothing repeats.
        cellsX = std::max(1, static_cast<int>(std::lround(periodX / cell)));
        cell = periodX / static_cast<float>(cellsX);
    }
    float fx = p.x / cell, fy = p.y / cell;
    int ix = static_cast<int>(std::floor(fx)), iy = static_cast<int>(std::floor(fy));
    float tx = fx - static_cast<float>(ix), ty = fy - static_cast<float>(iy);
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    float a = Lattice(ix, iy, cellsX, seed), b = Lattice(ix + 1, iy, cellsX, seed);
    float c = Lattice(ix, iy + 1, cellsX, seed), d = Lattice(ix + 1, iy + 1, cellsX, seed);
    return Lerp(Lerp(a, b, tx), Lerp(c, d, tx), ty);
}

// Each octave fits its own cells to the same periodX, so the sum still wraps. Dividing by the
// total weight, 1.75 for three octaves, keeps the range; `octaves` must be at least 1.
float Fbm(V2 p, float cell, float periodX, uint32_t seed, int octaves) {
    float sum = 0, weight = 1, total = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += Noise(p, cell, periodX, seed + static_cast<uint32_t>(i) * 101u) * weight;
        total += weight;
        weight *= 0.5f;
        cell *= 0.5f;
    }
    return sum / total;
}

}  // namespace texgen
