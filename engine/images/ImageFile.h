#pragma once
// Pixel images on disk: PNG files read into RGBA8 and written from it.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/draw/PixelImage.h"

namespace eng {

// Reads a PNG of any channel count as RGBA8. Empty and one log line when it cannot.
std::optional<PixelImage> LoadPng(const std::filesystem::path& file);
// Writes the image as an RGB PNG (alpha dropped) or RGBA. False on failure (a full disk too),
// with the reason in `why`.
bool SavePng(const std::filesystem::path& file, const PixelImage& image, std::string& why, bool keepAlpha = false);

}  // namespace eng
