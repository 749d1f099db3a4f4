/*
 * Collects textured quads during a pass and turns them into one vertex stream cut into runs. Begin
 * empties the lists, BeginItem opens an item with its sort key, and the Add calls append quads to
 * the newest item, all by way of AddQuad. End orders the items if the pass is sorted and writes
 * stream_ and runs_. The counting and coverage methods read only those results, so they are
 * meaningful after End.
 */
#include "engine/draw/DrawList.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstring>

#include "engine/draw/ShadedArea.h"

namespace eng {

namespace {
uint8_t Byte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }
}  // namespace

// Clearing a vector keeps its capacity, so later passes allocate only when they outgrow these
// sizes or an earlier peak. The stream has room for the 1024 quads at four vertices each.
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
    // Only the newest item receives quads, so its quads are contiguous and a first index with a
    // count describes them.
    const uint32_t first = static_cast<uint32_t>(quads_.size());
    // An item that got no quad is reused rather than left empty in the sort.
    if (!items_.empty() && items_.back().count == 0) items_.pop_back();
    items_.push_back({layer, order, depth, static_cast<uint32_t>(items_.size()), first, 0});
}

void DrawList::AddQuad(uint32_t texture, const Vec3 (&c)[4], float u0, float v0, float u1, float v1, Color color,
                       Blend blend) {
    assert(inPass_ && "DrawList::AddQuad outside a pass");
    if (items_.empty()) BeginItem(0, 0, 0);
    const float a = std::clamp(color.a, 0.0f, 1.0f);
    const uint8_t r = Byte(color.r * a), g = Byte(color.g * a), b = Byte(color.b * a);
    // Colours are premultiplied, so under premultiplied blending an alpha of 0 adds light without
    // dimming what lies beneath. White at alpha 0.5 is stored as 128 in each colour channel, with
    // alpha 128 normally and 0 for Add.
    const uint8_t alpha = blend == Blend::Add ? 0 : Byte(a);
    assert((blend != Blend::Opaque || alpha == 255) && "DrawList::AddQuad: an opaque quad with a see-through colour");
    Quad& q = quads_.emplace_back();
    q.texture = texture;
    q.opaque = blend == Blend::Opaque;
    // Corners must come in this order: bottom left, bottom right, top right, top left of the
    // texture rectangle.
    const float uv[4][2] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
    for (int i = 0; i < 4; ++i) q.v[i] = {c[i].x, c[i].y, c[i].z, uv[i][0], uv[i][1], r, g, b, alpha};
    ++items_.back().count;
}

void DrawList::AddPicture(const TextureRegion& t, const Vec3 (&c)[4], const Rect& part, Color color) {
    const Vec2 a = t.Uv({part.x, part.y}), b = t.Uv({part.x + part.width, part.y + part.height});
    // The share of the part, from its bottom edge, that lies on opaque rows of the picture.
    float opaque = 0;
    // With 40 of 100 rows opaque and a part starting at 0.2 with height 0.4, the share is (0.4 -
    // 0.2) / 0.4 = 0.5. A colour alpha below 1 leaves it at 0, since opaque quads must have full
    // alpha.
    if (color.a >= 1 && t.height > 0 && part.height > 0)
        opaque = std::clamp((static_cast<float>(t.opaqueRows) / t.height - part.y) / part.height, 0.0f, 1.0f);
    if (opaque >= 1) return AddQuad(t.texture, c, a.x, a.y, b.x, b.y, color, Blend::Opaque);
    // Ink boxes are measured on the whole picture, so a cut-out part cannot use them and is drawn
    // as one quad.
    if (opaque <= 0 && !t.ink.empty() && part == Rect(0, 0, 1, 1)) return AddInk(t, c, color);
    if (opaque <= 0) return AddQuad(t.texture, c, a.x, a.y, b.x, b.y, color);
    // Split across the picture's rows: the edge between the halves lies at the same texture
    // coordinate on both, so the pixels along it sample what the whole quad would have.
    const Vec3 left = c[0] + (c[3] - c[0]) * opaque, right = c[1] + (c[2] - c[1]) * opaque;
    const float v = a.y + (b.y - a.y) * opaque;
    const Vec3 lower[4] = {c[0], c[1], right, left}, upper[4] = {left, right, c[2], c[3]};
    AddQuad(t.texture, lower, a.x, a.y, b.x, v, color, Blend::Opaque);
    AddQuad(t.texture, upper, a.x, v, b.x, b.y, color);
}

