/*
 * Turns images into regions of GPU textures, each a texture name with the corners to sample.
 * Create must come first, since it fixes the page size that the packer, the page textures and the
 * texture coordinates all share. After that, AdoptPacked may fill the empty atlas with ready-made
 * pages, and Add places further images one by one. Page n of the packer is always entry n of the
 * page list, and both are reset together.
 */
#include "engine/platform/GlTexture.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/draw/AtlasImages.h"
#include "engine/images/ImageFile.h"

namespace eng {

void TextureAtlas::Create(const TextureAtlasDef& def) {
    Destroy();
    def_ = def;
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    // If the query gives nothing, maxSize stays 0 and the asked page size is kept.
    if (maxSize > 0) def_.pageSize = std::min(def_.pageSize, static_cast<int>(maxSize));
    // Destroy reset the packer with the previous page size, so it is made again with the new one.
    packer_ = ShelfPacker(def_.pageSize);
}

void TextureAtlas::Destroy() {
    for (const PageTexture& p : pages_) glDeleteTextures(1, &p.texture);
    for (uint32_t t : own_) glDeleteTextures(1, &t);
    pages_.clear();
    own_.clear();
    packer_ = ShelfPacker(def_.pageSize);
}

uint32_t TextureAtlas::NewTexture(int w, int h, const uint8_t* pixels) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    // The default minifying filter needs mipmaps, which are never made here, and without them the
    // texture would sample as black. ES 2.0 also requires edge clamping for sizes that are not
    // powers of two, as adopted pages and oversized images may be.
    const GLint filter = def_.smooth ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    return t;
}

const TextureAtlas::PageTexture& TextureAtlas::PageAt(int page) {
    // Fills any gap up to the asked page, so indices stay equal to the packer's.
    while (static_cast<int>(pages_.size()) <= page)
        pages_.push_back({NewTexture(def_.pageSize, def_.pageSize), def_.pageSize});
    return pages_[static_cast<size_t>(page)];
}

// The spot includes the padding, the region leaves it out. With padding 2, a page 1000 wide and
// 250 high, and a 100x50 image at spot (98, 48), u runs from 0.1 to 0.2 and v from 0.2 to 0.4.
TextureRegion TextureAtlas::RegionAt(const ShelfPacker::Spot& spot, int width, int height) {
    const int pad = def_.padding;
    const PageTexture& page = PageAt(spot.page);
    const float across = static_cast<float>(def_.pageSize), up = static_cast<float>(page.height);
    TextureRegion r;
    r.texture = page.texture;
    r.width = width;
    r.height = height;
    r.u0 = (spot.x + pad) / across;
    r.v0 = (spot.y + pad) / up;
    r.u1 = (spot.x + pad + width) / across;
    r.v1 = (spot.y + pad + height) / up;
    return r;
}

std::optional<TextureRegion> TextureAtlas::Add(const PixelImage& image) {
    if (image.width <= 0 || image.height <= 0) return std::nullopt;
    const int pad = def_.padding;
    const int w = image.width + 2 * pad, h = image.height + 2 * pad;
    const std::vector<uint8_t> pixels = PagePixels(image, pad);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);

    if (const auto spot = packer_.Place(w, h)) {
        // Must come before the upload, as it creates the page's texture when the spot is on a new
        // page.
        TextureRegion r = RegionAt(*spot, image.width, image.height);
        r.opaqueRows = OpaqueRows(image);
        // RegionAt binds a texture only when it makes one, so an existing page has to be bound
        // here.
        glBindTexture(GL_TEXTURE_2D, r.texture);
        glTexSubImage2D(GL_TEXTURE_2D, 0, spot->x, spot->y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return r;
    }
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    if (w > maxSize || h > maxSize) {
        Log::Error("renderer: an image of " + std::to_string(image.width) + "x" + std::to_string(image.height) +
                   " is larger than the GPU's textures");
        return std::nullopt;
    }
    TextureRegion r;
    r.width = image.width;
    r.height = image.height;
    r.opaqueRows = OpaqueRows(image);
    r.texture = NewTexture(w, h, pixels.data());
    own_.push_back(r.texture);
    // Here the texture is just the padded image: 60 pixels wide with padding 2 gives u from 2/64
    // to 62/64.
    r.u0 = static_cast<float>(pad) / w;
    r.v0 = static_cast<float>(pad) / h;
    r.u1 = static_cast<float>(pad + image.width) / w;
    r.v1 = static_cast<float>(pad + image.height) / h;
    return r;
}

std::optional<std::vector<TextureRegion>> TextureAtlas::AdoptPacked(const PackedAtlas& packed,
                                                                    std::span<const std::span<const uint8_t>> pages) {
    if (!pages_.empty() || packed.pageSize != def_.pageSize || packed.padding != def_.padding ||
        pages.size() != packed.pages.size())
        return std::nullopt;
    // Four bytes per pixel over the full page width: 256 rows of a 1024 page must be 1048576
    // bytes. Checked for every page before any upload, so a refusal here leaves the atlas
    // untouched.
    for (size_t n = 0; n < pages.size(); ++n)
        if (pages[n].size() != static_cast<size_t>(packed.pages[n].rows) * def_.pageSize * 4) return std::nullopt;
    // Each page's texture only as tall as its rows, and filled as it is made: the driver need not
    // clear what would stay empty, nor take the pixels in a second call.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (size_t n = 0; n < pages.size(); ++n) {
        const int rows = packed.pages[n].rows;
        pages_.push_back({NewTexture(def_.pageSize, rows, pages[n].data()), rows});
    }
    std::vector<TextureRegion> regions;
    regions.reserve(packed.images.size());
    // Placing the images again in their recorded order rebuilds the packer's state along with the
    // regions.
    for (const PackedAtlas::Image& img : packed.images) {
        // A checked description lands on the recorded spots; anything else is refused whole.
        const auto spot = packer_.Place(img.width + 2 * def_.padding, img.height + 2 * def_.padding);
        if (!spot || spot->page != img.page || spot->x != img.x || spot->y != img.y ||
            spot->page >= static_cast<int>(pages.size())) {
            // Frees the pages already uploaded and resets the packer, so the atlas is empty again
            // and can still be filled through Add.
            Destroy();
            return std::nullopt;
        }
        regions.push_back(RegionAt(*spot, img.width, img.height));
        regions.back().opaqueRows = img.opaqueRows;
    }
    // An adopted texture ends at its last used row, so a later image placed beyond it would have
    // no pixels to be uploaded into.
    for (size_t n = 0; n < pages.size(); ++n) packer_.LimitRows(static_cast<int>(n), packed.pages[n].rows);
    return regions;
}

}  // namespace eng
