#include "engine/ui/Button.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/GroupAlpha.h"
#include "engine/ui/UiPointer.h"
#include "engine/scene/DeclareFields.h"

namespace eng {

bool Button::IsInteractable() const {
    return interactable && HasOwner() && ActiveAndEnabled() && GroupAlpha::Interactable(Owner());
}

bool Button::Click() {
    if (!IsInteractable()) return false;
    onClick.Invoke();
    return true;
}

void Button::Wake() {
    // Pointer clicks need the pointer service; a scene with buttons always has one.
    if (Engine::Exists()) Engine::Current().Get<UiPointer>();
}

void Button::DeclareFields(FieldList<Button>& f) {
    f.Add("interactable", &Button::interactable);
    f.Add("raycastTarget", &Button::raycastTarget);
}

}  // namespace eng
