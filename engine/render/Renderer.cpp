/*
 * Keeps a renderer's sorting layer as a name and looks its drawing index up in the table at each
 * call, so nothing here caches an index.
 */
#include "engine/render/Renderer.h"

#include "engine/core/Log.h"
#include "engine/fields/DeclareFields.h"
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
    // Catches names written straight to the field, which bypass the check in
    // SetSortingLayerByName.
    return i >= 0 ? i : SortingLayers::IndexOf(SortingLayers::kDefault);
}

void Renderer::DeclareFields(FieldList<Renderer>& f) {
    f.Add("material", &Renderer::material);
    f.Add("sortingLayerName", &Renderer::sortingLayerName);
    f.Add("sortingOrder", &Renderer::sortingOrder);
    f.Add("shadowCastingMode", &Renderer::shadowCastingMode);
    f.Add("receiveShadows", &Renderer::receiveShadows);
}

}  // namespace eng
