#pragma once
// Layers by number (0..31) and by name. Built in: 0 "Default", 1 "TransparentFX",
// 2 "Ignore Raycast", 4 "Water", 5 "UI"; games name the others. Each engine owns its names;
// these calls use the current engine's.
#include <array>
#include <initializer_list>
#include <string>
#include <string_view>

namespace eng {

class Layers {
public:
    static constexpr int kCount = 32;
    static constexpr int kIgnoreRaycast = 2;
    // Layer number for a name, or -1 when no layer has that name.
    static int NameToLayer(std::string_view name);
    // The name of a layer, or the empty text.
    static std::string LayerToName(int layer);
    // Names a user layer (6..31). Built-in names cannot be changed.
    static bool SetName(int layer, std::string name);
    // Bit mask of the named layers.
    static unsigned Mask(std::initializer_list<std::string_view> names);
    // Every layer except "Ignore Raycast".
    static constexpr unsigned kDefaultRaycastMask = ~(1u << kIgnoreRaycast);

    // One engine's names (each engine starts with the built-in ones alone).
    struct Names {
        Names();
        std::array<std::string, kCount> names;
    };
};

}  // namespace eng
