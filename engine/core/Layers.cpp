#include "engine/core/Layers.h"

#include <array>

namespace eng {

namespace {
std::array<std::string, Layers::kCount>& Names() {
    static std::array<std::string, Layers::kCount> names = [] {
        std::array<std::string, Layers::kCount> n;
        n[0] = "Default";
        n[1] = "TransparentFX";
        n[2] = "Ignore Raycast";
        n[4] = "Water";
        n[5] = "UI";
        return n;
    }();
    return names;
}
}  // namespace

int Layers::NameToLayer(std::string_view name) {
    auto& n = Names();
    for (int i = 0; i < kCount; ++i)
        if (!n[i].empty() && n[i] == name) return i;
    return -1;
}

std::string Layers::LayerToName(int layer) {
    if (layer < 0 || layer >= kCount) return {};
    return Names()[layer];
}

bool Layers::SetName(int layer, std::string name) {
    if (layer < 6 || layer >= kCount) return false;
    Names()[layer] = std::move(name);
    return true;
}

unsigned Layers::Mask(std::initializer_list<std::string_view> names) {
    unsigned m = 0;
    for (auto n : names) {
        int l = NameToLayer(n);
        if (l >= 0) m |= 1u << l;
    }
    return m;
}

}  // namespace eng
