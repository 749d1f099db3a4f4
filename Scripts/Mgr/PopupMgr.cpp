/*
 * Turns a message into an on-screen popup by cloning the template and starting its animation. A
 * current scene and a set template are needed, since both are dereferenced unchecked.
 */
#include "Scripts/Mgr/PopupMgr.h"

#include "Scripts/Core/GameEvents.h"
#include "Scripts/Core/PopupMessageUI.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/fields/DeclareFields.h"

void PopupMgr::ShowPopup(const std::string& message) {
    eng::SceneObject& clone = eng::Scene::Current()->Clone(*popupPrefab, &GetTransform());
    auto* ui = clone.GetComponent<PopupMessageUI>();
    if (!ui) {
        // A broken template: say so rather than crash; the clone stays, as a half-made message.
        eng::Log::Error("The popup template carries no PopupMessageUI");
        return;
    }
    ui->PlayAnimation(message);
    // Reached only when the message was handed to a PopupMessageUI, so a broken template raises no
    // notice.
    if (auto& notice = GameEvents::Current().popupShown) notice(message);
}

void PopupMgr::DeclareFields(eng::FieldList<PopupMgr>& f) {
    f.Add("popupPrefab", &PopupMgr::popupPrefab).Template();
}
