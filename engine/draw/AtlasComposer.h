#pragma once
// Atlas pages put together in memory: batches of images packed the way the renderer packs them
// (each batch tallest first, names already there skipped), each page's pixels as they will be
// uploaded. The renderer composes its start images so when it has no packed atlas, and the
// atlas baker composes the same images at build time and writes them out; both then hand the
// pages to the GPU in one upload each.
#include <cstdint>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "engine/draw/AtlasImages.h"
#include "engine/draw/PackedAtlas.h"
#include "engine/draw/ShelfPacker.h"

namespace eng {

class AtlasComposer {
public:
    AtlasComposer(int pageSize, int padding);

    // Packs a batch. An image larger than a page is not packed: it comes back in the result (the
    // renderer gives it a texture of its own).
    std::vector<NamedImage> Pack(std::vector<NamedImage> batch);

    // What was packed: the pages (their rows in use) and the images in packing order; no sources.
    const PackedAtlas& Description() const { return atlas_; }
    // Page n's rows in use, bottom row first, as its file holds them.
    std::span<const uint8_t> Page(size_t n) const;

private:
    ShelfPacker packer_;
    PackedAtlas atlas_;
    std::set<std::string> names_;
    std::vector<std::vector<uint8_t>> pages_;  // whole pages, cut to their rows in Page()
};

}  // namespace eng
