/*
 * Derives a sprite's local quad and texture coordinates from its pixel rectangle, scale and pivot
 * on each call.
 */
#include "engine/render/Sprite.h"

#include <cassert>

namespace eng {

Sprite::Sprite(SpriteDef def) : def_(std::move(def)) {
    assert(def_.pixelsPerUnit > 0 && "a sprite needs a positive pixels-per-unit");
}

Vec2 Sprite::Size() const { return {def_.rect.width / def_.pixelsPerUnit, def_.rect.height / def_.pixelsPerUnit}; }

Vec2 Sprite::LocalMin() const {
    // A 200 by 100 pixel rect at 100 pixels per unit with a centred pivot spans (-1, -0.5) to (1,
    // 0.5).
    Vec2 s = Size();
    return {-def_.pivot.x * s.x, -def_.pivot.y * s.y};
}

Vec2 Sprite::LocalMax() const {
    Vec2 s = Size();
    return {(1 - def_.pivot.x) * s.x, (1 - def_.pivot.y) * s.y};
}

Rect Sprite::UvRect() const {
    if (def_.textureWidth <= 0 || def_.textureHeight <= 0) return {0, 0, 1, 1};
    float w = static_cast<float>(def_.textureWidth), h = static_cast<float>(def_.textureHeight);
    return {def_.rect.x / w, def_.rect.y / h, def_.rect.width / w, def_.rect.height / h};
}

}  // namespace eng
