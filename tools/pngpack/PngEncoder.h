#pragma once
// The smallest PNG for an RGBA picture that plain PNG readers take, the same pixels read back.
#include <cstdint>
#include <string>
#include <vector>

namespace pngpack {

struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // row after row, 4 bytes a pixel
};

// The file's bytes: every lossless way of laying the pixels out (the fewest channels that hold
// them, or a palette when there are at most 256 colours), each with every way of filtering the
// rows, through zlib at its best; the smallest of them, packed again by zopfli. Empty when the
// pixels cannot be compressed.
std::vector<uint8_t> EncodeSmallest(const Image& image);

// Writes `bytes` to `path`; false when the file cannot be written whole.
bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace pngpack
