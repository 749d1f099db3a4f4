// stb's PNG writer, compiled here only and kept private to this file (it is third-party code:
// the build compiles this file without warnings).
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "tools/texgen/PngWriter.h"

namespace texgen {

bool WritePng(const std::string& file, int width, int height, const std::vector<uint8_t>& rgba) {
    return stbi_write_png(file.c_str(), width, height, 4, rgba.data(), width * 4) != 0;
}

}  // namespace texgen
