/*
 * Looks up, renames and combines the layer names held by the current engine.
 */
#include "engine/core/Layers.h"

#include "engine/core/Engine.h"

namespace eng {

Layers::Names::Names() {
    names[0] = "Default";
    names[1] = "TransparentFX";
    names[2] = "Ignore Raycast";
    names[4] = "Water";
    names[5] = "UI";
}

namespace {
std::array<std::string, Layers::kCount>& Table() { return EnginePart<&Engine::LayerNames>("the layer names").names; }
}  // namespace

int Layers::NameToLayer(std::string_view name) {
    auto& n = Table();
    // Of two layers with the same name, the lower number wins.
    for (int i = 0; i < kCount; ++i)
        if (!n[i].empty() && n[i] == name) return i;
    return -1;
}

std::string Layers::LayerToName(int layer) {
    if (layer < 0 || layer >= kCount) return {};
    return Table()[layer];
}

bool Layers::SetName(int layer, std::string name) {
    // Layer 3 has no built-in name, yet it is refused like the others below 6.
    if (layer < 6 || layer >= kCount) return false;
    Table()[layer] = std::move(name);
    return true;
}

unsigned Layers::Mask(std::initializer_list<std::string_view> names) {
    unsigned m = 0;
    for (auto n : names) {
        int l = NameToLayer(n);
        // An unknown name adds no bit. "Water" and "UI" give 16 + 32 = 48.
        if (l >= 0) m |= 1u << l;
    }
    return m;
}

}  // namespace eng
