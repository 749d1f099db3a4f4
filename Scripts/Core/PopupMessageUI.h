#pragma once
// One message on the user interface: visible for half a second, then fading out; it removes
// its own object when the fade ends.
#include <string>

#include "Scripts/Core/PopupMessagePool.h"
#include "engine/core/Component.h"

namespace eng {
template <class T>
class FieldList;
}

namespace eng {
class GroupAlpha;
class Label;
}  // namespace eng

class PopupMessageUI : public eng::Behaviour<PopupMessageUI> {
public:
    // The scene settings (see engine/fields/DeclareFields.h).
    static void DeclareFields(eng::FieldList<PopupMessageUI>& f);
    PopupType type = PopupType::text;     // the kind this template is for
    eng::Ref<eng::GroupAlpha> canvasGroup;  // fades the whole message
    eng::Ref<eng::Label> text;              // shows the message

    // Shows `message` and runs the show-and-fade animation (1.0 s), then destroys the object.
    void PlayAnimation(const std::string& message);
};
