#pragma once
// What the texture atlas holds and in which form: named images, the two the renderer makes
// itself, the order a batch of images is packed in, and an image's pixels as a page stores them.
// The renderer packing at start and the atlas baker packing at build time share all of it, so
// both make the same pages.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/draw/PixelImage.h"
#include "engine/draw/TextureRegion.h"

namespace eng {

struct NamedImage {
    std::string name;  // "Sprites/hero": a resource path without ".png"
    PixelImage image;
};

// The built-in images: a white patch (flat quads) and a soft round dot (particles).
inline constexpr std::string_view kWhiteImage = "#white";
inline constexpr std::string_view kDotImage = "#dot";
std::vector<NamedImage> BuiltInImages();

// Tallest first (which fills the shelves tightly), then by name, so the order never depends on
// how the images were found.
void SortForPacking(std::vector<NamedImage>& images);

// The image with `pad` pixels of its own edge copied around it (so filtering never bleeds in
// from a neighbour), premultiplied by alpha, bottom row first: the bytes of its rectangle on a page.
std::vector<uint8_t> PagePixels(const PixelImage& image, int pad);

// How many rows, counted from the bottom of the image, have every pixel fully opaque (alpha
// 255): the part of the picture that hides whatever lies under it. The image's height when it
// is opaque throughout.
int OpaqueRows(const PixelImage& image);

// Where a large picture has ink: its columns cut into bands side by side, each band's box
// spanning the rows that hold any alpha in it or in the column beside it, and one row more
// above and below (linear filtering spreads ink that far), empty bands left out. Empty when boxes would spare less than a tenth of the picture's area, or the
// picture is too small for them to be worth their extra quads.
std::vector<InkBox> InkBoxes(const PixelImage& image);

}  // namespace eng
