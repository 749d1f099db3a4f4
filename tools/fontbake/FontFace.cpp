/*
 * Wraps stb's TrueType reader in a struct that the header only names, so users of the class never
 * see stb. Load reads the whole file into memory, sets up stb's font info over it and works out
 * one scale from font units to pixels. Rendering and kerning use that info and scale later, so
 * Load must have succeeded before they are called.
 */
#include "tools/fontbake/FontFace.h"

#include <cmath>
#include <fstream>
#include <iterator>

// stb's TrueType reader, private to this file. It is third-party code: its own warnings are
// silenced here and nowhere else.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>
#pragma GCC diagnostic pop

namespace fontbake {

struct FontFace::Impl {
    // `info` points into these bytes rather than copying them, so they must stay in place and
    // unchanged while it is used.
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    float scale = 1;
};

FontFace::FontFace() : impl_(std::make_unique<Impl>()) {}
// Defined here because unique_ptr can only delete Impl where the struct is complete.
FontFace::~FontFace() = default;

bool FontFace::Load(const std::string& file, int index, float pixelHeight, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot open " + file;
        return false;
    }
    impl_->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    int offset = stbtt_GetFontOffsetForIndex(impl_->data.data(), index);
    if (offset < 0 || !stbtt_InitFont(&impl_->info, impl_->data.data(), offset)) {
        error = file + " has no font number " + std::to_string(index);
        return false;
    }
    impl_->scale = stbtt_ScaleForPixelHeight(&impl_->info, pixelHeight);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&impl_->info, &ascent, &descent, &gap);
    // Font units become pixels: with ascent 1600, descent -400 and pixelHeight 20 the scale is 20
    // / 2000 = 0.01, giving 16 and -4.
    ascent_ = static_cast<float>(ascent) * impl_->scale;
    descent_ = static_cast<float>(descent) * impl_->scale;
    lineGap_ = static_cast<float>(gap) * impl_->scale;
    return true;
}

bool FontFace::Has(char32_t cp) const { return stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(cp)) != 0; }

GlyphImage FontFace::Render(char32_t cp) const {
    GlyphImage g;
    int glyph = stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(cp));
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&impl_->info, glyph, &advance, &bearing);
    g.advance = static_cast<float>(advance) * impl_->scale;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(&impl_->info, glyph, impl_->scale, impl_->scale, &x0, &y0, &x1, &y1);
    // Only the advance is set by now, so a blank still moves the pen but has an empty image.
    if (x1 <= x0 || y1 <= y0) return g;  // a blank, such as the space
    g.width = x1 - x0;
    g.height = y1 - y0;
    g.left = x0;
    g.top = -y0;  // stb measures y downwards from the baseline
    g.coverage.assign(static_cast<size_t>(g.width) * g.height, 0);
    stbtt_MakeGlyphBitmap(&impl_->info, g.coverage.data(), g.width, g.height, g.width, impl_->scale, impl_->scale, glyph);
    return g;
}

float FontFace::Kerning(char32_t first, char32_t second) const {
    return static_cast<float>(stbtt_GetCodepointKernAdvance(&impl_->info, static_cast<int>(first), static_cast<int>(second))) *
           impl_->scale;
}

}  // namespace fontbake
