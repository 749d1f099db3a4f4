#include "app/DuelSprites.h"

#include <string>
#include <unordered_map>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/fields/ContentLibrary.h"
#include "engine/render/Sprite.h"

namespace {

struct Entry {
    const char* name;
    int width, height;     // pixels
    float pixelsPerUnit;
    float pivotY;          // 0 stands the sprite on its feet
};

// The sky tile's top meets the top of the screen (5.4 units above its centre) and its bottom
// rows reach just under the ground's solid earth: 400 rows at 50 a unit, 5.4 of their 8 units
// above the pivot.
constexpr float kSkyPivotY = 1 - 5.4f / 8;

// One texture per sprite, at 100 pixels a world unit unless noted. The sky tile is 26 units
// wide (texgen's kSkyTileWidth): three side by side cover screens up to 21:9.
constexpr Entry kSprites[] = {
    {"hero", 180, 220, 100, 0.5f},   {"monster", 240, 260, 100, 0.5f}, {"shadow", 200, 50, 100, 0.5f},
    {"sword", 120, 40, 100, 0.5f},   {"arrow", 110, 20, 100, 0.5f},    {"spark", 64, 64, 100, 0.5f},
    {"fog", 1000, 300, 25, 0.5f},     {"bg_tile", 1300, 400, 50, kSkyPivotY}, {"ground", 1300, 200, 50, 0.5f},
};

// The running engine's sprites, kept apart from its content list (which tests may clear).
struct SpriteTable : eng::EngineService {
    std::unordered_map<std::string, std::shared_ptr<const eng::Sprite>> sprites;
};

std::unordered_map<std::string, std::shared_ptr<const eng::Sprite>>& Table() {
    return eng::OwnedState<SpriteTable>().sprites;
}

}  // namespace

void DuelSprites::Register() {
    auto& table = Table();
    if (!table.empty()) {
        // Content found by name for the scene files; tests may have cleared it.
        for (auto& [name, sprite] : table)
            eng::ContentLibrary<eng::Sprite>::Add(name, std::const_pointer_cast<eng::Sprite>(sprite));
        return;
    }
    for (const Entry& e : kSprites) {
        eng::SpriteDef d;
        d.name = e.name;
        d.texture = std::string("Sprites/") + e.name;
        d.textureWidth = e.width;
        d.textureHeight = e.height;
        d.rect = eng::Rect(0, 0, static_cast<float>(e.width), static_cast<float>(e.height));
        d.pixelsPerUnit = e.pixelsPerUnit;
        d.pivot = {0.5f, e.pivotY};
        std::shared_ptr<eng::Sprite> sprite = eng::Sprite::Create(std::move(d));
        eng::ContentLibrary<eng::Sprite>::Add(e.name, sprite);
        table.emplace(e.name, std::move(sprite));
    }
}

std::shared_ptr<const eng::Sprite> DuelSprites::Get(std::string_view name) {
    auto& table = Table();
    auto it = table.find(std::string(name));
    if (it == table.end()) {
        eng::Log::Warning("sprite not found: " + std::string(name));
        return nullptr;
    }
    return it->second;
}
