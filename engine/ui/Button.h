#pragma once
// An on-screen button. It is clicked by a pointer (mouse or finger) that goes down and comes
// back up inside its screen rectangle (the UiRect on its object), or, with `clickOnPress`, the
// moment the pointer goes down on it; by Click() from code, or by the headless script. Only an active, enabled, interactable button takes clicks; when
// several overlap, the topmost one (drawn last) takes it, and anything else the pointer test sees
// on top of it blocks it. See UiPointer.
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/ui/UiEvent.h"

namespace eng {

template <class T>
class FieldList;

class Button : public Behaviour<Button> {
public:
    // The scene settings (see engine/fields/DeclareFields.h).
    static void DeclareFields(FieldList<Button>& f);
    UiEvent onClick;
    bool interactable = true;
    // Whether the pointer test sees it (it usually also has an Image that is seen).
    bool raycastTarget = true;
    // Clicked when the pointer goes down on it rather than when it comes back up: for buttons of
    // a game of reactions, where the finger's contact time would be lost. A pointer that slides
    // onto the button does not click it either way.
    bool clickOnPress = false;

    // Runs onClick when the button can take a click now; returns whether it ran.
    bool Click();
    // Clicks the button on the current scene's object of that name (an input script's click);
    // returns whether it clicked, and otherwise why not.
    static bool ClickObject(std::string_view objectName, std::string* why = nullptr);
    // Active in the hierarchy, enabled, `interactable`, and no group above says otherwise.
    bool IsInteractable() const;

    void Wake() override;  // makes sure the engine's pointer handling exists
};

}  // namespace eng
