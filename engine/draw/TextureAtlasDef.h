#pragma once
// How the atlas's pages are laid out: the same for the window's renderer and atlasbake, which
// packs the pages at build time.
namespace eng {

struct TextureAtlasDef {
    int pageSize = 2048;  // pixels a side; lowered to what the GPU allows
    int padding = 2;      // pixels around each image, copied from its edge so filtering never bleeds
    bool smooth = true;   // linear filtering (sprites are drawn scaled)
};

}  // namespace eng
