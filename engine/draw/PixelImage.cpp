/*
 * Swaps rows pairwise from both ends inward through one spare row, so the middle row of an odd
 * height stays put.
 */
#include "engine/draw/PixelImage.h"

#include <cstring>

namespace eng {

void PixelImage::FlipRows() {
    const size_t stride = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> row(stride);
    for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
        std::memcpy(row.data(), Row(top), stride);
        std::memcpy(Row(top), Row(bottom), stride);
        std::memcpy(Row(bottom), row.data(), stride);
    }
}

}  // namespace eng
