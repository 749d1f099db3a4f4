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

namespace {

void PutChunk(std::string& png, std::string_view type, std::string_view data) {
    const auto n = static_cast<uint32_t>(data.size());
    for (int shift : {24, 16, 8, 0}) png += static_cast<char>((n >> shift) & 0xFF);
    png.append(type);
    png.append(data);
    png.append(4, '\0');  // the CRC, which the reader does not check
}

}  // namespace

TEST(ImageFileTest, AnUnknownChunkTypeIsShownEscaped) {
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

#endif
