#pragma once
// The quads of one drawing pass, in the order they will be drawn, with no GPU: quads come in
// items (a sprite, a tile map, a particle effect, a label); a sorted pass orders the items by
// sorting layer, order in layer, then depth (farther first), and keeps the submission order
// between equals. End() lays the quads out as one vertex stream and cuts it into runs of quads
// that share a texture and a way of blending: one draw call each (a run longer than
// kQuadsPerDraw takes several). Quads whose texture and colour are opaque replace the pixels
// under them without blending, which costs a software renderer less than blending them.
// Buffers are kept from frame to frame, so steady drawing allocates nothing.
#include <cstdint>
#include <vector>

#include "engine/draw/TextureRegion.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Vec.h"

namespace eng {

// How a quad's pixels meet what is under them.
enum class Blend : uint8_t {
    Over,    // covers by its alpha (texture and colour premultiplied)
    Add,     // adds its light
    Opaque,  // replaces them: its texture and colour are opaque, so there is nothing to blend
};

struct DrawVertex {
    float x, y, z;  // world units, or pixels in a screen pass
    float u, v;
    uint8_t r, g, b, a;  // premultiplied by alpha; alpha 0 adds light instead of covering
};

class DrawList {
public:
    DrawList();

    // Quads one draw call can reach with 16-bit indices.
    static constexpr uint32_t kQuadsPerDraw = 16384;

    // Quads that share a texture and whether they blend, drawn in one call (or more past
    // kQuadsPerDraw).
    struct Run {
        uint32_t texture, first, count;  // first quad of the stream, number of quads
        uint32_t opaque;                 // 1: drawn without blending (a whole word: no padding)
    };

    // Starts a pass seen through `viewProjection` (column-major 4x4). `sorted`: order the
    // items by their keys; otherwise they draw in the order they came.
    void Begin(const float (&viewProjection)[16], bool sorted);
    // Starts an item: the quads added until the next BeginItem share its key.
    void BeginItem(int layer, int order, float depth);
    // A quad: corners bottom-left, bottom-right, top-right, top-left of the texture rectangle
    // (u0, v0)-(u1, v1) of `texture`. Blend::Opaque is for an opaque texture and colour only.
    void AddQuad(uint32_t texture, const Vec3 (&corners)[4], float u0, float v0, float u1, float v1, Color color,
                 Blend blend = Blend::Over);
    // A quad showing `part` of a picture (0..1 across it, from its bottom-left). With an opaque
    // colour, the picture's opaque rows draw without blending: a picture opaque only up to some
    // row becomes two quads, split there, showing the same pixels. A whole picture that knows
    // where its ink is draws only there, a quad for each box of it.
    void AddPicture(const TextureRegion& region, const Vec3 (&corners)[4], const Rect& part, Color color);
    // An upright rectangle in the x-y plane (screen passes), the whole of the region.
    void AddRect(const TextureRegion& region, const Rect& rect, Color color);
    // Sorts the items and lays out the stream and its runs.
    void End();
    // Empties the list outside a pass (a pass with nothing to draw this frame).
    void Clear();

    bool Empty() const { return stream_.empty(); }
    const float (&ViewProjection() const)[16] { return viewProjection_; }
    // Four vertices a quad, in drawing order.
    const std::vector<DrawVertex>& Vertices() const { return stream_; }
    const std::vector<Run>& Runs() const { return runs_; }
    int QuadCount() const { return static_cast<int>(stream_.size() / 4); }
    // Draw calls the pass takes: one a run, a run cut where a kQuadsPerDraw chunk ends.
    int DrawCallCount() const;
    // Pixels the pass shades on a `screen` of pixels: every quad's area clipped to the view,
    // overlaps counted as often as they are drawn.
    double ShadedPixels(Vec2 screen) const;
    // Whether the pass's opaque quads that stand upright on the screen leave no pixel of it
    // uncovered (then nothing needs clearing under the pass).
    bool OpaqueCovers(Vec2 screen) const;
    // Calls `draw(run, chunk, firstInChunk, count)` for every draw call: `chunk` is the first
    // quad of the kQuadsPerDraw chunk the call's quads lie in.
    template <class F>
    void ForEachDrawCall(F&& draw) const {
        for (const Run& r : runs_)
            for (uint32_t first = r.first, count = r.count; count > 0;) {
                const uint32_t chunk = first / kQuadsPerDraw * kQuadsPerDraw;
                const uint32_t local = first - chunk;
                const uint32_t n = count < kQuadsPerDraw - local ? count : kQuadsPerDraw - local;
                draw(r, chunk, local, n);
                first += n;
                count -= n;
            }
    }

private:
    struct Quad {
        uint32_t texture;
        bool opaque;
        DrawVertex v[4];
    };
    struct Item {
        int layer, order;
        float depth;
        uint32_t seq, first, count;
    };

    // The boxes of a picture's ink, as quads over the parts of the quad `corners` they show.
    void AddInk(const TextureRegion& region, const Vec3 (&corners)[4], Color color);
    // The corners of quad `quad` of the stream.
    void Corners(size_t quad, Vec3 (&out)[4]) const;

    float viewProjection_[16] = {};
    bool sorted_ = false;
    bool inPass_ = false;
    std::vector<Quad> quads_;
    std::vector<Item> items_;
    std::vector<DrawVertex> stream_;
    std::vector<Run> runs_;
};

}  // namespace eng
