#pragma once
// Textures on the GPU. Images are packed into a few large atlas pages, so quads of different
// sprites still share one texture and one draw call. Pixels are stored premultiplied by their
// alpha, rows from the bottom up (v grows upwards, like the sprites' pixel rectangles). Where
// each image goes is the ShelfPacker's business; this class only uploads.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "engine/draw/PackedAtlas.h"
#include "engine/draw/ShelfPacker.h"
#include "engine/draw/TextureAtlasDef.h"
#include "engine/draw/TextureRegion.h"
#include "engine/math/Vec.h"

namespace eng {

struct PixelImage;

class TextureAtlas {
public:
    TextureAtlas() = default;
    ~TextureAtlas() { Destroy(); }
    TextureAtlas(const TextureAtlas&) = delete;
    TextureAtlas& operator=(const TextureAtlas&) = delete;

    // Takes the settings; the context must be current from here until Destroy.
    void Create(const TextureAtlasDef& def = {});
    // Frees every page (also at destruction).
    void Destroy();

    // Uploads an image (straight alpha, rows from the top down, as read from a file) into a
    // page, opening a new page when none has room; an image larger than a page gets a texture
    // of its own. Empty when the GPU cannot hold it.
    std::optional<TextureRegion> Add(const PixelImage& image);

    // Takes over pages packed beforehand (at build time, or composed in memory), into an atlas
    // that holds nothing yet: `pages[n]` is page n's rows in use, as its file holds them, and
    // its texture is made just that tall. The packer is brought to where it stood after those
    // images, so Add goes on filling the room left on their shelves (and opens new pages past
    // it). The regions come in `packed.images` order; empty when the pages are not this
    // atlas's size and padding, or a page's bytes are not its rows.
    std::optional<std::vector<TextureRegion>> AdoptPacked(const PackedAtlas& packed,
                                                          std::span<const std::span<const uint8_t>> pages);

    int PageCount() const { return static_cast<int>(pages_.size()); }
    int PageSize() const { return def_.pageSize; }
    int Padding() const { return def_.padding; }

private:
    struct PageTexture {
        uint32_t texture = 0;
        int height = 0;  // the page size, or the rows of a page taken over
    };
    // A texture of w x h pixels, filled from `pixels` (rows bottom up) or left undefined.
    uint32_t NewTexture(int w, int h, const uint8_t* pixels = nullptr);
    // The texture of a page the packer opened, made on first use.
    const PageTexture& PageAt(int page);
    TextureRegion RegionAt(const ShelfPacker::Spot& spot, int width, int height);

    TextureAtlasDef def_;
    ShelfPacker packer_;
    std::vector<PageTexture> pages_;  // one texture per page the packer opened
    std::vector<uint32_t> own_;    // textures of images too large for a page
};

}  // namespace eng
