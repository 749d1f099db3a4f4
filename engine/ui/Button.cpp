/*
 * Decides whether a button can take a click and runs its onClick event if so. Click holds that
 * check, and ClickObject, which looks a button up by object name, goes through it too, so a
 * scripted click obeys the same conditions as any other caller of Click.
 */
#include "engine/ui/Button.h"

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/fields/DeclareFields.h"
#include "engine/text/SafeText.h"
#include "engine/ui/GroupAlpha.h"
#include "engine/ui/UiPointer.h"

namespace eng {

bool Button::IsInteractable() const {
    // HasOwner has to come before Owner() is used for the group check.
    return interactable && HasOwner() && ActiveAndEnabled() && GroupAlpha::Interactable(Owner());
}

bool Button::Click() {
    if (!IsInteractable()) return false;
    // True means the event was invoked, whatever its listeners did.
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
    f.Add("clickOnPress", &Button::clickOnPress);
}

bool Button::ClickObject(std::string_view objectName, std::string* why) {
    // `why` is optional and is written only on failure; a successful click leaves it untouched.
    auto fail = [why](std::string text) {
        if (why) *why = std::move(text);
        return false;
    };
    Scene* scene = Scene::Current();
    SceneObject* object = scene ? scene->FindObject(objectName) : nullptr;
    if (!object) return fail("no scene object named " + Quoted(objectName) + " to click");
    Button* button = object->GetComponent<Button>();
    if (!button) return fail(Quoted(objectName) + " has no button to click");
    if (!button->Click())
        return fail("the button on " + Quoted(objectName) + " takes no clicks now (inactive or not interactable)");
    return true;
}

}  // namespace eng
