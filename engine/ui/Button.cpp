#include "engine/ui/Button.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/GroupAlpha.h"
#include "engine/ui/UiPointer.h"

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

}  // namespace eng
