#include "tools/texgen/Catalog.h"

namespace texgen {

std::span<const TextureRecipe> Catalog() {
    static constexpr TextureRecipe kRecipes[] = {
        {"hero", 180, 220, DrawHero},          {"monster", 240, 260, DrawMonster},
        {"shadow", 200, 50, DrawShadow},       {"sword", 120, 40, DrawSword},
        {"arrow", 110, 20, DrawArrow},         {"spark", 64, 64, DrawSpark},
        {"fog", 1000, 300, DrawFog},           {"bg_tile", kSkyTileWidth, 400, DrawBackgroundTile},
        {"ground", kSkyTileWidth, 200, DrawGround},     {"button", 256, 128, DrawButton},
        // The web app's home-screen icons, in the two sizes phones ask for, and the one a phone
        // cuts to its own shape.
        {"icon-192", 192, 192, DrawIcon},      {"icon-512", 512, 512, DrawIcon},
        {"icon-maskable-512", 512, 512, DrawMaskableIcon},
    };
    return kRecipes;
}

}  // namespace texgen
