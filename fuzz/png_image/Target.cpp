// Pictures: the bytes are a PNG file read by the image loader the renderer uses for sprites,
// the font atlas and screenshots. A picture that loads has a size and exactly that many pixels.
#include <cstdint>

#include "engine/images/ImageFile.h"
#include "fuzz/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::ScratchRoot root;
    fuzz::CleanLog log;
    const std::filesystem::path file = root.Write("Sprites/Fuzz.png", data, size);
    const std::optional<eng::PixelImage> image = eng::LoadPng(file);
    if (!image) return 0;
    fuzz::Expect(image->width > 0 && image->height > 0, "a picture with no pixels");
    fuzz::Expect(image->rgba.size() == static_cast<size_t>(image->width) * static_cast<size_t>(image->height) * 4,
                 "the pixels do not fill the picture's size");
    return 0;
}
