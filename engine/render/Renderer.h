#pragma once
// Base of the components that draw: sorting, material and shadow settings shared by the
// sprite renderer and the tile-map renderer.
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/EnumNames.h"
#include "engine/math/Bounds.h"
#include "engine/render/Material.h"

namespace eng {

template <class T>
class FieldList;

enum class ShadowCasting { Off = 0, On = 1, TwoSided = 2, ShadowsOnly = 3 };
inline constexpr EnumMember<ShadowCasting> kShadowCastingNames[] = {
    {"Off", ShadowCasting::Off}, {"On", ShadowCasting::On}, {"TwoSided", ShadowCasting::TwoSided}, {"ShadowsOnly", ShadowCasting::ShadowsOnly}};
constexpr auto MembersOf(ShadowCasting) { return std::span(kShadowCastingNames); }

class Renderer : public Typed<Renderer> {
public:
    // The scene settings (see engine/fields/DeclareFields.h).
    static void DeclareFields(FieldList<Renderer>& f);
    std::shared_ptr<Material> material;          // null draws with the default sprite material
    std::string sortingLayerName = "Default";    // a name of the SortingLayers table
    int sortingOrder = 0;                        // order inside the layer; higher draws later
    ShadowCasting shadowCastingMode = ShadowCasting::Off;
    bool receiveShadows = false;

    // Moves the renderer to a sorting layer of the table. An unknown name logs a warning
    // and leaves the layer as it was.
    bool SetSortingLayerByName(std::string_view name);
    // Drawing index of the layer (see SortingLayers); an unknown name sorts as "Default".
    int SortingLayerIndex() const;

    // World-space box around what the renderer draws.
    virtual eng::Bounds Bounds() const = 0;

    bool IsRenderer() const override { return true; }
};

}  // namespace eng
