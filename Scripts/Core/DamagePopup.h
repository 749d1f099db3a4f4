#pragma once
// One floating combat text item: sets its text, plays one of four short animations and gives
// itself back to its pool when the animation ends.
#include <string>

#include "Scripts/Enum.h"
#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Vec.h"
#include "engine/tween/Ease.h"

namespace eng {
template <class T>
class FieldList;
}

namespace eng {
class Label;
class Transform;
class Tween;
}  // namespace eng

class DamagePopup : public eng::Behaviour<DamagePopup> {
public:
    // The scene settings (see engine/fields/DeclareFields.h).
    static void DeclareFields(eng::FieldList<DamagePopup>& f);
    eng::Ref<eng::Label> text;                           // the label that shows the text
    DamageTextType damageTextType = DamageTextType::英雄;  // the template's kind; finds the way back
    eng::Color color = eng::Color::White();              // restored at every show

    // The damage-number animation (0.75 s).
    void PlayAnimation(const std::string& damage);
    // The follow entry: picks one of the three follow animations by the item's kind.
    void PlayFollowAnimation(const std::string& info, eng::Transform& target);
    void FollowAnimation(eng::Transform& target);   // 0.75 s, follows from 0.5 s
    void LevelUpAnimation(eng::Transform& target);  // 1.0 s, follows from 0.5 s
    void ExpAnimation(eng::Transform& target);      // 0.75 s, half scale growing, follows at once

    // The editor changed a field: the label's colour becomes the colour restored at each show.
    void ValueEdited() override;

private:
    // One follow tween: the offset from (0, 0, 0) to `endOffset` over `duration` seconds; each
    // step places the item at the followed object plus the offset (it stays put once that
    // object is gone).
    eng::Tween& CreateFollowAnimation(eng::Transform& target, eng::Vec3 endOffset, float duration,
                                      eng::Ease ease = eng::Ease::OutQuad);
    // The sequence's end: back to the pool of the item's own kind.
    void ReturnToPool();

    eng::Ref<eng::Transform> followTarget_;  // the followed object of the running animation
    eng::Vec3 followOffset_;                 // its current offset
};
