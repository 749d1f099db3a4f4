// MyUtils: key-list and pointer queries over the current engine's input and user interface.
#include "Scripts/Tool/MyUtils.h"

#include "engine/input/Input.h"
#include "engine/ui/Gui.h"
#include "engine/ui/UiPointer.h"

namespace {

template <class Query>
bool AnyKey(std::span<const eng::KeyCode> keys, Query query) {
    for (eng::KeyCode key : keys)
        if (query(key)) return true;
    return false;
}

}  // namespace

bool MyUtils::AnyKeyUp(std::span<const eng::KeyCode> keys) { return AnyKey(keys, eng::Input::GetKeyUp); }

bool MyUtils::AnyKeyDown(std::span<const eng::KeyCode> keys) { return AnyKey(keys, eng::Input::GetKeyDown); }

bool MyUtils::AnyKeyPressed(std::span<const eng::KeyCode> keys) { return AnyKey(keys, eng::Input::GetKey); }

bool MyUtils::IsCursorOverUserInterface() {
    if (eng::UiPointer::IsPointerOverUi(eng::UiPointer::kMouse)) return true;
    const int touches = eng::Input::TouchCount();
    for (int i = 0; i < touches; ++i)
        if (eng::UiPointer::IsPointerOverUi(eng::Input::GetTouch(i).fingerId)) return true;
    // An immediate-mode control holding the pointer counts as interface too.
    return eng::Gui::ActiveControl() != 0;
}
