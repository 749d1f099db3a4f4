#pragma once
// A material: the shader a renderer draws with and a tint. Shared between renderers through
// std::shared_ptr, so changing one shared material changes every renderer that holds it.
#include <memory>
#include <string>

#include "engine/math/Color.h"

#include "engine/fields/ContentLibrary.h"

namespace eng {

class Material {
public:
    explicit Material(std::string name = "Default", std::string shader = "sprite", Color color = Color::White())
        : name(std::move(name)), shader(std::move(shader)), color(color) {}
    static std::shared_ptr<Material> Create(std::string name, std::string shader = "sprite",
                                            Color color = Color::White()) {
        return std::make_shared<Material>(std::move(name), std::move(shader), color);
    }

    std::string name;
    std::string shader;  // shader name; "sprite" is the unlit sprite shader, "sprite-lit" receives shadows
    Color color;         // multiplied with the renderer's own colour
};

// Found by name for a scene file's content reference.
template <>
struct ContentTraits<Material> {
    static constexpr ContentKind kind = ContentKind::Material;
    static const std::string& NameOf(const Material& c) { return c.name; }
};

}  // namespace eng
