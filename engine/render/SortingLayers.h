#pragma once
// The project's table of sorting layers, in drawing order (a lower index draws first).
// "Default" is always present; the game adds its own names ("Background", "Entities",
// "Tilemap", "Effects", ...) at start-up. Each engine owns its table; these calls use the current
// engine's.
#include <string>
#include <string_view>

namespace eng {

class SortingLayers {
public:
    static constexpr const char* kDefault = "Default";
    // Appends a layer (drawn after all existing ones) and returns its index; an existing
    // name keeps its place.
    static int Add(std::string_view name);
    // Index of a layer, or -1 when the table has no such name.
    static int IndexOf(std::string_view name);
    static bool Has(std::string_view name) { return IndexOf(name) >= 0; }
    static int Count();
    // Name at an index, or the empty text.
    static std::string NameAt(int index);
    // Back to the table with "Default" alone.
    static void Reset();
};

}  // namespace eng
