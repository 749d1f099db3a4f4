#include "engine/images/ImageFile.h"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/core/Log.h"
#include "engine/files/FileWrite.h"
#include "engine/text/SafeText.h"

namespace eng {

std::optional<PixelImage> LoadPng(const std::filesystem::path& file) {
    int w = 0, h = 0, channels = 0;
    unsigned char* data = stbi_load(file.string().c_str(), &w, &h, &channels, 4);
    if (!data) {
        // stb puts the bytes of an unknown chunk's type into its reason.
        const char* why = stbi_failure_reason();
        Log::Error("image " + OneLine(file.string()) + ": " + OneLine(why ? why : "cannot read"));
        return std::nullopt;
    }
    PixelImage img;
    img.width = w;
    img.height = h;
    img.rgba.assign(data, data + static_cast<size_t>(w) * h * 4);
    stbi_image_free(data);
    return img;
}

bool SavePng(const std::filesystem::path& file, const PixelImage& image, std::string& why, bool keepAlpha) {
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() < static_cast<size_t>(image.width) * image.height * 4) {
        why = "nothing to write";
        return false;
    }
    // Encoded in memory and written by us: stb's own file writer reports success whatever
    // the disk said.
    std::vector<uint8_t> png;
    auto append = [](void* context, void* data, int size) {
        auto* bytes = static_cast<const uint8_t*>(data);
        static_cast<std::vector<uint8_t>*>(context)->insert(static_cast<std::vector<uint8_t>*>(context)->end(), bytes,
                                                           bytes + size);
    };
    int ok = 0;
    if (keepAlpha) {
        ok = stbi_write_png_to_func(append, &png, image.width, image.height, 4, image.rgba.data(), image.width * 4);
    } else {
        std::vector<uint8_t> rgb(static_cast<size_t>(image.width) * image.height * 3);
        for (size_t i = 0, n = static_cast<size_t>(image.width) * image.height; i < n; ++i)
            std::copy_n(&image.rgba[i * 4], 3, &rgb[i * 3]);
        ok = stbi_write_png_to_func(append, &png, image.width, image.height, 3, rgb.data(), image.width * 3);
    }
    if (!ok) {
        why = "cannot encode the picture";
        return false;
    }
    return WriteWholeFile(file, png, why);
}

}  // namespace eng
