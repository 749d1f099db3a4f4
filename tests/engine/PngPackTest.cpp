// The web page's picture packer: a picture written again in the smallest layout that holds it
// (the fewest channels, or a palette) reads back as the very same RGBA pixels.
#ifdef DUEL_PNGPACK
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include <unistd.h>

#include "engine/images/ImageFile.h"

namespace fs = std::filesystem;

namespace {

// The PNG header's colour type: 0 grey, 2 RGB, 3 palette, 4 grey and alpha, 6 RGBA.
int ColourType(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    char bytes[26] = {};
    in.read(bytes, sizeof bytes);
    return static_cast<unsigned char>(bytes[25]);
}

// Writes `image` as a plain RGBA PNG, packs it and reads the packed file back; the packed
// file's colour type and size go to the caller.
struct Packed {
    int colourType = -1;
    uintmax_t bytes = 0;
    std::optional<eng::PixelImage> back;
};
Packed PackThrough(const fs::path& dir, const eng::PixelImage& image) {
    const fs::path in = dir / "in.png", out = dir / "out.png";
    Packed result;
    std::string why;
    if (!eng::SavePng(in, image, &why, true)) {
        ADD_FAILURE() << why;
        return result;
    }
    const std::string command = std::string(DUEL_PNGPACK) + " '" + in.string() + "' '" + out.string() + "'";
    if (std::system(command.c_str()) != 0) {
        ADD_FAILURE() << "pngpack failed on " << in;
        return result;
    }
    result.colourType = ColourType(out);
    result.bytes = fs::file_size(out);
    result.back = eng::LoadPng(out);
    return result;
}

eng::PixelImage Picture(int width, int height, const std::function<std::array<uint8_t, 4>(int, int)>& pixel) {
    eng::PixelImage image;
    image.width = width;
    image.height = height;
    image.rgba.resize(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const auto p = pixel(x, y);
            std::copy(p.begin(), p.end(), image.Row(y) + x * 4);
        }
    return image;
}

fs::path TempDir() {
    const fs::path dir = fs::temp_directory_path() / ("duel_pngpack_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    return dir;
}

uint8_t Byte(uint32_t v) { return static_cast<uint8_t>(v); }

// Noise that any compressor finds as hard as it is: a hash of the pixel's place.
uint32_t Hash(int x, int y) {
    uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    return h ^ h >> 15;
}

}  // namespace

TEST(PngPackTest, EachPictureTakesTheSmallestLayoutThatHoldsItAndReadsBackTheSame) {
    struct Case {
        const char* what;
        std::function<std::array<uint8_t, 4>(int, int)> pixel;
        int colourType;  // 0 grey, 2 RGB, 3 palette, 4 grey and alpha, 6 RGBA
    };
    // 128x64 pixels of noise, so that the layout's bytes and not its chunks decide; the
    // many-coloured cases have far more than a palette's 256 colours.
    const Case cases[] = {
        {"grey, opaque", [](int x, int y) { const auto v = Byte(Hash(x, y)); return std::array{v, v, v, Byte(255)}; }, 0},
        {"grey with alpha", [](int x, int y) { const auto v = Byte(Hash(x, y)); return std::array{v, v, v, Byte(Hash(x, y) >> 8)}; }, 4},
        {"colour, opaque (a sky)", [](int x, int y) { const auto h = Hash(x, y); return std::array{Byte(h), Byte(h >> 8), Byte(h >> 16), Byte(255)}; }, 2},
        {"colour with alpha (a sprite)", [](int x, int y) { const auto h = Hash(x, y); return std::array{Byte(h), Byte(h >> 8), Byte(h >> 16), Byte(h >> 24)}; }, 6},
        {"white in every alpha (a font)", [](int x, int y) { return std::array{Byte(255), Byte(255), Byte(255), Byte(Hash(x, y))}; }, 3},
        {"a dozen colours, some translucent", [](int x, int y) { const int k = Hash(x, y) % 12; return std::array{Byte(k * 20), Byte(200 - k * 9), Byte(k * k), Byte(k < 4 ? k * 60 : 255)}; }, 3},
        {"256 colours", [](int x, int y) { const int k = Hash(x, y) % 256; return std::array{Byte(k), Byte(k * 3), Byte(k * 7), Byte(255)}; }, 3},
        {"257 colours", [](int x, int y) { const int k = Hash(x, y) % 257; return std::array{Byte(k), Byte(k * 3 + (k == 256)), Byte(k * 7), Byte(255)}; }, 2},
    };
    const fs::path dir = TempDir();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const eng::PixelImage image = Picture(128, 64, c.pixel);
        const Packed packed = PackThrough(dir, image);
        EXPECT_EQ(packed.colourType, c.colourType);
        ASSERT_TRUE(packed.back);
        EXPECT_EQ(packed.back->width, image.width);
        EXPECT_EQ(packed.back->height, image.height);
        EXPECT_TRUE(packed.back->rgba == image.rgba) << "the pixels changed";
    }
    fs::remove_all(dir);
}

// A dozen colours strewn at random: the palette's indices compress best as they are (about
// log2(12) bits a pixel), while the usual row-by-row guess would filter them into more.
TEST(PngPackTest, StrewnColoursAreLeftUnfilteredWhenThatIsSmaller) {
    const auto strewn = [](int x, int y) {
        const int k = Hash(x, y) % 12;
        return std::array{Byte(k * 20), Byte(200 - k * 9), Byte(k * k), Byte(255)};
    };
    const fs::path dir = TempDir();
    const eng::PixelImage image = Picture(256, 128, strewn);
    const Packed packed = PackThrough(dir, image);
    ASSERT_TRUE(packed.back);
    EXPECT_TRUE(packed.back->rgba == image.rgba);
    const double indexBytes = 256 * 128 * std::log2(12.0) / 8;
    EXPECT_LE(packed.bytes, indexBytes * 1.05 + 200) << "more than the unfiltered indices";
    fs::remove_all(dir);
}
#endif
