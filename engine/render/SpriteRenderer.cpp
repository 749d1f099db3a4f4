/*
 * Places the sprite's local quad in the world through the object's transform; the bounds are built
 * from those same corners, so flips, rotation and scale reach both.
 */
#include "engine/render/SpriteRenderer.h"

#include <algorithm>

#include "engine/core/Transform.h"
#include "engine/fields/DeclareFields.h"

namespace eng {

std::array<Vec3, 4> SpriteRenderer::WorldCorners() const {
    const Transform& t = GetTransform();
    if (!sprite) {
        Vec3 p = t.Position();
        return {p, p, p, p};
    }
    Vec2 mn = sprite->LocalMin(), mx = sprite->LocalMax();
    // Flipping mirrors the quad about the pivot, which sits at the local origin; each corner
    // keeps the texture corner it carries.
    float x0 = flipX ? -mn.x : mn.x, x1 = flipX ? -mx.x : mx.x;
    float y0 = flipY ? -mn.y : mn.y, y1 = flipY ? -mx.y : mx.y;
    // With mn.x = -1 and mx.x = 3, flipX gives x0 = 1 and x1 = -3, so flipping a single axis also
    // reverses the winding of the corners.
    return {t.TransformPoint({x0, y0, 0}), t.TransformPoint({x1, y0, 0}), t.TransformPoint({x1, y1, 0}),
            t.TransformPoint({x0, y1, 0})};
}

Bounds SpriteRenderer::Bounds() const {
    auto c = WorldCorners();
    // Starts from a real corner so that the world origin is not pulled into the box.
    Vec3 mn = c[0], mx = c[0];
    for (const Vec3& p : c) {
        mn = {std::min(mn.x, p.x), std::min(mn.y, p.y), std::min(mn.z, p.z)};
        mx = {std::max(mx.x, p.x), std::max(mx.y, p.y), std::max(mx.z, p.z)};
    }
    return eng::Bounds::FromMinMax(mn, mx);
}

// Alpha plays no part: a sprite faded to 0 still counts as visible.
bool SpriteRenderer::Visible() const { return Enabled() && sprite != nullptr; }

void SpriteRenderer::DeclareFields(FieldList<SpriteRenderer>& f) {
    f.Add("sprite", &SpriteRenderer::sprite);
    f.Add("color", &SpriteRenderer::color);
    f.Add("flipX", &SpriteRenderer::flipX);
    f.Add("flipY", &SpriteRenderer::flipY);
}

}  // namespace eng
