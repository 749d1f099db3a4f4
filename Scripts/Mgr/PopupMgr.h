#pragma once
// Shows a message popup from its one template (the monster's hints).
#include <string>

#include "Scripts/Tool/Singleton.h"

namespace eng {
template <class T>
class FieldList;
}

namespace eng {
class SceneObject;
}

class PopupMgr : public Singleton<PopupMgr> {
public:
    // The scene settings (see engine/fields/DeclareFields.h).
    static void DeclareFields(eng::FieldList<PopupMgr>& f);
    eng::Ref<eng::SceneObject> popupPrefab;  // template; carries a PopupMessageUI

    // Clones the template under the manager's object and plays the message on it.
    void ShowPopup(const std::string& message);
};
