#pragma once
// Draws a sprite as a textured quad placed by the object's full world transform (position,
// rotation, scale), so tilted sprites and billboards work.
#include <array>
#include <memory>

#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace eng {

template <class T>
class FieldList;

class SpriteRenderer : public Behaviour<SpriteRenderer, Renderer> {
public:
    // The scene settings (see engine/fields/DeclareFields.h).
    static void DeclareFields(FieldList<SpriteRenderer>& f);
    std::shared_ptr<const Sprite> sprite;
    Color color = Color::White();  // tint; fades change its alpha
    bool flipX = false;            // mirrors the quad about the local y axis
    bool flipY = false;            // mirrors the quad about the local x axis

    float Alpha() const { return color.a; }
    void SetAlpha(float a) { color.a = a; }

    // The four corners of the quad in world space, carrying the texture's bottom-left,
    // bottom-right, top-right and top-left corners in that order (flipping moves them).
    // All at the object's position when there is no sprite.
    std::array<Vec3, 4> WorldCorners() const;
    // World-space box around the quad; zero size at the object's position without a sprite.
    eng::Bounds Bounds() const override;
    // Enabled and holding a sprite.
    bool Visible() const override;
};

}  // namespace eng
