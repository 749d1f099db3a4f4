/*
 * Stores the layer names in a per-engine vector where a name's position is its drawing index, so
 * adding a layer never shifts the others.
 */
#include "engine/render/SortingLayers.h"

#include <vector>

#include "engine/core/Engine.h"

namespace eng {

namespace {
// One engine's table.
struct SortingLayerTable : EngineService {
    std::vector<std::string> names{SortingLayers::kDefault};
};
std::vector<std::string>& Table() { return OwnedState<SortingLayerTable>().names; }
}  // namespace

int SortingLayers::Add(std::string_view name) {
    int i = IndexOf(name);
    // Adding twice is harmless: after "Default" alone, a new name gets 1, and adding it again
    // returns 1.
    if (i >= 0) return i;
    Table().emplace_back(name);
    return static_cast<int>(Table().size()) - 1;
}

int SortingLayers::IndexOf(std::string_view name) {
    auto& t = Table();
    for (size_t i = 0; i < t.size(); ++i)
        if (t[i] == name) return static_cast<int>(i);
    return -1;
}

int SortingLayers::Count() { return static_cast<int>(Table().size()); }

std::string SortingLayers::NameAt(int index) {
    auto& t = Table();
    if (index < 0 || index >= static_cast<int>(t.size())) return {};
    return t[static_cast<size_t>(index)];
}

// Indices handed out earlier for other layers no longer match the table after this.
void SortingLayers::Reset() { Table().assign(1, kDefault); }

}  // namespace eng
