#pragma once
// The placement of a user-interface element inside its parent's rectangle (the nearest
// ancestor with a UiRect, or the canvas). Canvas units, origin at the bottom-left corner, y
// upwards, like screen pixels; anchors and pivot are fractions of a rectangle, (0, 0) its
// bottom-left corner and (1, 1) its top-right one.
//
//   anchor box      = the parent rectangle between anchorMin and anchorMax
//   own size        = the anchor box's size + `size`   (so `size` is the size when the anchors meet)
//   pivot point     = the anchor box's point at `pivot`, moved by `anchoredPosition`
//   own rectangle   = placed so that its own point at `pivot` is the pivot point
// The transform's local scale (x, y) scales the element and its children about the pivot; the
// transform's position plays no part on a canvas.
#include "engine/core/Component.h"
#include "engine/math/Rect.h"

namespace eng {

template <class T>
class FieldList;

class Canvas;

class UiRect : public Behaviour<UiRect> {
public:
    // The scene settings (see engine/fields/DeclareFields.h).
    static void DeclareFields(FieldList<UiRect>& f);
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition;  // canvas units
    Vec2 size{100, 100};    // canvas units, added to the anchor box's size

    // Convenience set-ups.
    // Fixed size at an anchor point (anchorMin = anchorMax = anchor).
    void Place(Vec2 anchor, Vec2 position, Vec2 sz, Vec2 pivotAt = {0.5f, 0.5f});
    // Fills the parent, inset by `margin` canvas units on every side.
    void Stretch(float margin = 0);

    // The rectangle in screen pixels; an empty Rect when the element is not under a canvas.
    Rect ScreenRect() const;
    // The rectangle in its own local canvas units (before the scale of the element and its
    // ancestors); an empty Rect when not under a canvas.
    Rect LocalRect() const;
    bool OnCanvas() const;

    // A resolved rectangle: `rect` in local canvas units, and the map from those units to screen
    // pixels (screen = offset + scale * local, per axis).
    struct Frame {
        Rect rect;
        Vec2 offset;
        Vec2 scale{1, 1};
        Rect ToScreen() const;
    };
    // The frame of a canvas (the whole screen, or its safe area).
    static Frame CanvasFrame(const Canvas& canvas);
    // This element's frame inside its parent's frame.
    Frame Resolve(const Frame& parent) const;
    // The frame of `object`: its own UiRect's, else that of the nearest ancestor with one, else
    // its canvas's. False when there is no canvas above it.
    static bool FrameOf(const SceneObject& object, Frame& out);
};

}  // namespace eng
