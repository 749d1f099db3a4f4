#pragma once
// The font atlas baked at build time (tools/fontbake), and the layout of UTF-8 text with it.
// Headless: it reads the description only; the renderer uploads the picture.
//
// Files, under the resource roots (Resources/Fonts in the build tree):
//   atlas.png   one power-of-two picture, white, each glyph's coverage in its alpha
//   atlas.json  {
//     "image": "atlas.png",           the picture, in the description's folder
//     "width": 1024, "height": 1024,  its size, pixels
//     "pixelHeight": 64,              the size baked: ascent - descent, in font pixels
//     "ascent": 51.1,                 font pixels above the baseline
//     "descent": -12.9,               below it (negative)
//     "lineGap": 0,                   the font's own extra line spacing (for information)
//     "glyphs": [{
//       "cp": 65,                     the code point
//       "x": 0, "y": 0,               the glyph's image in the picture: its top-left corner,
//       "w": 30, "h": 40,             pixels from the picture's top-left, rows going down
//       "left": 1,                    from the pen to the image's left edge, font pixels
//       "top": 39,                    from the baseline up to the image's top edge
//       "advance": 35.2               how far the pen moves on
//     }, ...],                        blanks (the space) have w = h = 0
//     "kerning": [[first, second, pixels], ...],  optional: extra advance between two code points
//     "missing": [cp, ...]            optional: characters of the game's texts the font lacks
//   }
// Text units: at font size S a font pixel is S / pixelHeight units and a line is S high (the
// labels' font size is the height of a line). Layouts run left to right with y upwards.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/math/Rect.h"

namespace eng {

struct FontGlyph {
    char32_t codepoint = 0;
    int x = 0, y = 0, width = 0, height = 0;  // image in the picture, pixels, from its top-left corner
    float left = 0;                           // pen to the image's left edge, font pixels
    float top = 0;                            // baseline up to the image's top edge, font pixels
    float advance = 0;                        // pen movement, font pixels
};

struct FontKerning {
    char32_t first = 0, second = 0;
    float amount = 0;  // font pixels added to the advance between them
};

struct FontAtlasDef {
    std::string image;        // the picture as a resource path ("Fonts/atlas.png"); may be empty in tests
    int width = 0, height = 0;  // the picture's size, pixels
    float pixelHeight = 64;   // ascent - descent at the size baked, font pixels; > 0
    float ascent = 51.2f;
    float descent = -12.8f;
    float lineGap = 0;
    std::vector<FontGlyph> glyphs;
    std::vector<FontKerning> kerning;
    std::vector<char32_t> missing;  // characters of the game the font has no glyph for
};

// One glyph placed by a layout.
struct FontQuad {
    Rect rect;             // text units, y upwards, from the pen origin on the first baseline
    Rect uv;               // 0..1 across the picture from its bottom-left corner (v upwards)
    char32_t codepoint = 0;  // the character drawn ('?' for one the atlas lacks)
};

// Where the next glyph goes; carried from one run of text to the next (colour runs).
struct TextPen {
    Vec2 at;               // the pen on the current baseline, text units
    float lineStart = 0;   // x a new line starts at
    char32_t previous = 0; // the last character placed (for kerning); 0 at a line start
};

class FontAtlas {
public:
    // Where the build puts the atlas, under the resource roots.
    static constexpr std::string_view kDefaultFile = "Fonts/atlas.json";

    // Takes the definition. Glyphs outside the picture or a size that is not positive are a
    // programmer's mistake and assert.
    explicit FontAtlas(FontAtlasDef def);
    static std::shared_ptr<const FontAtlas> Create(FontAtlasDef def);
    // Reads a description under the resource roots. Null with one log line when it is missing
    // or malformed (the game then draws no text).
    static std::shared_ptr<const FontAtlas> Load(std::string_view file = kDefaultFile);
    // A description from parsed JSON; `folder` is prefixed to the image's path. Empty, with the
    // reason in `error`, when a field is missing, mistyped or out of range.
    static std::optional<FontAtlasDef> Parse(const nlohmann::json& doc, std::string_view folder, std::string* error = nullptr);

    const std::string& ImagePath() const { return def_.image; }
    int Width() const { return def_.width; }
    int Height() const { return def_.height; }
    float PixelHeight() const { return def_.pixelHeight; }
    float Ascent() const { return def_.ascent; }
    float Descent() const { return def_.descent; }
    float LineGap() const { return def_.lineGap; }
    const std::vector<FontGlyph>& Glyphs() const { return def_.glyphs; }
    const std::vector<char32_t>& MissingFromFont() const { return def_.missing; }
    // Rows of the picture, from its top, that the glyphs use (and one more, so filtering at the
    // lowest glyph's edge reads empty pixels); the rows below hold nothing and need no room.
    int RowsUsed() const;

    // The glyph of a code point, or null.
    const FontGlyph* Find(char32_t codepoint) const;
    bool Has(char32_t codepoint) const { return Find(codepoint) != nullptr; }
    // The glyph drawn for a code point: its own, else '?', else null.
    const FontGlyph* GlyphFor(char32_t codepoint) const;
    // Extra advance between two characters, font pixels.
    float Kerning(char32_t first, char32_t second) const;
    // The glyph's image in 0..1 texture coordinates from the picture's bottom-left corner.
    Rect Uv(const FontGlyph& glyph) const;

    // Text units per font pixel at a font size.
    float Scale(float fontSize) const { return fontSize / def_.pixelHeight; }
    // One line's height at a font size (the font size itself).
    float LineHeight(float fontSize) const { return fontSize; }
    // Width of the widest line (pen advances, kerning included) and height of all lines;
    // {0, 0} for empty text. Tags are not read: pass plain text.
    Vec2 Measure(std::string_view utf8, float fontSize) const;
    // Places the glyphs of `utf8` from `pen` on, appending a quad per visible glyph (blanks
    // only move the pen), and leaves `pen` after the last character. '\n' starts a new line at
    // pen.lineStart, one line height lower.
    void Layout(std::string_view utf8, float fontSize, TextPen& pen, std::vector<FontQuad>& out) const;

    // Decodes the code point at byte `i` and moves past it; a malformed byte reads as U+FFFD.
    static char32_t NextCodepoint(std::string_view text, size_t& i);

private:
    // Pen movement for `cp` after `previous` (kerning included); updates `previous`.
    float Step(char32_t cp, char32_t& previous, float fontSize, float scale) const;

    FontAtlasDef def_;
    std::unordered_map<char32_t, size_t> index_;
    std::unordered_map<uint64_t, float> kerning_;
    size_t fallback_ = SIZE_MAX;  // index of '?', if the atlas has it
};

}  // namespace eng
