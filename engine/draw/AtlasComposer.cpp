/*
 * Builds atlas pages in memory and the description that goes with them. Pack sorts a batch, places
 * each padded image, copies its pixels and records its rectangle. The pixel pages and the
 * described pages grow together, so one index serves both, and the set of names lasts across
 * batches.
 */
#include "engine/draw/AtlasComposer.h"

#include <cstring>

namespace eng {

AtlasComposer::AtlasComposer(int pageSize, int padding) : packer_(pageSize) {
    atlas_.pageSize = pageSize;
    atlas_.padding = padding;
}

std::vector<NamedImage> AtlasComposer::Pack(std::vector<NamedImage> batch) {
    SortForPacking(batch);
    const int size = packer_.PageSize(), pad = atlas_.padding;
    std::vector<NamedImage> tooLarge;
    for (NamedImage& n : batch) {
        if (n.image.width <= 0 || n.image.height <= 0 || names_.count(n.name)) continue;
        const int w = n.image.width + 2 * pad, h = n.image.height + 2 * pad;
        const auto spot = packer_.Place(w, h);
        if (!spot) {
            tooLarge.push_back(std::move(n));
            continue;
        }
        // The name is taken only once the image has a place, so one that was too large is handed
        // back again if a later batch repeats it.
        names_.insert(n.name);
        while (static_cast<int>(pages_.size()) <= spot->page) {
            pages_.emplace_back(static_cast<size_t>(size) * size * 4, uint8_t{0});
            atlas_.pages.push_back({"", 0});
        }
        const std::vector<uint8_t> pixels = PagePixels(n.image, pad);
        uint8_t* page = pages_[static_cast<size_t>(spot->page)].data();
        for (int row = 0; row < h; ++row)
            std::memcpy(page + (static_cast<size_t>(spot->y + row) * size + spot->x) * 4,
                        pixels.data() + static_cast<size_t>(row) * w * 4, static_cast<size_t>(w) * 4);
        atlas_.pages[static_cast<size_t>(spot->page)].rows = packer_.RowsUsed(spot->page);
        // The recorded corner is that of the padded rectangle, while the width and height leave
        // the padding out.
        atlas_.images.push_back({n.name, spot->page, spot->x, spot->y, n.image.width, n.image.height,
                                 OpaqueRows(n.image), InkBoxes(n.image)});
    }
    return tooLarge;
}

std::span<const uint8_t> AtlasComposer::Page(size_t n) const {
    return {pages_[n].data(), static_cast<size_t>(atlas_.pages[n].rows) * packer_.PageSize() * 4};
}

}  // namespace eng
