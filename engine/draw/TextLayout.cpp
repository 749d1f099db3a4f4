#include "engine/draw/TextLayout.h"

namespace eng {

const std::vector<GlyphQuad>& TextLayout::Lay(const FontAtlas& font, std::span<const TextSegment> text,
                                              const TextBlock& block) {
    glyphs_.clear();
    lines_.clear();
    if (block.fontSize <= 0) return glyphs_;
    const float lineHeight = font.LineHeight(block.fontSize);

    // Lines are split here rather than by the font, so that each line's width is known for
    // its alignment; the pen carries kerning from one colour to the next within a line.
    TextPen pen;
    size_t lineFirst = 0;
    for (const TextSegment& seg : text) {
        std::string_view rest = seg.text;
        for (;;) {
            const size_t nl = rest.find('\n');
            placed_.clear();
            font.Layout(rest.substr(0, nl), block.fontSize, pen, placed_);
            for (const FontQuad& q : placed_) glyphs_.push_back({q.rect, q.uv, seg.color});
            if (nl == std::string_view::npos) break;
            lines_.push_back({lineFirst, glyphs_.size(), pen.at.x - pen.lineStart});
            lineFirst = glyphs_.size();
            pen.at = {pen.lineStart, pen.at.y - lineHeight};
            pen.previous = 0;
            rest.remove_prefix(nl + 1);
        }
    }
    lines_.push_back({lineFirst, glyphs_.size(), pen.at.x - pen.lineStart});

    // The glyphs sit on baselines from y = 0 down; move them into the box.
    const int col = static_cast<int>(block.alignment) % 3, row = static_cast<int>(block.alignment) / 3;
    const Rect& b = block.box;
    const float height = lineHeight * static_cast<float>(lines_.size());
    const float top = row == 0 ? b.y + b.height : row == 1 ? b.y + (b.height + height) * 0.5f : b.y + height;
    const float baseline = top - font.Ascent() * font.Scale(block.fontSize);
    for (const Line& line : lines_) {
        const float x = col == 0 ? b.x : col == 1 ? b.x + (b.width - line.width) * 0.5f : b.x + b.width - line.width;
        for (size_t i = line.first; i < line.end; ++i) {
            glyphs_[i].rect.x += x;
            glyphs_[i].rect.y += baseline;
        }
    }
    return glyphs_;
}

}  // namespace eng
