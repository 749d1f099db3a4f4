#pragma once
// One alpha for a whole user-interface subtree: it multiplies the alpha of everything drawn on
// its object and all its children, and can switch their interaction and hit-testing off.
// Groups nest: alphas multiply down the chain, a disabled group has no effect.
#include "engine/core/Component.h"

namespace eng {

template <class T>
class FieldList;

class GroupAlpha : public Behaviour<GroupAlpha> {
public:
    // The scene settings (see engine/fields/DeclareFields.h).
    static void DeclareFields(FieldList<GroupAlpha>& f);
    // Whether buttons in the subtree take clicks.
    bool interactable = true;
    // Whether the subtree is seen by the pointer test (UiPointer).
    bool blocksRaycasts = true;

    // 0 transparent .. 1 opaque; values outside are clamped when set.
    float Alpha() const { return alpha_; }
    void SetAlpha(float a);

    float SubtreeAlpha() const override { return alpha_; }

    // The product of the alphas of the enabled groups on `object` and above it (1 when none);
    // cached on the objects, so asking every frame costs nothing.
    static float EffectiveAlpha(const SceneObject& object);
    // False when an enabled group on `object` or above it says no.
    static bool Interactable(const SceneObject& object);
    static bool BlocksRaycasts(const SceneObject& object);

private:
    float alpha_ = 1;
};

}  // namespace eng
