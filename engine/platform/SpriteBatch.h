#pragma once
// Draws the passes of a DrawList on the GPU in as few calls as they allow: one dynamic vertex
// buffer for the pass, a fixed index buffer, and one draw call for each of the list's runs of
// quads that share a texture. Buffers are kept from frame to frame, so steady drawing
// allocates nothing.
#include <cstdint>

#include "engine/draw/DrawList.h"
#include "engine/platform/GlShader.h"

namespace eng {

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

    // Uploads and draws one pass (nothing for an empty one).
    void Draw(const DrawList& pass);

    const BatchStats& Stats() const { return stats_; }
    void ResetStats() { stats_ = {}; }

private:
    void BindVertices(uint32_t baseQuad);

    GlShader shader_;
    int uViewProjection_ = -1, uTexture_ = -1;
    uint32_t vertexBuffer_ = 0, indexBuffer_ = 0;
    size_t vertexBufferBytes_ = 0;
    uint32_t boundBase_ = UINT32_MAX;
    BatchStats stats_;
};

}  // namespace eng
