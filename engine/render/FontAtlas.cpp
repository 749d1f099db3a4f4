/*
 * Reads a font's description from JSON and lays out UTF-8 text as quads cut from its picture. Load
 * finds the file, Parse checks its contents, and the constructor builds the lookups from
 * characters to glyphs and from pairs to kerning. Measure and Layout both decode with
 * NextCodepoint and move on by Step, so they agree on widths; a change to spacing belongs in Step.
 * Sizes in the description are font pixels, multiplied by the scale of the wanted font size.
 */
#include "engine/render/FontAtlas.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <filesystem>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/resources/JsonNumbers.h"
#include "engine/resources/Resources.h"

namespace eng {

namespace {

// The first character fills the upper 32 bits, so order matters: A (0x41) before V (0x56) gives
// 0x4100000056, and V before A another key.
uint64_t PairKey(char32_t a, char32_t b) { return (static_cast<uint64_t>(a) << 32) | b; }

// Bounds of the description's numbers: a picture no GPU would take, or metrics of millions of
// font pixels, are a broken file, not a font.
constexpr int kLargestPicture = 16384;
constexpr float kLargestMetric = 65536;
// Below one font pixel per line the text scale (font size / pixel height) runs away.
constexpr float kSmallestPixelHeight = 1;

// Throws instead of returning an error; Parse catches it and puts the glyph's number in front, as
// in: glyph 3 lacks "cp".
const nlohmann::json& Required(const nlohmann::json& j, const char* key) {
    auto it = j.find(key);
    if (it == j.end()) throw std::runtime_error(std::string("lacks \"") + key + "\"");
    return *it;
}

float Metric(const nlohmann::json& j, const char* key) {
    return FloatNumber(Required(j, key), key, -kLargestMetric, kLargestMetric);
}

int Whole(const nlohmann::json& j, const char* key, int lo, int hi) { return WholeNumber<int>(Required(j, key), key, lo, hi); }

char32_t Codepoint(const nlohmann::json& j, std::string_view field) {
    return static_cast<char32_t>(WholeNumber<uint32_t>(j, field, 0, 0x10FFFF));
}

// Tests without throwing, unlike Codepoint. Negative numbers and fractions fail it.
bool IsCodepoint(const nlohmann::json& j) { return j.is_number_unsigned() && j.get<uint64_t>() <= 0x10FFFF; }

}  // namespace

FontAtlas::FontAtlas(FontAtlasDef def) : def_(std::move(def)) {
    assert(def_.pixelHeight > 0 && "a font atlas needs a positive pixel height");
    index_.reserve(def_.glyphs.size());
    for (size_t i = 0; i < def_.glyphs.size(); ++i) {
        const FontGlyph& g = def_.glyphs[i];
        // Sums are made in 64 bits so that large values cannot wrap past the test. Parse has
        // already refused such glyphs; this catches definitions built in code, in builds with
        // asserts on.
        assert(g.width >= 0 && g.height >= 0 && g.x >= 0 && g.y >= 0 &&
               int64_t{g.x} + g.width <= std::max(def_.width, 0) && int64_t{g.y} + g.height <= std::max(def_.height, 0) &&
               "a glyph lies outside the atlas picture");
        // emplace keeps the first glyph when a codepoint comes twice, while a repeated kerning
        // pair below takes the last amount.
        index_.emplace(g.codepoint, i);
    }
    for (const FontKerning& k : def_.kerning) kerning_[PairKey(k.first, k.second)] = k.amount;
    // Without a '?' the fallback keeps its initial value, which GlyphFor checks against the glyph
    // count before use.
    if (auto it = index_.find(U'?'); it != index_.end()) fallback_ = it->second;
}

std::shared_ptr<const FontAtlas> FontAtlas::Create(FontAtlasDef def) { return std::make_shared<FontAtlas>(std::move(def)); }

std::shared_ptr<const FontAtlas> FontAtlas::Load(std::string_view file) {
    // Looked up first so that an absent font is a warning, while a file that is there but broken
    // is logged as an error.
    if (Resources::FindFile(file).empty()) {
        Log::Warning("font atlas " + std::string(file) + " not found in the resource folders; no text is drawn");
        return nullptr;
    }
    std::optional<std::string> text = Resources::ReadText(std::string(file));
    if (!text) return nullptr;  // ReadText said why
    std::optional<nlohmann::json> doc = Resources::ParseJson(*text, "font atlas " + std::string(file));
    if (!doc) return nullptr;
    std::string error;
    const std::string folder = std::filesystem::path(std::string(file)).parent_path().generic_string();
    std::optional<FontAtlasDef> def = Parse(*doc, folder, &error);
    if (!def) {
        Log::Error("font atlas " + std::string(file) + ": " + error);
        return nullptr;
    }
    return Create(std::move(*def));
}

std::optional<FontAtlasDef> FontAtlas::Parse(const nlohmann::json& doc, std::string_view folder, std::string* error) {
    if (!doc.is_object()) {
        if (error) *error = "expected an object";
        return std::nullopt;
    }
    FontAtlasDef def;
    auto image = doc.find("image");
    if (image == doc.end() || !image->is_string() || image->get<std::string>().empty()) {
        if (error) *error = "no picture named in \"image\"";
        return std::nullopt;
    }
    // The picture is named relative to the description: "ui.png" in "Fonts/ui.json" becomes
    // "Fonts/ui.png".
    def.image = folder.empty() ? image->get<std::string>() : std::string(folder) + "/" + image->get<std::string>();
    size_t glyph = SIZE_MAX;  // the glyph being read, for the error
    try {
        def.width = Whole(doc, "width", 1, kLargestPicture);
        def.height = Whole(doc, "height", 1, kLargestPicture);
        def.pixelHeight = FloatNumber(Required(doc, "pixelHeight"), "pixelHeight", kSmallestPixelHeight, kLargestMetric);
        def.ascent = Metric(doc, "ascent");
        def.descent = Metric(doc, "descent");
        def.lineGap = FloatField(doc, "lineGap", 0, -kLargestMetric, kLargestMetric);

        auto glyphs = doc.find("glyphs");
        if (glyphs == doc.end() || !glyphs->is_array()) throw std::runtime_error("\"glyphs\" must be an array");
        def.glyphs.reserve(glyphs->size());
        // The loop counts in the outer variable so that the catch below knows which glyph failed.
        for (glyph = 0; glyph < glyphs->size(); ++glyph) {
            const nlohmann::json& j = (*glyphs)[glyph];
            if (!j.is_object()) throw std::runtime_error("is not an object");
            FontGlyph g;
            g.codepoint = Codepoint(Required(j, "cp"), "cp");
            // Each part within the picture before the sum, so the sum cannot overflow.
            g.x = Whole(j, "x", 0, def.width);
            g.y = Whole(j, "y", 0, def.height);
            g.width = Whole(j, "w", 0, def.width);
            g.height = Whole(j, "h", 0, def.height);
            g.left = Metric(j, "left");
            g.top = Metric(j, "top");
            g.advance = Metric(j, "advance");
            if (g.x + g.width > def.width || g.y + g.height > def.height)
                throw std::runtime_error("(U+" + std::to_string(static_cast<uint32_t>(g.codepoint)) +
                                         ") lies outside the picture");
            def.glyphs.push_back(g);
        }
        glyph = SIZE_MAX;
    } catch (const std::exception& e) {
        if (error) *error = (glyph == SIZE_MAX ? "" : "glyph " + std::to_string(glyph) + " ") + e.what();
        return std::nullopt;
    }
    // Kerning is optional, and a malformed entry is skipped instead of refusing the font. This
    // runs outside the try, so each entry is tested before the conversions that could throw.
    if (auto k = doc.find("kerning"); k != doc.end() && k->is_array())
        for (const nlohmann::json& j : *k) {
            if (j.is_array() && j.size() == 3 && IsCodepoint(j[0]) && IsCodepoint(j[1]) && j[2].is_number() &&
                std::fabs(j[2].get<double>()) <= kLargestMetric)
                def.kerning.push_back({Codepoint(j[0], "kerning"), Codepoint(j[1], "kerning"), j[2].get<float>()});
        }
    if (auto m = doc.find("missing"); m != doc.end() && m->is_array())
        for (const nlohmann::json& j : *m)
            if (IsCodepoint(j)) def.missing.push_back(Codepoint(j, "missing"));
    return def;
}

// Counts rows from the picture's top down to the lowest glyph, plus one spare row, but no more
// than the picture has. A glyph at y 100 with height 20 gives 121, or 120 in a picture 120 high.
int FontAtlas::RowsUsed() const {
    int used = 1;
    for (const FontGlyph& g : def_.glyphs) used = std::max(used, g.y + g.height + 1);
    return std::min(used, def_.height);
}

const FontGlyph* FontAtlas::Find(char32_t codepoint) const {
    auto it = index_.find(codepoint);
    return it == index_.end() ? nullptr : &def_.glyphs[it->second];
}

// Null only when the font has neither the character nor '?'; callers must handle that.
const FontGlyph* FontAtlas::GlyphFor(char32_t codepoint) const {
    if (const FontGlyph* g = Find(codepoint)) return g;
    return fallback_ < def_.glyphs.size() ? &def_.glyphs[fallback_] : nullptr;
}

float FontAtlas::Kerning(char32_t first, char32_t second) const {
    if (kerning_.empty()) return 0;
    auto it = kerning_.find(PairKey(first, second));
    return it == kerning_.end() ? 0 : it->second;
}

Rect FontAtlas::Uv(const FontGlyph& g) const {
    const float w = static_cast<float>(def_.width), h = static_cast<float>(def_.height);
    // Glyph positions count down from the picture's top, texture coordinates up from its bottom.
    // In a picture 256 high, a glyph at y 16 with height 32 starts at (256 - 16 - 32) / 256 =
    // 0.8125.
    return {static_cast<float>(g.x) / w, static_cast<float>(def_.height - g.y - g.height) / h,
            static_cast<float>(g.width) / w, static_cast<float>(g.height) / h};
}

// The width is that of the widest line, summed from advances and not from the visible ink. Empty
// text has no height, but a line break at the end counts as one more line.
Vec2 FontAtlas::Measure(std::string_view utf8, float fontSize) const {
    if (utf8.empty()) return {0, 0};
    const float scale = Scale(fontSize);
    float x = 0, widest = 0;
    int lines = 1;
    char32_t previous = 0;
    for (size_t i = 0; i < utf8.size();) {
        const char32_t cp = NextCodepoint(utf8, i);
        if (cp == U'\n') {
            widest = std::max(widest, x);
            x = 0;
            previous = 0;
            ++lines;
            continue;
        }
        x += Step(cp, previous, fontSize, scale);
    }
    return {std::max(widest, x), static_cast<float>(lines) * LineHeight(fontSize)};
}

// Adds to the quads already in out. The pen carries position and previous character from call to
// call, so text laid out in pieces is kerned across the joins.
void FontAtlas::Layout(std::string_view utf8, float fontSize, TextPen& pen, std::vector<FontQuad>& out) const {
    const float scale = Scale(fontSize);
    for (size_t i = 0; i < utf8.size();) {
        const char32_t cp = NextCodepoint(utf8, i);
        if (cp == U'\n') {
            pen.at = {pen.lineStart, pen.at.y - LineHeight(fontSize)};
            pen.previous = 0;
            continue;
        }
        // Kept now because Step overwrites pen.previous with the current glyph; read afterwards,
        // the kerning would pair the glyph with itself.
        const char32_t before = pen.previous;
        const float step = Step(cp, pen.previous, fontSize, scale);
        const FontGlyph* g = GlyphFor(cp);
        // A glyph without an image, such as a space, adds no quad but still moves the pen.
        if (g && g->width > 0 && g->height > 0) {
            // The glyph's image starts after the kerning, at its bearing.
            const float kern = before ? Kerning(before, g->codepoint) * scale : 0;
            FontQuad q;
            // The pen's y is the baseline and y grows upwards. A glyph with top 12 and height 15
            // at scale 1 has its lower edge 3 below it.
            q.rect = {pen.at.x + kern + g->left * scale, pen.at.y + (g->top - static_cast<float>(g->height)) * scale,
                      static_cast<float>(g->width) * scale, static_cast<float>(g->height) * scale};
            q.uv = Uv(*g);
            q.codepoint = g->codepoint;
            out.push_back(q);
        }
        pen.at.x += step;
    }
}

float FontAtlas::Step(char32_t cp, char32_t& previous, float fontSize, float scale) const {
    if (cp == U'\r') return 0;
    const FontGlyph* g = GlyphFor(cp);
    if (!g) {
        // Neither the character nor '?': keep the place it would take.
        previous = 0;
        return fontSize * 0.5f;
    }
    // With advance 20, kerning -2 and scale 0.5 the step is 10 - 1 = 9. For a replaced character,
    // previous becomes '?', so kerning follows what is drawn.
    float step = g->advance * scale;
    if (previous) step += Kerning(previous, g->codepoint) * scale;
    previous = g->codepoint;
    return step;
}

// Needs i below the size and moves it by at least one byte, even on bad input, so the callers'
// loops end.
char32_t FontAtlas::NextCodepoint(std::string_view s, size_t& i) {
    constexpr char32_t kBad = 0xFFFD;
    const auto c = static_cast<unsigned char>(s[i++]);
    if (c < 0x80) return c;
    // The lead byte tells how many bytes follow; -1 marks a byte that cannot start a character.
    const int extra = c >= 0xF8 ? -1 : c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
    if (extra < 0) return kBad;
    // The mask keeps the lead byte's own bits: 0x1F, 0x0F or 0x07 for 1, 2 or 3 following bytes.
    // The bytes C3 A9 give 3, then (3 << 6) | 0x29 = 0xE9.
    char32_t cp = c & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        // The byte that breaks the sequence is not consumed, so it is decoded afresh: E2 followed
        // by 'A' gives the replacement character and then 'A'.
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return kBad;
        cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    }
    return cp;
}

}  // namespace eng
