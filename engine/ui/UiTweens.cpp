#include "engine/ui/UiTweens.h"

#include "engine/tween/Tweens.h"
#include "engine/ui/GroupAlpha.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

namespace eng {

// The facility calls getter and setter only while the target lives, so plain references do.

Tween& UiTweens::Fade(GroupAlpha& group, float to, float duration) {
    return Tweens::Float(
        group, [&group] { return group.Alpha(); }, [&group](float a) { group.SetAlpha(a); }, to, duration);
}

Tween& UiTweens::Fade(Label& label, float to, float duration) {
    return Tweens::Float(
        label, [&label] { return label.Alpha(); }, [&label](float a) { label.SetAlpha(a); }, to, duration);
}

Tween& UiTweens::Fade(Image& image, float to, float duration) {
    return Tweens::Float(
        image, [&image] { return image.color.a; }, [&image](float a) { image.color.a = a; }, to, duration);
}

}  // namespace eng
