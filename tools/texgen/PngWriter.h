#pragma once
// Writes RGBA8 pixels (rows from the top down) as a PNG file.
#include <cstdint>
#include <string>
#include <vector>

namespace texgen {

// False when the file cannot be written.
bool WritePng(const std::string& file, int width, int height, const std::vector<uint8_t>& rgba);

}  // namespace texgen
