#include "engine/draw/DrawList.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "engine/draw/ShadedArea.h"

namespace eng {

namespace {
uint8_t Byte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }
}  // namespace

DrawList::DrawList() {
    quads_.reserve(1024);
    items_.reserve(256);
    stream_.reserve(4096);
    runs_.reserve(64);
}

void DrawList::Begin(const float (&viewProjection)[16], bool sorted) {
    assert(!inPass_ && "DrawList::Begin inside a pass");
    std::memcpy(viewProjection_, viewProjection, sizeof viewProjection_);
    sorted_ = sorted;
    inPass_ = true;
    quads_.clear();
    items_.clear();
    stream_.clear();
    runs_.clear();
}

void DrawList::BeginItem(int layer, int order, float depth) {
    assert(inPass_ && "DrawList::BeginItem outside a pass");
    const uint32_t first = static_cast<uint32_t>(quads_.size());
    // An item that got no quad is reused rather than left empty in the sort.
    if (!items_.empty() && items_.back().count == 0) items_.pop_back();
    items_.push_back({layer, order, depth, static_cast<uint32_t>(items_.size()), first, 0});
}

void DrawList::AddQuad(uint32_t texture, const Vec3 (&c)[4], float u0, float v0, float u1, float v1, Color color,
                       bool additive) {
    assert(inPass_ && "DrawList::AddQuad outside a pass");
    if (items_.empty()) BeginItem(0, 0, 0);
    const float a = std::clamp(color.a, 0.0f, 1.0f);
    const uint8_t r = Byte(color.r * a), g = Byte(color.g * a), b = Byte(color.b * a), alpha = additive ? 0 : Byte(a);
    Quad& q = quads_.emplace_back();
    q.texture = texture;
    const float uv[4][2] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
    for (int i = 0; i < 4; ++i) q.v[i] = {c[i].x, c[i].y, c[i].z, uv[i][0], uv[i][1], r, g, b, alpha};
    ++items_.back().count;
}

void DrawList::AddRect(const TextureRegion& t, const Rect& rect, Color color) {
    const float x0 = rect.x, y0 = rect.y, x1 = rect.x + rect.width, y1 = rect.y + rect.height;
    const Vec3 corners[4] = {{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}};
    AddQuad(t.texture, corners, t.u0, t.v0, t.u1, t.v1, color);
}

void DrawList::End() {
    assert(inPass_ && "DrawList::End without Begin");
    inPass_ = false;
    if (quads_.empty()) return;
    if (sorted_)
        // The sequence number breaks every tie, so an unstable sort (which allocates nothing)
        // keeps the submission order of equals.
        std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
            if (a.layer != b.layer) return a.layer < b.layer;
            if (a.order != b.order) return a.order < b.order;
            if (a.depth != b.depth) return a.depth > b.depth;
            return a.seq < b.seq;
        });
    for (const Item& it : items_)
        for (uint32_t i = it.first; i < it.first + it.count; ++i) {
            const Quad& q = quads_[i];
            const uint32_t at = static_cast<uint32_t>(stream_.size() / 4);
            if (runs_.empty() || runs_.back().texture != q.texture) runs_.push_back({q.texture, at, 0});
            ++runs_.back().count;
            stream_.insert(stream_.end(), q.v, q.v + 4);
        }
}

void DrawList::Clear() {
    assert(!inPass_ && "DrawList::Clear inside a pass");
    quads_.clear();
    items_.clear();
    stream_.clear();
    runs_.clear();
}

int DrawList::DrawCallCount() const {
    int calls = 0;
    ForEachDrawCall([&calls](uint32_t, uint32_t, uint32_t, uint32_t) { ++calls; });
    return calls;
}

double DrawList::ShadedPixels(Vec2 screen) const {
    double pixels = 0;
    for (size_t i = 0; i + 3 < stream_.size(); i += 4) {
        const DrawVertex* v = &stream_[i];
        const Vec3 corners[4] = {{v[0].x, v[0].y, v[0].z}, {v[1].x, v[1].y, v[1].z}, {v[2].x, v[2].y, v[2].z},
                                 {v[3].x, v[3].y, v[3].z}};
        pixels += ShadedQuadPixels(viewProjection_, corners, screen);
    }
    return pixels;
}

}  // namespace eng
