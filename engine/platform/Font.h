#pragma once
// A bitmap font: glyph images packed in an atlas, with the metrics to place them. The atlas
// is baked at build time (Resources/Fonts/atlas.png and atlas.json); the glyphs live in the
// renderer's texture atlas beside the sprites, so text and images share draw calls. Without
// an atlas every character draws as a box, which keeps layouts readable while content is
// missing.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/math/Color.h"
#include "engine/platform/GlTexture.h"
#include "engine/ui/TextAlign.h"

namespace eng {

class TextureCache;

struct Glyph {
    float advance = 0;                  // pen movement, font pixels
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // the image's box from the pen on the baseline, y up
    TextureRegion region;               // the image; zero size for blanks (a space)
};

class Font {
public:
    // Reads the atlas description and image under the resource roots ("Fonts/atlas" reads
    // atlas.json and atlas.png) and packs the image into `textures`. False, with one log line,
    // when either is missing or malformed; the font then draws boxes.
    bool Load(std::string_view name, TextureCache& textures);
    void Unload();
    bool Loaded() const { return !glyphs_.empty(); }

    // The glyph of a code point, or null when the atlas has none.
    const Glyph* Find(uint32_t codepoint) const;
    // Font pixels above and below (negative) the baseline: one line is ascent - descent.
    float Ascent() const { return ascent_; }
    float Descent() const { return descent_; }
    float LineHeight() const { return ascent_ - descent_; }

private:
    std::unordered_map<uint32_t, Glyph> glyphs_;
    float ascent_ = 0.8f, descent_ = -0.2f;
};

// A stretch of text of one colour.
struct TextSegment {
    std::string_view text;  // UTF-8
    Color color;
};

// A glyph placed by the layout: a rectangle in the block's units and its texture.
struct GlyphQuad {
    float x0, y0, x1, y1;
    const TextureRegion* region;
    Color color;
};

// Where a block of text goes: a box (y up), the height of one line in the same units, where
// the text sits in the box, and whether long lines wrap at the box's width.
struct TextBlock {
    Rect box;
    float lineHeight = 16;
    TextAlign alignment = TextAlign::UpperLeft;
    bool wrap = false;
};

// Lays text out into glyph quads: lines break at '\n' (and at the box's width when wrapping),
// each line aligned on its own; text that does not fit overflows the box.
class TextLayout {
public:
    // The quads of the text, valid until the next call. `white` draws the boxes of characters
    // the font lacks.
    const std::vector<GlyphQuad>& Lay(const Font& font, std::span<const TextSegment> text, const TextBlock& block,
                                      const TextureRegion& white);

private:
    std::vector<float> lineWidths_;
    std::vector<GlyphQuad> quads_;
};

// Decodes one UTF-8 code point at `i` and moves past it; a malformed byte reads as U+FFFD.
uint32_t NextCodepoint(std::string_view s, size_t& i);

}  // namespace eng
