#pragma once
// One floating combat text item: sets its text, plays one of four short animations and gives
// itself back to its pool when the animation ends.
#include <string>

#include "Scripts/Enum.h"
#include "engine/core/Component.h"
#include "engine/math/Color.h"

namespace eng {
class Label;
class Transform;
}  // namespace eng

class DamagePopup : public eng::Behaviour<DamagePopup> {
public:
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
};
