#pragma once
// A texture atlas packed at build time (tools/atlasbake), so that start-up uploads finished
// pages instead of decoding every picture and packing it. Two kinds of file, side by side:
//   <name>.json      the description below;
//   <name>-<n>.rgba  page n: its first `rows` rows, bottom row first, four bytes a pixel,
//                    premultiplied: exactly the bytes the renderer would have put there.
//
//   {"format": 1, "pageSize": 2048, "padding": 2,
//    "pages":   [{"file": "sprites-0.rgba", "rows": 1480}],
//    "sources": [{"file": "Sprites/hero.png", "bytes": 20246, "hash": "9f03c1d2e4b5a687"}],
//    "images":  [{"name": "#dot", "page": 0, "x": 0, "y": 0, "width": 32, "height": 32,
//                 "opaqueRows": 0, "ink": [[x0, x1, y0, y1], ...]}]}
//
// `sources` are the picture files it was made from (resource paths, their size and content
// hash): the atlas stands for them only while they are unchanged. `images` are in packing order,
// at the bottom-left corner of their padded rectangle; each must be where a ShelfPacker puts the
// same sizes in the same order, so the renderer can go on packing into the pages.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/draw/TextureRegion.h"

namespace eng {

struct PackedAtlas {
    static constexpr int kFormat = 1;

    struct Page {
        std::string file;  // beside the description
        int rows = 0;
    };
    struct Source {
        std::string file;  // resource path, "Sprites/hero.png"
        uint64_t bytes = 0;
        uint64_t hash = 0;  // ContentHash (engine/core) of the file
        bool operator==(const Source&) const = default;
    };
    struct Image {
        std::string name;
        int page = 0, x = 0, y = 0;  // the padded rectangle's corner
        int width = 0, height = 0;   // the image itself, without padding
        int opaqueRows = 0;          // rows from its bottom with every pixel opaque (OpaqueRows); optional
        std::vector<InkBox> ink = {};  // where it has ink (InkBoxes); optional, empty: all of it
    };

    int pageSize = 0;
    int padding = 0;
    std::vector<Page> pages;
    std::vector<Source> sources;  // sorted by file
    std::vector<Image> images;

    // The description as JSON text.
    std::string Text() const;
    // Reads and checks a description: every number in range, names unique, each image inside its
    // page's rows and where the packer puts it. Empty with the reason in `why` otherwise.
    static std::optional<PackedAtlas> Parse(std::string_view text, std::string* why = nullptr);

    // Why the atlas no longer stands for `current` (every picture it should hold now, sorted by
    // file), or empty when it still does: "Sprites/hero.png has changed".
    std::string Outdated(const std::vector<Source>& current) const;
};

// A source entry for a file's bytes.
PackedAtlas::Source DescribeSource(std::string file, std::span<const uint8_t> bytes);

}  // namespace eng
