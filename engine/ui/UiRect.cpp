/*
 * Works out where an element lands on the screen from its anchors, pivot and scale. FrameOf climbs
 * to the nearest canvas, takes its frame and applies Resolve on the way back down, so each frame
 * builds on the one above. Rectangles stay in unscaled canvas units while `offset` and `scale`
 * carry the map to pixels, which ScreenRect applies and LocalRect leaves out.
 */
#include "engine/ui/UiRect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/fields/DeclareFields.h"
#include "engine/ui/Canvas.h"

namespace eng {

void UiRect::Place(Vec2 anchor, Vec2 position, Vec2 sz, Vec2 pivotAt) {
    anchorMin = anchorMax = anchor;
    anchoredPosition = position;
    size = sz;
    pivot = pivotAt;
}

void UiRect::Stretch(float margin) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    pivot = {0.5f, 0.5f};
    anchoredPosition = {};
    // The anchor box is the whole parent, so the size is negative: a margin of 10 in a parent 200
    // wide gives 180.
    size = {-2 * margin, -2 * margin};
}

Rect UiRect::Frame::ToScreen() const {
    float x0 = offset.x + scale.x * rect.x, x1 = offset.x + scale.x * (rect.x + rect.width);
    float y0 = offset.y + scale.y * rect.y, y1 = offset.y + scale.y * (rect.y + rect.height);
    // A negative scale mirrors the rectangle; keep it as minimum corner and size.
    return {std::min(x0, x1), std::min(y0, y1), std::abs(x1 - x0), std::abs(y1 - y0)};
}

UiRect::Frame UiRect::CanvasFrame(const Canvas& canvas) {
    float s = canvas.ScaleFactor();
    Frame f;
    f.rect = canvas.LayoutRect();
    f.scale = {s, s};
    return f;
}

// With a parent from 0 to 200, both anchors at 0.5, pivot 0, position 10 and size 100, the pivot
// point is at 110 and the rectangle spans 110 to 210.
UiRect::Frame UiRect::Resolve(const Frame& parent) const {
    const Rect& p = parent.rect;
    float ax0 = p.x + anchorMin.x * p.width, ax1 = p.x + anchorMax.x * p.width;
    float ay0 = p.y + anchorMin.y * p.height, ay1 = p.y + anchorMax.y * p.height;
    float w = (ax1 - ax0) + size.x, h = (ay1 - ay0) + size.y;
    Vec2 pv{ax0 + (ax1 - ax0) * pivot.x + anchoredPosition.x, ay0 + (ay1 - ay0) * pivot.y + anchoredPosition.y};

    Vec2 k{1, 1};
    if (HasOwner()) {
        Vec3 s = GetTransform().LocalScale();
        k = {s.x, s.y};
    }
    // Scaling about the pivot: parent-local point = pv + k * (own-local point - pv).
    Frame f;
    f.rect = {pv.x - w * pivot.x, pv.y - h * pivot.y, w, h};
    // Keeps the pivot fixed on screen. With parent offset 0 and scale 2, pivot 100 and k 0.5, the
    // offset is 100 and the scale 1, so the pivot maps to 200 as before.
    f.offset = {parent.offset.x + parent.scale.x * pv.x * (1 - k.x), parent.offset.y + parent.scale.y * pv.y * (1 - k.y)};
    f.scale = {parent.scale.x * k.x, parent.scale.y * k.y};
    return f;
}

// Recursive; a canvas on the object itself takes precedence over its UiRect. `out` is left
// untouched when the result is false.
bool UiRect::FrameOf(const SceneObject& object, Frame& out) {
    if (const Canvas* c = object.GetComponent<Canvas>()) {
        out = CanvasFrame(*c);
        return true;
    }
    const Transform* parent = object.GetTransform().Parent();
    if (!parent) return false;
    Frame above;
    if (!FrameOf(parent->Owner(), above)) return false;
    const UiRect* r = object.GetComponent<UiRect>();
    out = r ? r->Resolve(above) : above;
    return true;
}

Rect UiRect::ScreenRect() const {
    Frame f;
    if (!HasOwner() || !FrameOf(Owner(), f)) return {};
    return f.ToScreen();
}

Rect UiRect::LocalRect() const {
    Frame f;
    if (!HasOwner() || !FrameOf(Owner(), f)) return {};
    return f.rect;
}

bool UiRect::OnCanvas() const { return HasOwner() && Canvas::Of(Owner()) != nullptr; }

void UiRect::DeclareFields(FieldList<UiRect>& f) {
    f.Add("anchorMin", &UiRect::anchorMin);
    f.Add("anchorMax", &UiRect::anchorMax);
    f.Add("pivot", &UiRect::pivot);
    f.Add("anchoredPosition", &UiRect::anchoredPosition);
    f.Add("size", &UiRect::size);
}

}  // namespace eng
