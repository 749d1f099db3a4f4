#include "engine/platform/GlTexture.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/ImageFile.h"

namespace eng {

namespace {

// The image with `pad` pixels of its own edge around it, premultiplied, bottom row first.
std::vector<uint8_t> Padded(const PixelImage& img, int pad) {
    const int w = img.width, h = img.height, pw = w + 2 * pad, ph = h + 2 * pad;
    std::vector<uint8_t> out(static_cast<size_t>(pw) * ph * 4);
    for (int dy = 0; dy < ph; ++dy) {
        const int fromBottom = std::clamp(dy - pad, 0, h - 1);
        const uint8_t* src = img.Row(h - 1 - fromBottom);
        uint8_t* dst = out.data() + static_cast<size_t>(dy) * pw * 4;
        for (int dx = 0; dx < pw; ++dx) {
            const uint8_t* p = src + std::clamp(dx - pad, 0, w - 1) * 4;
            const unsigned a = p[3];
            dst[dx * 4 + 0] = static_cast<uint8_t>((p[0] * a + 127) / 255);
            dst[dx * 4 + 1] = static_cast<uint8_t>((p[1] * a + 127) / 255);
            dst[dx * 4 + 2] = static_cast<uint8_t>((p[2] * a + 127) / 255);
            dst[dx * 4 + 3] = static_cast<uint8_t>(a);
        }
    }
    return out;
}

}  // namespace

void TextureAtlas::Create(const TextureAtlasDef& def) {
    Destroy();
    def_ = def;
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    if (maxSize > 0) def_.pageSize = std::min(def_.pageSize, static_cast<int>(maxSize));
}

void TextureAtlas::Destroy() {
    for (Page& p : pages_) glDeleteTextures(1, &p.texture);
    for (uint32_t t : own_) glDeleteTextures(1, &t);
    pages_.clear();
    own_.clear();
}

uint32_t TextureAtlas::NewTexture(int w, int h) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    const GLint filter = def_.smooth ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    return t;
}

bool TextureAtlas::Place(Page& page, int w, int h, int& x, int& y) {
    // Best fit among the shelves tall enough, else a new shelf.
    Shelf* best = nullptr;
    for (Shelf& s : page.shelves)
        if (h <= s.height && s.x + w <= page.size && (!best || s.height < best->height)) best = &s;
    if (!best) {
        if (page.nextY + h > page.size || w > page.size) return false;
        page.shelves.push_back({page.nextY, h, 0});
        page.nextY += h;
        best = &page.shelves.back();
    }
    x = best->x;
    y = best->y;
    best->x += w;
    return true;
}

std::optional<TextureRegion> TextureAtlas::Add(const PixelImage& image) {
    if (image.width <= 0 || image.height <= 0) return std::nullopt;
    const int pad = def_.padding;
    const int w = image.width + 2 * pad, h = image.height + 2 * pad;
    const std::vector<uint8_t> pixels = Padded(image, pad);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);

    TextureRegion r;
    r.width = image.width;
    r.height = image.height;
    if (w > def_.pageSize || h > def_.pageSize) {
        GLint maxSize = 0;
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
        if (w > maxSize || h > maxSize) {
            Log::Error("renderer: an image of " + std::to_string(image.width) + "x" + std::to_string(image.height) +
                       " is larger than the GPU's textures");
            return std::nullopt;
        }
        uint32_t t = NewTexture(w, h);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        own_.push_back(t);
        r.texture = t;
        r.u0 = static_cast<float>(pad) / w;
        r.v0 = static_cast<float>(pad) / h;
        r.u1 = static_cast<float>(pad + image.width) / w;
        r.v1 = static_cast<float>(pad + image.height) / h;
        return r;
    }
    int x = 0, y = 0;
    Page* page = nullptr;
    for (Page& p : pages_)
        if (Place(p, w, h, x, y)) {
            page = &p;
            break;
        }
    if (!page) {
        Page p;
        p.size = def_.pageSize;
        p.texture = NewTexture(p.size, p.size);
        pages_.push_back(std::move(p));
        page = &pages_.back();
        Place(*page, w, h, x, y);
    }
    glBindTexture(GL_TEXTURE_2D, page->texture);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    const float size = static_cast<float>(page->size);
    r.texture = page->texture;
    r.u0 = (x + pad) / size;
    r.v0 = (y + pad) / size;
    r.u1 = (x + pad + image.width) / size;
    r.v1 = (y + pad + image.height) / size;
    return r;
}

}  // namespace eng
