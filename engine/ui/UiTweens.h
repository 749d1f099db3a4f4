#pragma once
// Alpha fades of the user interface, on the tweening facility. Each returns the new tween for
// chaining (SetEase, SetDelay, OnDone...); its target is the faded component, so
// Tweens::KillTarget(component) stops it, and it stops silently when the component goes.
// Like every tween, a fade runs on scaled game time unless told SetRealTime().
#include "engine/tween/Tween.h"

namespace eng {

class GroupAlpha;
class Image;
class Label;

class UiTweens {
public:
    UiTweens() = delete;

    // The group's alpha (its whole subtree) from its current value to `to` over `duration` s.
    static Tween& Fade(GroupAlpha& group, float to, float duration);
    // The label's alpha (the alpha of its colour, which tagged runs follow too).
    static Tween& Fade(Label& label, float to, float duration);
    // The alpha of the image's colour.
    static Tween& Fade(Image& image, float to, float duration);
};

}  // namespace eng
