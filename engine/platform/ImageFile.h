#pragma once
// Pixel images on disk: PNG files read into RGBA8 and written from it.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace eng {

// RGBA8 pixels, `width` x `height`, rows from the top of the picture down.
struct PixelImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    uint8_t* Row(int y) { return rgba.data() + static_cast<size_t>(y) * width * 4; }
    const uint8_t* Row(int y) const { return rgba.data() + static_cast<size_t>(y) * width * 4; }
    // Turns it upside down (GL's rows go from the bottom up).
    void FlipRows();
};

// Reads a PNG of any channel count as RGBA8. Empty and one log line when it cannot.
std::optional<PixelImage> LoadPng(const std::filesystem::path& file);
// Writes the image as an RGB PNG (alpha dropped) or RGBA. False on failure (a full disk too),
// with the reason in `why`.
bool SavePng(const std::filesystem::path& file, const PixelImage& image, std::string& why, bool keepAlpha = false);

}  // namespace eng
