#include <algorithm>
#include <limits>

#include "engine/platform/Font.h"

namespace eng {

uint32_t NextCodepoint(std::string_view s, size_t& i) {
    constexpr uint32_t kBad = 0xFFFD;
    const auto c = static_cast<unsigned char>(s[i++]);
    if (c < 0x80) return c;
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
    if (extra < 0) return kBad;
    uint32_t cp = c & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        if (i >= s.size()) return kBad;
        const auto d = static_cast<unsigned char>(s[i]);
        if ((d & 0xC0) != 0x80) return kBad;
        cp = (cp << 6) | (d & 0x3F);
        ++i;
    }
    return cp;
}

namespace {

// Wide characters (CJK and full-width forms) take a full line height of width when boxed.
bool Wide(uint32_t cp) { return cp >= 0x2E80; }

float Advance(const Font& font, uint32_t cp) {
    if (const Glyph* g = font.Find(cp)) return g->advance;
    if (cp == ' ') return font.LineHeight() * 0.3f;
    return font.LineHeight() * (Wide(cp) ? 1.0f : 0.55f);
}

// Walks the text in layout order: onChar(codepoint, advance, line, x) for every character
// that is not a line break, onLine(width) at the end of every line. Both passes of the layout
// walk through here, so they agree on every break.
template <class OnChar, class OnLine>
void Walk(const Font& font, std::span<const TextSegment> text, float maxWidth, OnChar&& onChar, OnLine&& onLine) {
    float x = 0;
    int line = 0;
    for (size_t s = 0; s < text.size(); ++s) {
        std::string_view t = text[s].text;
        for (size_t i = 0; i < t.size();) {
            const uint32_t cp = NextCodepoint(t, i);
            if (cp == '\n') {
                onLine(x);
                x = 0;
                ++line;
                continue;
            }
            const float adv = Advance(font, cp);
            if (x > 0 && x + adv > maxWidth) {
                onLine(x);
                x = 0;
                ++line;
                if (cp == ' ') continue;  // a wrapped line does not start with the space that broke it
            }
            onChar(s, cp, adv, line, x);
            x += adv;
        }
    }
    onLine(x);
}

}  // namespace

const std::vector<GlyphQuad>& TextLayout::Lay(const Font& font, std::span<const TextSegment> text,
                                              const TextBlock& block, const TextureRegion& white) {
    quads_.clear();
    lineWidths_.clear();
    if (block.lineHeight <= 0 || font.LineHeight() <= 0) return quads_;
    const float scale = block.lineHeight / font.LineHeight();
    const float maxWidth =
        block.wrap && block.box.width > 0 ? block.box.width / scale : std::numeric_limits<float>::infinity();

    Walk(font, text, maxWidth, [](size_t, uint32_t, float, int, float) {}, [this](float w) { lineWidths_.push_back(w); });

    const int col = static_cast<int>(block.alignment) % 3, row = static_cast<int>(block.alignment) / 3;
    const Rect& b = block.box;
    const float height = block.lineHeight * static_cast<float>(lineWidths_.size());
    const float top = row == 0 ? b.y + b.height : row == 1 ? b.y + (b.height + height) * 0.5f : b.y + height;
    auto lineX = [&](int line) {
        const float w = lineWidths_[static_cast<size_t>(line)] * scale;
        return col == 0 ? b.x : col == 1 ? b.x + (b.width - w) * 0.5f : b.x + b.width - w;
    };

    Walk(
        font, text, maxWidth,
        [&](size_t seg, uint32_t cp, float adv, int line, float x) {
            const float penX = lineX(line) + x * scale;
            const float baseline = top - block.lineHeight * static_cast<float>(line) - font.Ascent() * scale;
            const Color color = text[seg].color;
            if (const Glyph* g = font.Find(cp)) {
                if (g->region.width > 0 && g->region.height > 0)
                    quads_.push_back({penX + g->x0 * scale, baseline + g->y0 * scale, penX + g->x1 * scale,
                                      baseline + g->y1 * scale, &g->region, color});
                return;
            }
            if (cp == ' ' || cp == '\t') return;
            // A character the font lacks: a faint box where it would stand.
            const float inset = adv * 0.12f * scale;
            quads_.push_back({penX + inset, baseline + font.Descent() * scale * 0.5f, penX + adv * scale - inset,
                              baseline + font.Ascent() * scale * 0.85f, &white, color.WithAlpha(color.a * 0.45f)});
        },
        [](float) {});
    return quads_;
}

}  // namespace eng
