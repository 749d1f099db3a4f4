#pragma once
// Pixel images on disk: PNG files read into RGBA8 and written from it.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/draw/PixelImage.h"

namespace eng {

// The largest picture read, a side in pixels: the largest texture every phone's GPU takes.
inline constexpr int kMostImageSide = 4096;
// The largest PNG file read: a picture of that size that does not compress at all.
inline constexpr size_t kMostImageFileBytes = size_t{kMostImageSide} * kMostImageSide * 4 + (1 << 20);

// Reads a PNG of any channel count as RGBA8. Empty and one log line when it cannot: a file past
// kMostImageFileBytes, or a picture past kMostImageSide, is refused before its pixels are made.
std::optional<PixelImage> LoadPng(const std::filesystem::path& file);
// Writes the image as an RGB PNG (alpha dropped) or RGBA. False on failure (a full disk too),
// with the reason in `why`.
bool SavePng(const std::filesystem::path& file, const PixelImage& image, std::string* why = nullptr, bool keepAlpha = false);

}  // namespace eng
