// PNG files read and written through stb: the reasons for a refused file stay one clean line,
// even when the decoder puts the file's own bytes into them.
#include <gtest/gtest.h>

#ifdef DUEL_HAS_WINDOW

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/images/ImageFile.h"
#include "engine/text/SafeText.h"
#include "support/EngineTest.h"

namespace {

void PutChunk(std::string& png, std::string_view type, std::string_view data) {
    const auto n = static_cast<uint32_t>(data.size());
    for (int shift : {24, 16, 8, 0}) png += static_cast<char>((n >> shift) & 0xFF);
    png.append(type);
    png.append(data);
    png.append(4, '\0');  // the CRC, which the reader does not check
}

}  // namespace

using ImageFileTest = EngineTest;

TEST_F(ImageFileTest, AnUnknownChunkTypeIsShownEscaped) {
    std::string png = "\x89PNG\r\n\x1a\n";
    PutChunk(png, "IHDR", std::string("\0\0\0\x01\0\0\0\x01\x08\x06\0\0\0", 13));  // 1x1 RGBA
    PutChunk(png, "\x1b[2J", "");  // a critical chunk whose type is a terminal control
    const auto file = std::filesystem::temp_directory_path() / "duel_image_odd_chunk.png";
    std::ofstream(file, std::ios::binary) << png;

    eng::LogCapture log;
    EXPECT_FALSE(eng::LoadPng(file).has_value());
    std::filesystem::remove(file);
    ASSERT_EQ(log.Entries().size(), 1u);
    const std::string& line = log.Entries()[0].text;
    EXPECT_NE(line.find("\\x1b[2J"), std::string::npos) << eng::OneLine(line);
    for (unsigned char c : line) EXPECT_GE(c, 0x20) << eng::OneLine(line);
}

// A picture's size and its chunks' lengths are checked before stb sizes a buffer by them: a few bytes announcing
// 16384 x 32768 grey pixels had the decoder ask for 2 GiB (as RGBA). Refused in one line; the largest side
// allowed still reads.
TEST_F(ImageFileTest, PicturesPastTheSizeLimitAreRefusedBeforeTheirPixelsAreMade) {
    auto header = [](uint32_t w, uint32_t h) {  // 8-bit grey
        std::string png = "\x89PNG\r\n\x1a\n", ihdr;
        for (uint32_t v : {w, h})
            for (int shift : {24, 16, 8, 0}) ihdr += static_cast<char>((v >> shift) & 0xFF);
        ihdr += std::string("\x08\0\0\0\0", 5);
        PutChunk(png, "IHDR", ihdr);
        PutChunk(png, "IDAT", std::string("\x78\x9c\x03\0\0\0\0\x01", 8));  // a tiny deflate stream
        PutChunk(png, "IEND", "");
        return png;
    };
    const auto file = std::filesystem::temp_directory_path() / "duel_image_huge.png";
    struct Case {
        uint32_t w, h;
        const char* says;
    };
    const Case cases[] = {{16384, 32768, "16384 x 32768 pixels, more than 4096 a side"},
                          {100000, 100000, "100000 x 100000 pixels, more than 4096 a side"},
                          {4097, 1, "4097 x 1 pixels, more than 4096 a side"},
                          {1, 4097, "1 x 4097 pixels, more than 4096 a side"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        std::ofstream(file, std::ios::binary) << header(c.w, c.h);
        eng::LogCapture log;
        EXPECT_FALSE(eng::LoadPng(file).has_value());
        ASSERT_EQ(log.Entries().size(), 1u);
        EXPECT_EQ(log.Entries()[0].text, "image " + file.string() + ": " + c.says);
    }
    // A chunk that says it is longer than the file: stb grew its buffer to the length before
    // reading (a 158-byte file had it ask for 2 GiB).
    {
        std::string png = header(2, 2);
        const std::string idat = "\x2a\x49\x44\x41IDAT";  // 709,444,673 bytes, says the length
        png.insert(png.size() - 12, idat + "x");
        std::ofstream(file, std::ios::binary) << png;
        eng::LogCapture log;
        EXPECT_FALSE(eng::LoadPng(file).has_value());
        ASSERT_EQ(log.Entries().size(), 1u);
        EXPECT_NE(log.Entries()[0].text.find("says 709444673 bytes, more than the file holds"), std::string::npos)
            << log.Entries()[0].text;
    }
    // At the limit the decoder is reached (and finds these few bytes too short for the picture).
    std::ofstream(file, std::ios::binary) << header(4096, 1);
    eng::LogCapture log;
    EXPECT_FALSE(eng::LoadPng(file).has_value());
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].text.find("a side"), std::string::npos) << log.Entries()[0].text;
    std::filesystem::remove(file);
}

#endif
