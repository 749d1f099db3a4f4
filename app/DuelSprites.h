#pragma once
// The duel's sprites: each names its texture (drawn by the content step), its size in pixels
// and its scale. Registered once an engine; shared by every renderer of that engine.
#include <memory>
#include <string_view>

namespace eng {
class Sprite;
}

class DuelSprites {
public:
    // Makes the table (again after a reset; the sprites are the same objects afterwards).
    static void Register();
    // The sprite of that name, or null with a warning.
    static std::shared_ptr<const eng::Sprite> Get(std::string_view name);
};