void DrawList::AddInk(const TextureRegion& t, const Vec3 (&c)[4], Color color) {
    // A point of the quad at (s, t) across it; the quad is a parallelogram, as sprites are.
    const Vec3 across = c[1] - c[0], up = c[3] - c[0];
    const float w = static_cast<float>(t.width), h = static_cast<float>(t.height);
    for (const InkBox& box : t.ink) {
        // Box edges are pixels from the picture's bottom left, turned into shares of the quad:
        // columns 32 to 64 of 256 become 0.125 to 0.25. The same shares give both the corners and
        // the texture coordinates, so the picture does not shift.
        const float s0 = box.x0 / w, s1 = box.x1 / w, t0 = box.y0 / h, t1 = box.y1 / h;
        const Vec3 corners[4] = {c[0] + across * s0 + up * t0, c[0] + across * s1 + up * t0, c[0] + across * s1 + up * t1,
                                 c[0] + across * s0 + up * t1};
        const Vec2 a = t.Uv({s0, t0}), b = t.Uv({s1, t1});
        AddQuad(t.texture, corners, a.x, a.y, b.x, b.y, color);
    }
}

void DrawList::AddRect(const TextureRegion& t, const Rect& rect, Color color) {
    const float x0 = rect.x, y0 = rect.y, x1 = rect.x + rect.width, y1 = rect.y + rect.height;
    const Vec3 corners[4] = {{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}};
    AddPicture(t, corners, {0, 0, 1, 1}, color);
}

void DrawList::End() {
    assert(inPass_ && "DrawList::End without Begin");
    inPass_ = false;
    if (quads_.empty()) return;
    if (sorted_)
        // The sequence number breaks every tie, so an unstable sort (which allocates nothing)
        // keeps the submission order of equals.
        std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
            // Lower layers and then lower orders come first in the stream; within those a larger
            // depth comes first, so depth 5 is drawn before depth 2.
            if (a.layer != b.layer) return a.layer < b.layer;
            if (a.order != b.order) return a.order < b.order;
            if (a.depth != b.depth) return a.depth > b.depth;
            return a.seq < b.seq;
        });
    for (const Item& it : items_)
        for (uint32_t i = it.first; i < it.first + it.count; ++i) {
            const Quad& q = quads_[i];
            const uint32_t at = static_cast<uint32_t>(stream_.size() / 4);
            const uint32_t opaque = q.opaque ? 1 : 0;
            // Only neighbours in the final order are merged, which keeps the drawing order:
            // textures A, A, B, A make three runs. A change between opaque and blended also starts
            // a new run, even on the same texture.
            if (runs_.empty() || runs_.back().texture != q.texture || runs_.back().opaque != opaque)
                runs_.push_back({q.texture, at, 0, opaque});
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

// Counts by the walk that yields the draw calls instead of taking the number of runs, so the two
// need not be equal.
int DrawList::DrawCallCount() const {
    int calls = 0;
    ForEachDrawCall([&calls](const Run&, uint32_t, uint32_t, uint32_t) { ++calls; });
    return calls;
}

// The index counts quads in stream order, after sorting, and must be below a quarter of the
// stream's size.
void DrawList::Corners(size_t quad, Vec3 (&out)[4]) const {
    for (int i = 0; i < 4; ++i) {
        const DrawVertex& v = stream_[quad * 4 + static_cast<size_t>(i)];
        out[i] = {v.x, v.y, v.z};
    }
}

// Each quad is added on its own, so a pixel under three quads counts three times.
double DrawList::ShadedPixels(Vec2 screen) const {
    double pixels = 0;
    for (size_t q = 0; q < stream_.size() / 4; ++q) {
        Vec3 corners[4];
        Corners(q, corners);
        pixels += ShadedQuadPixels(viewProjection_, corners, screen);
    }
    return pixels;
}

bool DrawList::OpaqueCovers(Vec2 screen) const {
    // A fixed array avoids allocation. Once 32 rectangles are found the remaining quads are
    // ignored, so a screen covered only with their help can be reported as not covered.
    std::array<Rect, 32> rects;
    size_t n = 0;
    for (const Run& r : runs_) {
        if (!r.opaque) continue;
        for (uint32_t q = r.first; q < r.first + r.count && n < rects.size(); ++q) {
            Vec3 corners[4];
            Corners(q, corners);
            // A rejected quad leaves n alone, so the next one reuses its slot.
            if (UprightPixelRect(viewProjection_, corners, screen, rects[n])) ++n;
        }
    }
    return RectsCoverScreen({rects.data(), n}, screen);
}

}  // namespace eng
