/*
 * Works out what an image shows: its clamped fill, its rectangle and its colour after group alpha.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/fields/DeclareFields.h"
#include "engine/ui/GroupAlpha.h"
#include "engine/ui/UiRect.h"

namespace eng {

// NaN is tested first because clamp would pass it through.
float Image::DrawnFill() const { return std::isnan(fillAmount) ? 0.0f : std::clamp(fillAmount, 0.0f, 1.0f); }

Rect Image::FilledScreenRect() const {
    UiRect::Frame f;
    if (!HasOwner() || !UiRect::FrameOf(Owner(), f)) return {};
    // The cut is made before conversion to the screen: a width of 200 at fill 0.25 becomes 50.
    f.rect.width *= DrawnFill();
    return f.ToScreen();
}

bool Image::Visible() const { return ActiveAndEnabled() && DrawnFill() > 0 && DrawColor().a > 0; }

Color Image::DrawColor() const {
    Color c = color;
    // Only the copy is faded; the stored colour stays as set.
    if (HasOwner()) c.a *= GroupAlpha::EffectiveAlpha(Owner());
    return c;
}

void Image::DeclareFields(FieldList<Image>& f) {
    f.Add("color", &Image::color);
    f.Add("sprite", &Image::sprite);
    f.Add("fillAmount", &Image::fillAmount).Range(0, 1);
    f.Add("raycastTarget", &Image::raycastTarget);
}

}  // namespace eng
