#pragma once
// A sprite: a rectangle of a texture, with the pixels-per-unit scale and the pivot that place
// it in its object's local x-y plane. Sprites are shared assets (std::shared_ptr).
#include <cstdint>
#include <memory>
#include <string>

#include "engine/math/Rect.h"

#include "engine/fields/ContentLibrary.h"

namespace eng {

struct SpriteDef {
    std::string name;
    std::string texture;          // texture name (resource path without extension)
    uint32_t textureId = 0;       // the renderer's texture handle; 0 until the texture is loaded
    int textureWidth = 0;         // texture size in pixels, for texture coordinates; 0 if unknown
    int textureHeight = 0;
    Rect rect;                    // pixels inside the texture, origin at its bottom-left
    float pixelsPerUnit = 100;    // texture pixels per world unit
    Vec2 pivot{0.5f, 0.5f};       // 0..1 across the rect; (0.5, 0.5) is the centre
};

class Sprite {
public:
    explicit Sprite(SpriteDef def);
    static std::shared_ptr<Sprite> Create(SpriteDef def) { return std::make_shared<Sprite>(std::move(def)); }

    const std::string& Name() const { return def_.name; }
    const std::string& Texture() const { return def_.texture; }
    uint32_t TextureId() const { return def_.textureId; }
    void SetTextureId(uint32_t id) { def_.textureId = id; }  // the renderer binds it on load
    const Rect& PixelRect() const { return def_.rect; }
    float PixelsPerUnit() const { return def_.pixelsPerUnit; }
    Vec2 Pivot() const { return def_.pivot; }

    // Size of the quad in local world units (pixel size / pixels per unit).
    Vec2 Size() const;
    // Local corners of the quad: the pivot sits at the local origin.
    Vec2 LocalMin() const;
    Vec2 LocalMax() const;
    // Texture coordinates 0..1 of the rect; the full 0..1 square when the texture size is unknown.
    Rect UvRect() const;

private:
    SpriteDef def_;
};

// Found by name for a scene file's content reference.
template <>
struct ContentTraits<Sprite> {
    static constexpr ContentKind kind = ContentKind::Sprite;
    static const std::string& NameOf(const Sprite& c) { return c.Name(); }
};

}  // namespace eng
