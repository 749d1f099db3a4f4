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

// Quads one draw call can reach with 16-bit indices; a longer run is drawn in chunks.
constexpr uint32_t kQuadsPerChunk = 16384;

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

uint8_t Byte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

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
        const uint16_t quad[6] = {b, static_cast<uint16_t>(b + 1), static_cast<uint16_t>(b + 2),
                                  b, static_cast<uint16_t>(b + 2), static_cast<uint16_t>(b + 3)};
        std::memcpy(&indices[q * 6], quad, sizeof quad);
    }
    glGenBuffers(1, &indexBuffer_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint16_t)), indices.data(),
                 GL_STATIC_DRAW);
    glGenBuffers(1, &vertexBuffer_);

    quads_.reserve(1024);
    items_.reserve(256);
    stream_.reserve(4096);
    runs_.reserve(64);
    return true;
}

void SpriteBatch::Destroy() {
    if (vertexBuffer_) glDeleteBuffers(1, &vertexBuffer_);
    if (indexBuffer_) glDeleteBuffers(1, &indexBuffer_);
    vertexBuffer_ = indexBuffer_ = 0;
    vertexBufferBytes_ = 0;
    shader_.Destroy();
}

void SpriteBatch::Begin(const float (&viewProjection)[16], bool sorted) {
    assert(!inPass_ && "SpriteBatch::Begin inside a pass");
    std::memcpy(viewProjection_, viewProjection, sizeof viewProjection_);
    sorted_ = sorted;
    inPass_ = true;
    quads_.clear();
    items_.clear();
}

void SpriteBatch::BeginItem(int layer, int order, float depth) {
    assert(inPass_ && "SpriteBatch::BeginItem outside a pass");
    const uint32_t first = static_cast<uint32_t>(quads_.size());
    // An item that got no quad is reused rather than left empty in the sort.
    if (!items_.empty() && items_.back().count == 0) items_.pop_back();
    items_.push_back({layer, order, depth, static_cast<uint32_t>(items_.size()), first, 0});
}

void SpriteBatch::AddQuad(uint32_t texture, const Vec3 (&c)[4], float u0, float v0, float u1, float v1, Color color,
                          bool additive) {
    assert(inPass_ && "SpriteBatch::AddQuad outside a pass");
    if (items_.empty()) BeginItem(0, 0, 0);
    const float a = std::clamp(color.a, 0.0f, 1.0f);
    const uint8_t r = Byte(color.r * a), g = Byte(color.g * a), b = Byte(color.b * a), alpha = additive ? 0 : Byte(a);
    Quad& q = quads_.emplace_back();
    q.texture = texture;
    const float uv[4][2] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
    for (int i = 0; i < 4; ++i) q.v[i] = {c[i].x, c[i].y, c[i].z, uv[i][0], uv[i][1], r, g, b, alpha};
    ++items_.back().count;
}

void SpriteBatch::AddRect(const TextureRegion& t, const Rect& rect, Color color) {
    const float x0 = rect.x, y0 = rect.y, x1 = rect.x + rect.width, y1 = rect.y + rect.height;
    const Vec3 corners[4] = {{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}};
    AddQuad(t.texture, corners, t.u0, t.v0, t.u1, t.v1, color);
}

void SpriteBatch::End() {
    assert(inPass_ && "SpriteBatch::End without Begin");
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

    stream_.clear();
    runs_.clear();
    for (const Item& it : items_)
        for (uint32_t i = it.first; i < it.first + it.count; ++i) {
            const Quad& q = quads_[i];
            const uint32_t at = static_cast<uint32_t>(stream_.size() / 4);
            if (runs_.empty() || runs_.back().texture != q.texture) runs_.push_back({q.texture, at, 0});
            ++runs_.back().count;
            stream_.insert(stream_.end(), q.v, q.v + 4);
        }

    const size_t bytes = stream_.size() * sizeof(BatchVertex);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    if (bytes > vertexBufferBytes_) vertexBufferBytes_ = std::max(bytes, vertexBufferBytes_ * 2);
    // A fresh store every pass: the GPU may still be drawing the previous pass from the old one.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexBufferBytes_), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), stream_.data());
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);

    shader_.Use();
    glUniformMatrix4fv(uViewProjection_, 1, GL_FALSE, viewProjection_);
    glUniform1i(uTexture_, 0);
    glActiveTexture(GL_TEXTURE0);
    glEnableVertexAttribArray(kPosition);
    glEnableVertexAttribArray(kTexCoord);
    glEnableVertexAttribArray(kColor);
    boundBase_ = UINT32_MAX;
    for (const Run& r : runs_) DrawRun(r.texture, r.first, r.count);
    stats_.quads += static_cast<int>(quads_.size());
    ++stats_.passes;
}

void SpriteBatch::BindVertices(uint32_t baseQuad) {
    if (baseQuad == boundBase_) return;
    boundBase_ = baseQuad;
    const size_t base = static_cast<size_t>(baseQuad) * 4 * sizeof(BatchVertex);
    auto at = [base](size_t offset) { return reinterpret_cast<const void*>(base + offset); };
    glVertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, sizeof(BatchVertex), at(offsetof(BatchVertex, x)));
    glVertexAttribPointer(kTexCoord, 2, GL_FLOAT, GL_FALSE, sizeof(BatchVertex), at(offsetof(BatchVertex, u)));
    glVertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(BatchVertex), at(offsetof(BatchVertex, r)));
}

void SpriteBatch::DrawRun(uint32_t texture, uint32_t first, uint32_t count) {
    glBindTexture(GL_TEXTURE_2D, texture);
    while (count > 0) {
        const uint32_t chunk = first / kQuadsPerChunk * kQuadsPerChunk;
        const uint32_t local = first - chunk;
        const uint32_t n = std::min(count, kQuadsPerChunk - local);
        BindVertices(chunk);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(n * 6), GL_UNSIGNED_SHORT,
                       reinterpret_cast<const void*>(static_cast<size_t>(local) * 6 * sizeof(uint16_t)));
        ++stats_.drawCalls;
        first += n;
        count -= n;
    }
}

}  // namespace eng
