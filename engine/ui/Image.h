#pragma once
// A user-interface image: a coloured (optionally textured) rectangle laid out by the UiRect on
// its object. The fill amount draws only the left part of it, for bars.
#include <string>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"

namespace eng {

template <class T>
class FieldList;

class Image : public Behaviour<Image> {
public:
    // The scene settings (see engine/fields/DeclareFields.h).
    static void DeclareFields(FieldList<Image>& f);
    Color color = Color::White();
    // The sprite to draw, by name (empty: a plain rectangle of `color`).
    std::string sprite;
    // A texture the renderer resolved for `sprite` (0 until it does).
    unsigned textureId = 0;
    // Fraction of the width drawn, from the left. Stored as given, even outside 0..1 (a bar may
    // pass a negative health through); drawing clamps it, see DrawnFill.
    float fillAmount = 1;
    // Whether the pointer test sees it.
    bool raycastTarget = true;

    // fillAmount clamped to 0..1 (NaN reads 0).
    float DrawnFill() const;
    // The part of the screen rectangle that is drawn, in pixels.
    Rect FilledScreenRect() const;
    // `color` with its alpha times the group alpha above it.
    Color DrawColor() const;

    // An image draws: its object takes part in the before-render step while it shows something.
    bool IsRenderer() const override { return true; }
    // Active, enabled, something filled, and not fully transparent.
    bool Visible() const override;
};

}  // namespace eng
