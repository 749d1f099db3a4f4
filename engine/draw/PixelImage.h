#pragma once
// RGBA8 pixels in memory, as a picture file holds them.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace eng {

// `width` x `height` pixels, four bytes each (straight alpha), rows from the top of the picture down.
struct PixelImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    uint8_t* Row(int y) { return rgba.data() + static_cast<size_t>(y) * width * 4; }
    const uint8_t* Row(int y) const { return rgba.data() + static_cast<size_t>(y) * width * 4; }
    // Turns it upside down (GL's rows go from the bottom up).
    void FlipRows();
};

}  // namespace eng
