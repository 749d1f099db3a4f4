#pragma once
// One face of a TrueType or TrueType-collection file, rasterised at a fixed pixel height:
// the line metrics and, per code point, a coverage image with its placement.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace fontbake {

// A rasterised character. Pixels are coverage 0..255, rows from the top down.
struct GlyphImage {
    int width = 0, height = 0;
    std::vector<uint8_t> coverage;
    int left = 0;      // pen to the image's left edge, pixels
    int top = 0;       // baseline up to the image's top edge, pixels
    float advance = 0; // pen movement, pixels
};

class FontFace {
public:
    FontFace();
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    // Reads face `index` of the file and sizes it so that ascent - descent is `pixelHeight`.
    // False with a message in `error` when the file cannot be read or is not a font.
    bool Load(const std::string& file, int index, float pixelHeight, std::string& error);

    float Ascent() const { return ascent_; }    // pixels above the baseline
    float Descent() const { return descent_; }  // pixels below it, negative
    float LineGap() const { return lineGap_; }
    // Whether the face has a glyph of its own for the code point.
    bool Has(char32_t cp) const;
    GlyphImage Render(char32_t cp) const;
    // Extra advance between two characters, pixels (usually 0).
    float Kerning(char32_t first, char32_t second) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    float ascent_ = 0, descent_ = 0, lineGap_ = 0;
};

}  // namespace fontbake
