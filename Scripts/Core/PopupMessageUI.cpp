#include "Scripts/Core/PopupMessageUI.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/fields/DeclareFields.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/GroupAlpha.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiTweens.h"

namespace {
constexpr float kHoldSeconds = 0.5f;  // fully visible
constexpr float kFadeSeconds = 0.5f;
}  // namespace

void PopupMessageUI::PlayAnimation(const std::string& message) {
    canvasGroup->SetAlpha(1);
    text->SetText(message);
    // Game time: a pause holds the message where it is. The object goes once the fade ends.
    eng::UiTweens::Fade(*canvasGroup, 0, kFadeSeconds).SetDelay(kHoldSeconds).OnDone(*this, [this] {
        Owner().GetScene()->Destroy(Owner());
    });
}

void PopupMessageUI::DeclareFields(eng::FieldList<PopupMessageUI>& f) {
    f.Add("type", &PopupMessageUI::type);
    f.Add("canvasGroup", &PopupMessageUI::canvasGroup);
    f.Add("text", &PopupMessageUI::text);
}
