#pragma once
// Text blocks laid out with the baked font (FontAtlas): coloured stretches of UTF-8 text placed
// in a box, lines broken at '\n', each line aligned on its own in the box. Text that does not
// fit overflows the box; lines are not wrapped.
#include <span>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/render/FontAtlas.h"
#include "engine/ui/TextAlign.h"

namespace eng {

// A stretch of text of one colour.
struct TextSegment {
    std::string_view text;  // UTF-8, no tags
    Color color;
};

// Where a block of text goes: a box (y up; a zero-size box aligns the text on a point), the
// font size (the height of a line) in the box's units, and where the text sits in the box.
struct TextBlock {
    Rect box;
    float fontSize = 16;
    TextAlign alignment = TextAlign::UpperLeft;
};

// A glyph placed by the layout: its rectangle in the block's units, its picture in the font's
// texture coordinates (0..1 from the picture's bottom-left corner) and its colour.
struct GlyphQuad {
    Rect rect;
    Rect uv;
    Color color;
};

class TextLayout {
public:
    // The glyphs of the text, valid until the next call. Buffers are kept between calls.
    const std::vector<GlyphQuad>& Lay(const FontAtlas& font, std::span<const TextSegment> text, const TextBlock& block);

private:
    struct Line {
        size_t first, end;  // glyphs [first, end)
        float width;        // pen advance, block units
    };
    std::vector<FontQuad> placed_;
    std::vector<GlyphQuad> glyphs_;
    std::vector<Line> lines_;
};

}  // namespace eng
