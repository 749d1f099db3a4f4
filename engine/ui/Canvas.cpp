/*
 * Converts between screen pixels and canvas units. ScaleFactor compares the screen with the
 * reference resolution, Size divides the screen by it, and LayoutRect trims the result by the safe
 * margins when asked. The margins live in one engine service, so all canvases share them, and the
 * sizes are computed afresh on each call.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/fields/DeclareFields.h"
#include "engine/render/Camera.h"

namespace eng {

namespace {
struct SafeArea : EngineService {
    Canvas::Insets pixels;
};
}  // namespace

void Canvas::SetSafeInsets(Insets pixels) {
    Insets& in = OwnedState<SafeArea>().pixels;
    in = {std::max(pixels.left, 0.0f), std::max(pixels.top, 0.0f), std::max(pixels.right, 0.0f),
          std::max(pixels.bottom, 0.0f)};
}

Canvas::Insets Canvas::SafeInsets() { return OwnedState<SafeArea>().pixels; }

Rect Canvas::LayoutRect() const {
    const Vec2 size = Size();
    if (!fitSafeArea) return {0, 0, size.x, size.y};
    const Insets in = SafeInsets();
    const Vec2 screen = Camera::ScreenSize();
    // Margins that add up to the whole screen would leave an empty or negative rectangle.
    if (in.left + in.right >= screen.x || in.top + in.bottom >= screen.y) return {0, 0, size.x, size.y};
    const float s = ScaleFactor();
    // Margins are in pixels, so they are divided by the scale: at scale 2, left 100 and right 60
    // on a 3840 pixel wide screen give x = 50 and width 1920 - 80 = 1840.
    return {in.left / s, in.bottom / s, size.x - (in.left + in.right) / s, size.y - (in.top + in.bottom) / s};
}

float Canvas::ScaleFactor() const {
    Vec2 screen = Camera::ScreenSize();
    // A scale of 1 keeps the logarithms below and the division in Size defined.
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
    // Blending the logarithms keeps a half-way match fair: a screen twice as wide and half as
    // high as the reference keeps scale 1.
    float byWidth = std::log2(screen.x / referenceResolution.x);
    float byHeight = std::log2(screen.y / referenceResolution.y);
    float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    // A 3840x1080 screen against 1920x1080 gives logarithms 1 and 0, so a match of 0.5 yields
    // 2^0.5, about 1.41.
    return std::exp2(byWidth + (byHeight - byWidth) * m);
}

Vec2 Canvas::Size() const { return Camera::ScreenSize() / ScaleFactor(); }

Rect Canvas::ScreenRect() const {
    Vec2 screen = Camera::ScreenSize();
    return {0, 0, screen.x, screen.y};
}

Canvas* Canvas::Of(const SceneObject& object) {
    for (const Transform* t = &object.GetTransform(); t; t = t->Parent())
        if (Canvas* c = t->Owner().GetComponent<Canvas>()) return c;
    return nullptr;
}

void Canvas::DeclareFields(FieldList<Canvas>& f) {
    f.Add("referenceResolution", &Canvas::referenceResolution);
    f.Add("matchWidthOrHeight", &Canvas::matchWidthOrHeight).Range(0, 1);
    f.Add("sortOrder", &Canvas::sortOrder);
    f.Add("fitSafeArea", &Canvas::fitSafeArea);
}

}  // namespace eng
