#include "engine/images/ImageFile.h"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

#include "engine/files/AtomicFile.h"
#include "engine/files/FileBytes.h"
#include "engine/core/Log.h"
#include "engine/text/SafeText.h"

namespace eng {

namespace {

// Why stb must not be handed these bytes, or empty. stb sizes its buffers by what the file
// says before it reads what follows: the whole picture by the header's size, and the packed
// pixels by each chunk's length (a 158-byte file whose chunk claims 700 MB had it ask for 2 GiB).
// So the header's size and every chunk's length are checked against the limit and the file.
std::string CheckPng(const std::vector<uint8_t>& b) {
    constexpr uint8_t kStart[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    if (b.size() < sizeof kStart + 8 || !std::equal(std::begin(kStart), std::end(kStart), b.begin()))
        return {};  // not a PNG file as far as its start goes: stb says why
    auto big = [&](size_t at) {
        return (uint32_t{b[at]} << 24) | (uint32_t{b[at + 1]} << 16) | (uint32_t{b[at + 2]} << 8) | uint32_t{b[at + 3]};
    };
    const uint32_t w = big(16), h = big(20);
    if (w > kMostImageSide || h > kMostImageSide)
        return std::to_string(w) + " x " + std::to_string(h) + " pixels, more than " + std::to_string(kMostImageSide) +
               " a side";
    // Chunks: length, type, data, checksum; the last one is IEND.
    for (size_t at = 8; at + 8 <= b.size();) {
        const uint64_t length = big(at);
        if (length + 12 > b.size() - at)
            return "the chunk at byte " + std::to_string(at) + " says " + std::to_string(length) +
                   " bytes, more than the file holds";
        if (std::equal(b.begin() + static_cast<ptrdiff_t>(at + 4), b.begin() + static_cast<ptrdiff_t>(at + 8), "IEND"))
            break;
        at += static_cast<size_t>(length) + 12;
    }
    return {};
}

}  // namespace

std::optional<PixelImage> LoadPng(const std::filesystem::path& file) {
    auto fail = [&](const std::string& why) {
        Log::Error("image " + OneLine(file.string()) + ": " + OneLine(why));
        return std::nullopt;
    };
    FileError error{};
    const std::optional<std::vector<uint8_t>> bytes = ReadFileBytes(file, kMostImageFileBytes, &error);
    if (!bytes) return fail(Describe(error, kMostImageFileBytes));
    if (std::string why = CheckPng(*bytes); !why.empty()) return fail(why);
    int w = 0, h = 0, channels = 0;
    const int size = static_cast<int>(bytes->size());  // within int: the file limit is
    unsigned char* data = stbi_load_from_memory(bytes->data(), size, &w, &h, &channels, 4);
    if (!data) {
        // stb puts the bytes of an unknown chunk's type into its reason.
        const char* why = stbi_failure_reason();
        return fail(why ? why : "cannot read");
    }
    PixelImage img;
    img.width = w;
    img.height = h;
    img.rgba.assign(data, data + static_cast<size_t>(w) * h * 4);
    stbi_image_free(data);
    return img;
}

bool SavePng(const std::filesystem::path& file, const PixelImage& image, std::string* why, bool keepAlpha) {
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() < static_cast<size_t>(image.width) * image.height * 4) {
        if (why) *why = "nothing to write";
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
        if (why) *why = "cannot encode the picture";
        return false;
    }
    return WriteWholeFile(file, png, why);
}

}  // namespace eng
