// The font atlas description: the bytes are Fonts/atlas.json, read by the loader the game starts
// with. An atlas that loads keeps every glyph inside its picture and lays text out at a finite
// scale, with texture coordinates inside the picture.
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/render/FontAtlas.h"
#include "fuzz/FuzzCheck.h"

namespace {

bool InPicture(const eng::FontGlyph& g, const eng::FontAtlas& atlas) {
    const int64_t x = g.x, y = g.y, w = g.width, h = g.height;
    return x >= 0 && y >= 0 && w >= 0 && h >= 0 && x + w <= atlas.Width() && y + h <= atlas.Height();
}

bool InUnitSquare(const eng::Rect& r) {
    auto unit = [](float v) { return v >= -1e-6f && v <= 1 + 1e-6f; };
    return unit(r.x) && unit(r.y) && unit(r.x + r.width) && unit(r.y + r.height);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::ScratchRoot root;
    fuzz::CleanLog log;
    root.Write(eng::FontAtlas::kDefaultFile, data, size);
    const std::shared_ptr<const eng::FontAtlas> atlas = eng::FontAtlas::Load();
    if (!atlas) return 0;
    fuzz::Expect(atlas->Width() > 0 && atlas->Height() > 0, "an atlas with an empty picture");
    for (const eng::FontGlyph& g : atlas->Glyphs())
        fuzz::Expect(InPicture(g, *atlas), "glyph U+" + std::to_string(static_cast<uint32_t>(g.codepoint)) +
                                               " lies outside the picture");
    const float fontSize = 48;
    fuzz::Expect(std::isfinite(atlas->Scale(fontSize)) && atlas->Scale(fontSize) > 0, "text scale is not finite");

    std::vector<eng::FontQuad> quads;
    eng::TextPen pen;
    const char* text = "A W?\xE6\x94\xBB\n\xE5\x87\xBB x\xFF";
    atlas->Measure(text, fontSize);
    atlas->Layout(text, fontSize, pen, quads);
    for (const eng::FontQuad& q : quads) fuzz::Expect(InUnitSquare(q.uv), "a glyph's texture lies outside the picture");
    return 0;
}
