#include "engine/render/FontAtlas.h"

#include <algorithm>
#include <cassert>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"

namespace eng {

namespace {

uint64_t PairKey(char32_t a, char32_t b) { return (static_cast<uint64_t>(a) << 32) | b; }

// A number field of `j`; false when it is absent or not a number.
bool ReadNumber(const nlohmann::json& j, const char* key, float& out) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_number()) return false;
    out = it->get<float>();
    return true;
}

bool ReadInt(const nlohmann::json& j, const char* key, int& out) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_number_integer()) return false;
    out = it->get<int>();
    return true;
}

bool ReadCodepoint(const nlohmann::json& j, char32_t& out) {
    if (!j.is_number_unsigned() || j.get<uint64_t>() > 0x10FFFF) return false;
    out = static_cast<char32_t>(j.get<uint32_t>());
    return true;
}

}  // namespace

FontAtlas::FontAtlas(FontAtlasDef def) : def_(std::move(def)) {
    assert(def_.pixelHeight > 0 && "a font atlas needs a positive pixel height");
    index_.reserve(def_.glyphs.size());
    for (size_t i = 0; i < def_.glyphs.size(); ++i) {
        const FontGlyph& g = def_.glyphs[i];
        assert(g.width >= 0 && g.height >= 0 && g.x >= 0 && g.y >= 0 && g.x + g.width <= std::max(def_.width, 0) &&
               g.y + g.height <= std::max(def_.height, 0) && "a glyph lies outside the atlas picture");
        index_.emplace(g.codepoint, i);
    }
    for (const FontKerning& k : def_.kerning) kerning_[PairKey(k.first, k.second)] = k.amount;
    if (auto it = index_.find(U'?'); it != index_.end()) fallback_ = it->second;
}

std::shared_ptr<const FontAtlas> FontAtlas::Create(FontAtlasDef def) { return std::make_shared<FontAtlas>(std::move(def)); }

std::shared_ptr<const FontAtlas> FontAtlas::Load(std::string_view file) {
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
    std::optional<FontAtlasDef> def = Parse(*doc, folder, error);
    if (!def) {
        Log::Error("font atlas " + std::string(file) + ": " + error);
        return nullptr;
    }
    return Create(std::move(*def));
}

std::optional<FontAtlasDef> FontAtlas::Parse(const nlohmann::json& doc, std::string_view folder, std::string& error) {
    if (!doc.is_object()) {
        error = "expected an object";
        return std::nullopt;
    }
    FontAtlasDef def;
    auto image = doc.find("image");
    if (image == doc.end() || !image->is_string() || image->get<std::string>().empty()) {
        error = "no picture named in \"image\"";
        return std::nullopt;
    }
    def.image = folder.empty() ? image->get<std::string>() : std::string(folder) + "/" + image->get<std::string>();
    if (!ReadInt(doc, "width", def.width) || !ReadInt(doc, "height", def.height) || def.width <= 0 || def.height <= 0) {
        error = "\"width\" and \"height\" must be positive whole numbers";
        return std::nullopt;
    }
    if (!ReadNumber(doc, "pixelHeight", def.pixelHeight) || !(def.pixelHeight > 0)) {
        error = "\"pixelHeight\" must be a positive number";
        return std::nullopt;
    }
    if (!ReadNumber(doc, "ascent", def.ascent) || !ReadNumber(doc, "descent", def.descent)) {
        error = "\"ascent\" and \"descent\" must be numbers";
        return std::nullopt;
    }
    ReadNumber(doc, "lineGap", def.lineGap);

    auto glyphs = doc.find("glyphs");
    if (glyphs == doc.end() || !glyphs->is_array()) {
        error = "\"glyphs\" must be an array";
        return std::nullopt;
    }
    def.glyphs.reserve(glyphs->size());
    for (size_t i = 0; i < glyphs->size(); ++i) {
        const nlohmann::json& j = (*glyphs)[i];
        FontGlyph g;
        bool ok = j.is_object() && j.contains("cp") && ReadCodepoint(j["cp"], g.codepoint) && ReadInt(j, "x", g.x) &&
                  ReadInt(j, "y", g.y) && ReadInt(j, "w", g.width) && ReadInt(j, "h", g.height) &&
                  ReadNumber(j, "left", g.left) && ReadNumber(j, "top", g.top) && ReadNumber(j, "advance", g.advance);
        if (!ok) {
            error = "glyph " + std::to_string(i) + " lacks a field or has one of the wrong type";
            return std::nullopt;
        }
        if (g.width < 0 || g.height < 0 || g.x < 0 || g.y < 0 || g.x + g.width > def.width || g.y + g.height > def.height) {
            error = "glyph " + std::to_string(i) + " (U+" + std::to_string(static_cast<uint32_t>(g.codepoint)) +
                    ") lies outside the picture";
            return std::nullopt;
        }
        def.glyphs.push_back(g);
    }
    if (auto k = doc.find("kerning"); k != doc.end() && k->is_array())
        for (const nlohmann::json& j : *k) {
            FontKerning pair;
            if (j.is_array() && j.size() == 3 && ReadCodepoint(j[0], pair.first) && ReadCodepoint(j[1], pair.second) &&
                j[2].is_number()) {
                pair.amount = j[2].get<float>();
                def.kerning.push_back(pair);
            }
        }
    if (auto m = doc.find("missing"); m != doc.end() && m->is_array())
        for (const nlohmann::json& j : *m)
            if (char32_t cp = 0; ReadCodepoint(j, cp)) def.missing.push_back(cp);
    return def;
}

const FontGlyph* FontAtlas::Find(char32_t codepoint) const {
    auto it = index_.find(codepoint);
    return it == index_.end() ? nullptr : &def_.glyphs[it->second];
}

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
    return {static_cast<float>(g.x) / w, static_cast<float>(def_.height - g.y - g.height) / h,
            static_cast<float>(g.width) / w, static_cast<float>(g.height) / h};
}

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

void FontAtlas::Layout(std::string_view utf8, float fontSize, TextPen& pen, std::vector<FontQuad>& out) const {
    const float scale = Scale(fontSize);
    for (size_t i = 0; i < utf8.size();) {
        const char32_t cp = NextCodepoint(utf8, i);
        if (cp == U'\n') {
            pen.at = {pen.lineStart, pen.at.y - LineHeight(fontSize)};
            pen.previous = 0;
            continue;
        }
        const char32_t before = pen.previous;
        const float step = Step(cp, pen.previous, fontSize, scale);
        const FontGlyph* g = GlyphFor(cp);
        if (g && g->width > 0 && g->height > 0) {
            // The glyph's image starts after the kerning, at its bearing.
            const float kern = before ? Kerning(before, g->codepoint) * scale : 0;
            FontQuad q;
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
    float step = g->advance * scale;
    if (previous) step += Kerning(previous, g->codepoint) * scale;
    previous = g->codepoint;
    return step;
}

char32_t FontAtlas::NextCodepoint(std::string_view s, size_t& i) {
    constexpr char32_t kBad = 0xFFFD;
    const auto c = static_cast<unsigned char>(s[i++]);
    if (c < 0x80) return c;
    const int extra = c >= 0xF8 ? -1 : c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
    if (extra < 0) return kBad;
    char32_t cp = c & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return kBad;
        cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    }
    return cp;
}

}  // namespace eng
