#pragma once
// Collects the quads of one drawing pass and draws them in as few calls as it can: one dynamic
// vertex buffer for the pass, a fixed index buffer, and one draw call for every run of quads
// that share a texture. Quads come in items (a sprite, a particle effect, a label); a sorted
// pass orders the items by sorting layer, order in layer, then depth (farther first), and keeps
// the submission order between equals. Buffers are kept from frame to frame, so steady drawing
// allocates nothing.
#include <cstdint>
#include <vector>

#include "engine/math/Color.h"
#include "engine/platform/GlShader.h"

namespace eng {

struct TextureRegion;

struct BatchVertex {
    float x, y, z;  // world units, or pixels in a screen pass
    float u, v;
    uint8_t r, g, b, a;  // premultiplied by alpha; alpha 0 adds light instead of covering
};

// Draw calls and quads since the last ResetStats.
struct BatchStats {
    int drawCalls = 0;
    int quads = 0;
    int passes = 0;
};

class SpriteBatch {
public:
    SpriteBatch() = default;
    ~SpriteBatch() { Destroy(); }
    SpriteBatch(const SpriteBatch&) = delete;
    SpriteBatch& operator=(const SpriteBatch&) = delete;

    // The shader and the buffers; false (with a log line) when the GPU refuses them.
    bool Create();
    void Destroy();

    // Starts a pass seen through `viewProjection` (column-major 4x4). `sorted`: order the
    // items by their keys; otherwise they draw in the order they came.
    void Begin(const float (&viewProjection)[16], bool sorted);
    // Starts an item: the quads added until the next BeginItem share its key.
    void BeginItem(int layer, int order, float depth);
    // A quad: corners bottom-left, bottom-right, top-right, top-left of the texture rectangle
    // (u0, v0)-(u1, v1) of `texture`. `additive` makes it add light.
    void AddQuad(uint32_t texture, const Vec3 (&corners)[4], float u0, float v0, float u1, float v1, Color color,
                 bool additive = false);
    // An upright rectangle in the x-y plane (screen passes).
    void AddRect(const TextureRegion& region, const Rect& rect, Color color);
    // Sorts, uploads and draws the pass.
    void End();

    const BatchStats& Stats() const { return stats_; }
    void ResetStats() { stats_ = {}; }

private:
    struct Quad {
        uint32_t texture;
        BatchVertex v[4];
    };
    struct Item {
        int layer, order;
        float depth;
        uint32_t seq, first, count;
    };
    void DrawRun(uint32_t texture, uint32_t firstQuad, uint32_t quadCount);
    void BindVertices(uint32_t baseQuad);

    GlShader shader_;
    int uViewProjection_ = -1, uTexture_ = -1;
    uint32_t vertexBuffer_ = 0, indexBuffer_ = 0;
    size_t vertexBufferBytes_ = 0;
    uint32_t boundBase_ = UINT32_MAX;

    float viewProjection_[16] = {};
    bool sorted_ = false;
    bool inPass_ = false;
    std::vector<Quad> quads_;
    std::vector<Item> items_;
    struct Run {
        uint32_t texture, first, count;
    };
    std::vector<BatchVertex> stream_;
    std::vector<Run> runs_;
    BatchStats stats_;
};

}  // namespace eng
