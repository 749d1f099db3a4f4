#pragma once
// The pictures the atlas starts with, gathered from the resource roots with no GPU: the window's
// renderer packs them at start, atlasbake packs them at build time.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/draw/AtlasImages.h"
#include "engine/draw/PackedAtlas.h"

namespace eng {

class FontAtlas;

// What the atlas is given at start.
struct StartImages {
    std::string folder = "Sprites";  // every PNG directly in it
    const FontAtlas* font = nullptr;  // its picture, the rows its glyphs use; none when null
    std::string packed;               // the description of the atlas packed at build time; "" for none
};

// Every PNG directly in a resource folder ("Sprites"), named "<folder>/<file stem>".
std::vector<NamedImage> ReadImageFolder(std::string_view folder);
// The font's picture, cut to the rows its glyphs use, named by its resource path; empty with
// one log line when it is missing or not the size the font says.
std::optional<NamedImage> ReadFontPicture(const FontAtlas& font);
// The files the start images come from, as an atlas packed from them records them.
std::vector<PackedAtlas::Source> StartSources(const StartImages& start);

}  // namespace eng
