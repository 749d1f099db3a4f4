#pragma once
// A screen-space canvas: the root of a user interface. Its children are laid out in canvas
// units against the reference resolution (1920x1080, landscape) and scaled to the screen, so
// the same layout fits phones and tablets of any size.
#include "engine/core/Component.h"
#include "engine/math/Rect.h"

namespace eng {

template <class T>
class FieldList;

class Canvas : public Behaviour<Canvas> {
public:
    // The scene settings (see engine/fields/DeclareFields.h).
    static void DeclareFields(FieldList<Canvas>& f);
    Vec2 referenceResolution{1920, 1080};
    // 0 scales by the width ratio, 1 by the height ratio, values between blend the two
    // logarithmically (0.5 keeps the area ratio fair on screens of another shape).
    float matchWidthOrHeight = 0;
    // Canvases with a higher order are drawn, and hit, on top of those with a lower one.
    int sortOrder = 0;
    // Lays the children out inside the screen's safe area (clear of a phone's notch, rounded
    // corners and home bar) rather than over the whole screen.
    bool fitSafeArea = false;

    // The screen's unsafe margins in pixels, as the platform reports them (a phone's browser);
    // none until it does. Negative margins count as none; margins that would leave no room
    // are ignored.
    struct Insets {
        float left = 0, top = 0, right = 0, bottom = 0;
    };
    static void SetSafeInsets(Insets pixels);
    static Insets SafeInsets();

    // Screen pixels per canvas unit, from the screen size (Camera::ScreenSize) and the reference
    // resolution.
    float ScaleFactor() const;
    // The canvas's own extent in canvas units: the screen size divided by the scale factor.
    Vec2 Size() const;
    // The whole screen, in pixels.
    Rect ScreenRect() const;
    // Where the children are laid out, in canvas units: the whole canvas, or with fitSafeArea
    // the part of it inside the safe margins.
    Rect LayoutRect() const;

    // The canvas that lays out `object`: the nearest one on it or above it, or null.
    static Canvas* Of(const SceneObject& object);
};

}  // namespace eng
