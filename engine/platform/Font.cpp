/*
 * Keeps a font's glyphs by code point together with its line metrics; a lookup that finds no glyph
 * gives null.
 */
#include "engine/platform/Font.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/platform/TextureCache.h"
#include "engine/resources/Resources.h"

namespace eng {

bool Font::Load(std::string_view name, TextureCache& textures) {
    // Clearing first means a failed load can't leave the previous font's glyphs in use.
    Unload();
    const std::string base(name);
    const auto jsonFile = Resources::FindFile(base + ".json");
    const auto pngFile = Resources::FindFile(base + ".png");
    if (jsonFile.empty() || pngFile.empty()) {
        Log::Warning("renderer: font " + base + " (.json and .png) not found; text draws as boxes");
        return false;
    }
    (void)textures;
    Log::Warning("renderer: font " + base + ": atlas reading is not written yet; text draws as boxes");
    return false;
}

void Font::Unload() {
    // The metrics go back to the defaults in Font.h, which gives a LineHeight() of 0.8 + 0.2 = 1.
    glyphs_.clear();
    ascent_ = 0.8f;
    descent_ = -0.2f;
}

const Glyph* Font::Find(uint32_t codepoint) const {
    auto it = glyphs_.find(codepoint);
    return it == glyphs_.end() ? nullptr : &it->second;
}

}  // namespace eng
