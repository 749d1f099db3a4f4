/*
 * Draws a DrawList pass from one streamed vertex buffer and one index buffer that never changes
 * after Create. Create must succeed before the first Draw, and every call needs the GL context
 * current. Draw uploads the whole pass, then walks its draw calls, touching the texture, the
 * blending switch and the vertex pointers only where they differ from the call before. What it
 * remembers of that GL state lasts for one pass, since other code may change it in between.
 */
#include "engine/platform/SpriteBatch.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/platform/GlTexture.h"

namespace eng {

namespace {

// The indices are 16 bits wide and a quad has 4 vertices, so a chunk can hold at most 16384 quads;
// beyond that, the index computed in Create would wrap round to the first vertices.
constexpr uint32_t kQuadsPerChunk = DrawList::kQuadsPerDraw;

// Create gives these slots to the shader together with the attribute names, and Draw and
// BindVertices use the same numbers, so the three must agree.
constexpr unsigned kPosition = 0, kTexCoord = 1, kColor = 2;

const char* kVertexShader = R"(
attribute vec3 aPosition;
attribute vec2 aTexCoord;
attribute vec4 aColor;
uniform mat4 uViewProjection;
varying vec2 vTexCoord;
varying vec4 vColor;
void main() {
    vTexCoord = aTexCoord;
    vColor = aColor;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// Texture and colour are both premultiplied: blending ONE, ONE_MINUS_SRC_ALPHA covers with a
// colour of full alpha and adds light with one of zero alpha, in the same draw call.
const char* kFragmentShader = R"(
precision mediump float;
uniform sampler2D uTexture;
varying vec2 vTexCoord;
varying vec4 vColor;
void main() {
    gl_FragColor = texture2D(uTexture, vTexCoord) * vColor;
}
)";

}  // namespace

bool SpriteBatch::Create() {
    Destroy();
    GlShaderDef def;
    def.name = "sprite";
    def.vertexSource = kVertexShader;
    def.fragmentSource = kFragmentShader;
    static constexpr GlAttribute kAttributes[] = {{kPosition, "aPosition"}, {kTexCoord, "aTexCoord"}, {kColor, "aColor"}};
    def.attributes = kAttributes;
    if (!shader_.Create(def)) return false;
    uViewProjection_ = shader_.Uniform("uViewProjection");
    uTexture_ = shader_.Uniform("uTexture");

    std::vector<uint16_t> indices(kQuadsPerChunk * 6);
    for (uint32_t q = 0; q < kQuadsPerChunk; ++q) {
        const uint16_t b = static_cast<uint16_t>(q * 4);
        // Two triangles share the diagonal from the first corner to the third: quad 1 starts at
        // vertex 4 and gives 4, 5, 6 and 4, 6, 7. The list's four vertices must therefore go round
        // the quad in order.
        const uint16_t quad[6] = {b, static_cast<uint16_t>(b + 1), static_cast<uint16_t>(b + 2),
                                  b, static_cast<uint16_t>(b + 2), static_cast<uint16_t>(b + 3)};
        std::memcpy(&indices[q * 6], quad, sizeof quad);
    }
    glGenBuffers(1, &indexBuffer_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint16_t)), indices.data(),
                 GL_STATIC_DRAW);
    glGenBuffers(1, &vertexBuffer_);
    return true;
}

// Runs from the destructor and at the start of Create too; the zeroed names make a second call
// delete nothing.
void SpriteBatch::Destroy() {
    if (vertexBuffer_) glDeleteBuffers(1, &vertexBuffer_);
    if (indexBuffer_) glDeleteBuffers(1, &indexBuffer_);
    vertexBuffer_ = indexBuffer_ = 0;
    vertexBufferBytes_ = 0;
    shader_.Destroy();
}

void SpriteBatch::Draw(const DrawList& pass) {
    if (pass.Empty()) return;
    const std::vector<DrawVertex>& stream = pass.Vertices();
    const size_t bytes = stream.size() * sizeof(DrawVertex);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    // The store at least doubles when it has to grow, so a slowly growing pass does not resize it
    // every time: from 1000 bytes, a pass of 1200 gives 2000 and one of 5000 gives 5000. It does
    // not shrink before Destroy.
    if (bytes > vertexBufferBytes_) vertexBufferBytes_ = std::max(bytes, vertexBufferBytes_ * 2);
    // A fresh store every pass: the GPU may still be drawing the previous pass from the old one.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexBufferBytes_), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), stream.data());
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);

    shader_.Use();
    glUniformMatrix4fv(uViewProjection_, 1, GL_FALSE, pass.ViewProjection());
    glUniform1i(uTexture_, 0);
    glActiveTexture(GL_TEXTURE0);
    glEnableVertexAttribArray(kPosition);
    glEnableVertexAttribArray(kTexCoord);
    glEnableVertexAttribArray(kColor);
    // Vertex pointers are GL state that other drawing may have changed, so the first call of a
    // pass has to set them again; the texture below is forgotten for the same reason.
    boundBase_ = UINT32_MAX;
    uint32_t bound = UINT32_MAX;
    int blending = -1;  // unknown until the first call sets it
    pass.ForEachDrawCall([&](const DrawList::Run& run, uint32_t chunk, uint32_t first, uint32_t count) {
        if (run.texture != bound) glBindTexture(GL_TEXTURE_2D, bound = run.texture);
        // An opaque run replaces the pixels it covers: blending it would change nothing.
        if (const int blend = run.opaque ? 0 : 1; blend != blending) {
            if (blend) glEnable(GL_BLEND);
            else glDisable(GL_BLEND);
            blending = blend;
        }
        BindVertices(chunk);
        // The offset is in bytes and counts from the start of the chunk: with first 10 and count
        // 3, it draws 18 indices from byte 120, which name vertices 40 to 51 after the chunk's
        // base.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count * 6), GL_UNSIGNED_SHORT,
                       reinterpret_cast<const void*>(static_cast<size_t>(first) * 6 * sizeof(uint16_t)));
        ++stats_.drawCalls;
    });
    if (blending == 0) glEnable(GL_BLEND);  // as the renderer set it for whatever comes next
    stats_.quads += pass.QuadCount();
    ++stats_.passes;
}

// GLES2 cannot add a base vertex to a draw call, so a later chunk is reached by moving the
// attribute pointers and reusing the same indices. The pointers refer to the buffer bound to
// GL_ARRAY_BUFFER at this moment, which Draw has bound before.
void SpriteBatch::BindVertices(uint32_t baseQuad) {
    if (baseQuad == boundBase_) return;
    boundBase_ = baseQuad;
    const size_t base = static_cast<size_t>(baseQuad) * 4 * sizeof(DrawVertex);
    auto at = [base](size_t offset) { return reinterpret_cast<const void*>(base + offset); };
    glVertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, sizeof(DrawVertex), at(offsetof(DrawVertex, x)));
    glVertexAttribPointer(kTexCoord, 2, GL_FLOAT, GL_FALSE, sizeof(DrawVertex), at(offsetof(DrawVertex, u)));
    // GL_TRUE scales the colour bytes from 0..255 to 0..1 for the shader.
    glVertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(DrawVertex), at(offsetof(DrawVertex, r)));
}

}  // namespace eng
