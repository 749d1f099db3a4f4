#include "engine/render/Renderer.h"

#include "engine/core/Log.h"
#include "engine/render/SortingLayers.h"

namespace eng {

bool Renderer::SetSortingLayerByName(std::string_view name) {
    if (!SortingLayers::Has(name)) {
        Log::Warning("Sorting layer not found: " + std::string(name));
        return false;
    }
    sortingLayerName = std::string(name);
    return true;
}

int Renderer::SortingLayerIndex() const {
    int i = SortingLayers::IndexOf(sortingLayerName);
    return i >= 0 ? i : SortingLayers::IndexOf(SortingLayers::kDefault);
}

}  // namespace eng
