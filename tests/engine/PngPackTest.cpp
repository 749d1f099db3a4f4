// The web page's picture packer: a picture written again in the fewest channels that hold it
// reads back as the very same RGBA pixels.
#ifdef DUEL_PNGPACK
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "engine/images/ImageFile.h"

namespace fs = std::filesystem;

namespace {

// The PNG header's colour type: 0 grey, 2 RGB, 4 grey and alpha, 6 RGBA.
int ColourType(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    char bytes[26] = {};
    in.read(bytes, sizeof bytes);
    return static_cast<unsigned char>(bytes[25]);
}

}  // namespace

TEST(PngPackTest, EachPictureKeepsOnlyTheChannelsItNeedsAndReadsBackTheSame) {
    struct Case {
        const char* what;
        bool grey, opaque;
        int colourType;
    };
    const Case cases[] = {
        {"grey, opaque", true, true, 0},
        {"grey with alpha (a font)", true, false, 4},
        {"colour, opaque (a sky)", false, true, 2},
        {"colour with alpha (a sprite)", false, false, 6},
    };
    const fs::path dir = fs::temp_directory_path() / ("duel_pngpack_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        eng::PixelImage image;
        image.width = 37;
        image.height = 11;
        image.rgba.resize(static_cast<size_t>(image.width) * image.height * 4);
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x) {
                uint8_t* p = image.Row(y) + x * 4;
                const auto v = static_cast<uint8_t>(x * 7 + y * 13);
                p[0] = v;
                p[1] = c.grey ? v : static_cast<uint8_t>(255 - v);
                p[2] = c.grey ? v : static_cast<uint8_t>(x * y);
                p[3] = c.opaque ? 255 : static_cast<uint8_t>(x * 5 + y);
            }
        const fs::path in = dir / "in.png", out = dir / "out.png";
        std::string why;
        ASSERT_TRUE(eng::SavePng(in, image, &why, true)) << why;
        const std::string command = std::string(DUEL_PNGPACK) + " '" + in.string() + "' '" + out.string() + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
        EXPECT_EQ(ColourType(out), c.colourType);
        const auto back = eng::LoadPng(out);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->width, image.width);
        EXPECT_EQ(back->height, image.height);
        EXPECT_TRUE(back->rgba == image.rgba) << "the pixels changed";
    }
    fs::remove_all(dir);
}
#endif
