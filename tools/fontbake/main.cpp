// fontbake: bakes the game's font atlas from a TrueType font.
//   fontbake FONT_FILE OUTPUT_FOLDER PIXEL_HEIGHT SOURCE...
// The characters are printable ASCII and every other character inside the string literals of
// the given source files (C++, or the JSON of scene files), so a new text in the game is
// covered by the next build. Writes
// atlas.png (white, the glyphs' coverage in alpha) and atlas.json (format in
// engine/render/FontAtlas.h).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/fontbake/AtlasPacker.h"
#include "tools/fontbake/FontFace.h"
#include "tools/fontbake/SourceText.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace {

// Handed to the packer, which keeps it between neighbours and along the picture's edges.
constexpr int kGap = 2;  // empty pixels around every glyph

// Characters worth a glyph: no control characters, no lone surrogates.
bool Drawable(char32_t cp) {
    // The upper limit is needed because the UTF-8 decoder can produce values beyond the last
    // Unicode code point.
    return cp >= 0x20 && cp != 0x7F && !(cp >= 0x80 && cp < 0xA0) && !(cp >= 0xD800 && cp < 0xE000) && cp <= 0x10FFFF;
}

bool ReadFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return true;
}

}  // namespace

// Returns 2 for bad arguments and 1 when reading, packing or writing fails. Both outputs are
// written at the very end, so a font or source that cannot be read leaves an earlier atlas
// untouched.
int main(int argc, char** argv) {
    // Sources are optional: with none given, only printable ASCII is baked.
    if (argc < 4) {
        std::fprintf(stderr, "usage: fontbake FONT_FILE OUTPUT_FOLDER PIXEL_HEIGHT SOURCE...\n");
        return 2;
    }
    auto begin = std::chrono::steady_clock::now();
    const std::string fontFile = argv[1];
    const std::filesystem::path out = argv[2];
    // atoi gives 0 for text that is not a number, which the range check then refuses.
    const int pixelHeight = std::atoi(argv[3]);
    if (pixelHeight < 8 || pixelHeight > 256) {
        std::fprintf(stderr, "fontbake: pixel height '%s' is not between 8 and 256\n", argv[3]);
        return 2;
    }

    // A set, so a character used in many sources is baked once, and the glyphs come out in code
    // point order whatever the order of the files.
    std::set<char32_t> chars;
    for (char32_t c = 0x20; c < 0x7F; ++c) chars.insert(c);
    for (int i = 4; i < argc; ++i) {
        std::string text;
        if (!ReadFile(argv[i], text)) {
            std::fprintf(stderr, "fontbake: cannot read %s\n", argv[i]);
            return 1;
        }
        fontbake::CollectLiteralCodepoints(text, chars);
    }

    fontbake::FontFace face;
    std::string error;
    if (!face.Load(fontFile, 0, static_cast<float>(pixelHeight), error)) {
        std::fprintf(stderr, "fontbake: %s\n", error.c_str());
        return 1;
    }

    std::vector<char32_t> codepoints, missing;
    std::vector<fontbake::GlyphImage> images;
    for (char32_t cp : chars) {
        if (!Drawable(cp)) continue;
        // The space is let through even if the font lacks it, so it does not land in `missing`.
        if (cp != ' ' && !face.Has(cp)) {
            missing.push_back(cp);
            continue;
        }
        codepoints.push_back(cp);
        images.push_back(face.Render(cp));
    }
    std::vector<fontbake::PackBox> boxes(images.size());
    // `codepoints`, `images` and `boxes` run in parallel: entry i of each is the same glyph. The
    // packer fills in x and y without reordering, which the loops below rely on.
    for (size_t i = 0; i < images.size(); ++i) boxes[i] = {images[i].width, images[i].height, 0, 0};
    const int side = fontbake::PackSmallest(boxes, kGap);
    if (side == 0) {
        std::fprintf(stderr, "fontbake: %zu glyphs do not fit in one 4096x4096 picture\n", images.size());
        return 1;
    }

    // White everywhere, the coverage in alpha: the renderer tints it like any sprite.
    std::vector<uint8_t> rgba(static_cast<size_t>(side) * side * 4, 0);
    // Empty pixels are white as well, with alpha 0, so filtering across a glyph's edge fades only
    // the alpha and brings in no dark fringe.
    for (size_t i = 0; i < rgba.size(); i += 4) rgba[i] = rgba[i + 1] = rgba[i + 2] = 255;
    nlohmann::json glyphs = nlohmann::json::array();
    for (size_t i = 0; i < images.size(); ++i) {
        const fontbake::GlyphImage& g = images[i];
        const fontbake::PackBox& b = boxes[i];
        // Copies coverage into the alpha byte alone. In a 256 picture, pixel (1, 0) of a glyph
        // placed at (2, 2) goes to byte (2 * 256 + 2 + 1) * 4 + 3 = 2063. A blank glyph copies
        // nothing but still gets its entry below, for the advance.
        for (int y = 0; y < g.height; ++y)
            for (int x = 0; x < g.width; ++x)
                rgba[(static_cast<size_t>(b.y + y) * side + b.x + x) * 4 + 3] = g.coverage[static_cast<size_t>(y) * g.width + x];
        glyphs.push_back({{"cp", static_cast<uint32_t>(codepoints[i])}, {"x", b.x}, {"y", b.y}, {"w", g.width},
                          {"h", g.height}, {"left", g.left}, {"top", g.top}, {"advance", g.advance}});
    }
    nlohmann::json kerning = nlohmann::json::array();
    // Kerning is asked for printable ASCII without the space, 94 * 94 = 8836 pairs, and only the
    // nonzero ones are stored. A pair absent from the list therefore means either no kerning or a
    // character outside this range.
    for (char32_t a = 0x21; a < 0x7F; ++a)
        for (char32_t b = 0x21; b < 0x7F; ++b)
            if (float k = face.Kerning(a, b); k != 0) kerning.push_back({static_cast<uint32_t>(a), static_cast<uint32_t>(b), k});
    nlohmann::json missingList = nlohmann::json::array();
    for (char32_t cp : missing) missingList.push_back(static_cast<uint32_t>(cp));

    nlohmann::json atlas = {{"image", "atlas.png"},
                            {"width", side},
                            {"height", side},
                            {"pixelHeight", pixelHeight},
                            {"ascent", face.Ascent()},
                            {"descent", face.Descent()},
                            {"lineGap", face.LineGap()},
                            {"glyphs", glyphs},
                            {"kerning", kerning},
                            {"missing", missingList}};

    std::error_code ec;
    // With the error code passed in, a failure is reported below instead of thrown; a folder that
    // already exists is not an error.
    std::filesystem::create_directories(out, ec);
    if (ec) {
        std::fprintf(stderr, "fontbake: cannot create %s: %s\n", out.string().c_str(), ec.message().c_str());
        return 1;
    }
    const std::string png = (out / "atlas.png").string(), json = (out / "atlas.json").string();
    // The last argument is the length of a row in bytes, four for each pixel.
    if (!stbi_write_png(png.c_str(), side, side, 4, rgba.data(), side * 4)) {
        std::fprintf(stderr, "fontbake: cannot write %s\n", png.c_str());
        return 1;
    }
    // Opening is not tested by itself: a stream that failed to open stays failed, so the check
    // after the output catches that too.
    std::ofstream js(json, std::ios::binary);
    js << atlas.dump(1) << "\n";
    if (!js) {
        std::fprintf(stderr, "fontbake: cannot write %s\n", json.c_str());
        return 1;
    }
    // Missing glyphs are only a warning: the atlas is already written, lists them under "missing",
    // and the program still returns 0.
    for (char32_t cp : missing) std::fprintf(stderr, "fontbake: the font has no glyph for U+%04X\n", static_cast<unsigned>(cp));
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
    std::printf("fontbake: %zu glyphs at %d px into %dx%d, in %.0f ms\n", images.size(), pixelHeight, side, side, ms);
    return 0;
}
