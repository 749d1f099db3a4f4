#pragma once
// Says on screen that the game stands still (time scale 0) and how to go on. The match
// controller pauses and resumes; this only shows what it did, after the frame's steps, so the
// screen changes in the very frame the key was pressed.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace eng {
template <class T>
class FieldList;
class SceneObject;
}  // namespace eng

class PauseScreen : public eng::Behaviour<PauseScreen> {
public:
    // The scene settings (see engine/fields/DeclareFields.h).
    static void DeclareFields(eng::FieldList<PauseScreen>& f);
    eng::Ref<eng::SceneObject> panel;  // shown while the game is paused, hidden otherwise

    void AfterStep() override;
};
