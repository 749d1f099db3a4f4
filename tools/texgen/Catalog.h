#pragma once
// Every texture texgen draws: its file name (without ".png"), its size in pixels and how it is
// drawn. The sizes are those the game's sprite table gives (app/DuelSprites.cpp); the game
// tests check that the two agree. The icons are the web page's, not the game's.
#include <span>
#include <string_view>

#include "tools/texgen/Raster.h"

namespace texgen {

struct TextureRecipe {
    std::string_view name;
    int width, height;
    void (*draw)(Picture&);
};

std::span<const TextureRecipe> Catalog();

// The drawings, one per texture (Characters.cpp, Effects.cpp, Scenery.cpp).
void DrawHero(Picture& pic);
void DrawMonster(Picture& pic);
void DrawShadow(Picture& pic);
void DrawSword(Picture& pic);
void DrawArrow(Picture& pic);
void DrawSpark(Picture& pic);
void DrawButton(Picture& pic);
void DrawFog(Picture& pic);
// The sky tile's width in pixels: 26 world units, so that three tiles side by side cover a
// screen as wide as 21:9 at the camera's height of 10.8 units while the one that jumps to the
// row's end is out of sight.
inline constexpr int kSkyTileWidth = 1300;
void DrawBackgroundTile(Picture& pic);
void DrawGround(Picture& pic);
// The web app's icon, drawn to the picture's (square) size (Icons.cpp).
void DrawIcon(Picture& pic);
void DrawMaskableIcon(Picture& pic);

}  // namespace texgen
