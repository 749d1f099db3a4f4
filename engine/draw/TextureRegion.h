#pragma once
// A rectangle of a texture: the texture's id and the rectangle's corners in 0..1 texture
// coordinates. The ids are the renderer's (GL texture names); the draw list only compares them.
#include <cstdint>
#include <span>

#include "engine/math/Vec.h"

namespace eng {

// A box of an image's pixels, [x0, x1) x [y0, y1), rows counted from its bottom.
struct InkBox {
    int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    bool operator==(const InkBox&) const = default;
};

struct TextureRegion {
    uint32_t texture = 0;
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    int width = 0, height = 0;  // pixels of the image it holds
    // Rows from the bottom of the image that are opaque throughout (alpha 255 in every pixel):
    // drawn with an opaque colour, they need no blending. `height` when all of it is.
    int opaqueRows = 0;

    // Where the image has ink, for a large picture with much empty room (a soft cloud): boxes
    // side by side, and nothing of it outside them; empty when the whole image is drawn. The
    // boxes belong to whoever made the region and live as long as it does.
    std::span<const InkBox> ink = {};

    bool Opaque() const { return height > 0 && opaqueRows >= height; }

    // A point of the image (0..1 across it, from its bottom-left corner) in texture coordinates.
    Vec2 Uv(Vec2 t) const { return {u0 + (u1 - u0) * t.x, v0 + (v1 - v0) * t.y}; }
    // The sub-rectangle (0..1 across the image) as a region of its own.
    TextureRegion Sub(float x0, float y0, float x1, float y1) const {
        TextureRegion r = *this;
        const Vec2 a = Uv({x0, y0}), b = Uv({x1, y1});
        r.u0 = a.x;
        r.v0 = a.y;
        r.u1 = b.x;
        r.v1 = b.y;
        r.width = static_cast<int>(width * (x1 - x0) + 0.5f);
        r.height = static_cast<int>(height * (y1 - y0) + 0.5f);
        // The opaque rows that fall inside, never more than surely are.
        const float below = static_cast<float>(opaqueRows) - height * y0;
        r.opaqueRows = below <= 0 ? 0 : below >= r.height ? r.height : static_cast<int>(below);
        r.ink = {};  // a part is drawn whole
        return r;
    }
};

}  // namespace eng
