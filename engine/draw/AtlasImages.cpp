/*
 * Makes the built-in images and prepares any image for a page: a fixed packing order, padded
 * premultiplied pixels, and two measures of its alpha. Those measures, the opaque rows and the ink
 * boxes, count rows from the bottom as the page does, while the image itself is read from its last
 * row upwards to match.
 */
#include "engine/draw/AtlasImages.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

PixelImage Solid(int size) {
    PixelImage img;
    img.width = img.height = size;
    img.rgba.assign(static_cast<size_t>(size) * size * 4, 255);
    return img;
}

// White with an alpha that falls off smoothly from the centre: particles read as soft sparks.
PixelImage SoftDot(int size) {
    PixelImage img = Solid(size);
    const float c = (size - 1) * 0.5f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Dividing by half the size puts the rim at distance 1: for size 32 the centre is 15.5
            // and the divisor 16, so the corners, at about 1.37, clamp to alpha 0.
            const float d = std::sqrt((x - c) * (x - c) + (y - c) * (y - c)) / (c + 0.5f);
            const float a = std::clamp(1.0f - d, 0.0f, 1.0f);
            img.Row(y)[x * 4 + 3] = static_cast<uint8_t>(255.0f * a * a * (3 - 2 * a) + 0.5f);
        }
    return img;
}

}  // namespace

std::vector<NamedImage> BuiltInImages() {
    std::vector<NamedImage> images;
    images.push_back({std::string(kWhiteImage), Solid(8)});
    images.push_back({std::string(kDotImage), SoftDot(32)});
    return images;
}

void SortForPacking(std::vector<NamedImage>& images) {
    std::sort(images.begin(), images.end(), [](const NamedImage& a, const NamedImage& b) {
        if (a.image.height != b.image.height) return a.image.height > b.image.height;
        return a.name < b.name;
    });
}

std::vector<uint8_t> PagePixels(const PixelImage& img, int pad) {
    const int w = img.width, h = img.height, pw = w + 2 * pad, ph = h + 2 * pad;
    std::vector<uint8_t> out(static_cast<size_t>(pw) * ph * 4);
    for (int dy = 0; dy < ph; ++dy) {
        // Clamping repeats the edge rows into the padding: with 10 rows and a pad of 2, page rows
        // 0 to 2 all read row 0 and rows 11 to 13 read row 9.
        const int fromBottom = std::clamp(dy - pad, 0, h - 1);
        const uint8_t* src = img.Row(h - 1 - fromBottom);
        uint8_t* dst = out.data() + static_cast<size_t>(dy) * pw * 4;
        for (int dx = 0; dx < pw; ++dx) {
            const uint8_t* p = src + std::clamp(dx - pad, 0, w - 1) * 4;
            const unsigned a = p[3];
            // Adding 127 rounds to the nearest value: 255 at alpha 128 gives 32767 / 255 = 128.
            dst[dx * 4 + 0] = static_cast<uint8_t>((p[0] * a + 127) / 255);
            dst[dx * 4 + 1] = static_cast<uint8_t>((p[1] * a + 127) / 255);
            dst[dx * 4 + 2] = static_cast<uint8_t>((p[2] * a + 127) / 255);
            dst[dx * 4 + 3] = static_cast<uint8_t>(a);
        }
    }
    return out;
}

// Stops at the first row with a see-through pixel, so opaque rows above such a row do not count.
int OpaqueRows(const PixelImage& img) {
    int rows = 0;
    for (int y = img.height - 1; y >= 0; --y, ++rows) {
        const uint8_t* row = img.Row(y);
        for (int x = 0; x < img.width; ++x)
            if (row[x * 4 + 3] != 255) return rows;
    }
    return rows;
}

std::vector<InkBox> InkBoxes(const PixelImage& img) {
    constexpr int kBandWidth = 32, kMostBands = 32, kSmallest = 256;
    std::vector<InkBox> boxes;
    if (img.width < kSmallest || img.height < kSmallest / 4) return boxes;
    const int bands = std::min(kMostBands, img.width / kBandWidth);
    long area = 0;
    for (int b = 0; b < bands; ++b) {
        // Multiplying before dividing makes neighbouring bands share an edge and the last one end
        // at the width: 300 columns make 9 bands, from 0-33 and 33-66 to 266-300.
        const int x0 = b * img.width / bands, x1 = (b + 1) * img.width / bands;
        int low = img.height, high = -1;  // rows from the bottom holding ink
        for (int y = 0; y < img.height; ++y) {
            const uint8_t* row = img.Row(img.height - 1 - y);
            for (int x = std::max(0, x0 - 1); x < std::min(img.width, x1 + 1); ++x)
                if (row[x * 4 + 3] != 0) {
                    low = std::min(low, y);
                    high = y;
                    break;
                }
        }
        if (high < 0) continue;
        // The upper end is exclusive, hence the 2: ink in rows 10 to 20 gives the box 9 to 22.
        const InkBox box{x0, x1, std::max(0, low - 1), std::min(img.height, high + 2)};
        area += static_cast<long>(x1 - x0) * (box.y1 - box.y0);
        boxes.push_back(box);
    }
    // A wholly transparent picture also ends with no boxes, so an empty result does not mean that
    // it is full of ink.
    if (area * 10 > static_cast<long>(img.width) * img.height * 9) boxes.clear();
    return boxes;
}

}  // namespace eng
