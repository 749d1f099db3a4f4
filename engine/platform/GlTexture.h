#pragma once
// Textures on the GPU. Images are packed into a few large atlas pages, so quads of different
// sprites still share one texture and one draw call. Pixels are stored premultiplied by their
// alpha, rows from the bottom up (v grows upwards, like the sprites' pixel rectangles).
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/draw/TextureRegion.h"
#include "engine/math/Vec.h"

namespace eng {

struct PixelImage;

struct TextureAtlasDef {
    int pageSize = 2048;  // pixels a side; lowered to what the GPU allows
    int padding = 2;      // pixels around each image, copied from its edge so filtering never bleeds
    bool smooth = true;   // linear filtering (sprites are drawn scaled)
};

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

    int PageCount() const { return static_cast<int>(pages_.size()); }
    int PageSize() const { return def_.pageSize; }

private:
    struct Shelf {
        int y, height, x;
    };
    struct Page {
        uint32_t texture = 0;
        int size = 0;
        int nextY = 0;
        std::vector<Shelf> shelves;
    };
    bool Place(Page& page, int w, int h, int& x, int& y);
    uint32_t NewTexture(int w, int h);

    TextureAtlasDef def_;
    std::vector<Page> pages_;
    std::vector<uint32_t> own_;  // textures of images too large for a page
};

}  // namespace eng
