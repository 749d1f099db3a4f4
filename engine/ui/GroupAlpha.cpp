#include "engine/ui/GroupAlpha.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/fields/DeclareFields.h"

namespace eng {

namespace {

// Calls f(group) for every enabled group on `object` and above it, nearest first, until f
// returns false. Walks the components by index: the renderer asks this for every element every
// frame, and a component list would allocate.
template <class F>
void ForEachGroup(const SceneObject& object, F&& f) {
    for (const Transform* t = &object.GetTransform(); t; t = t->Parent()) {
        const SceneObject& o = t->Owner();
        for (size_t i = 0; i < o.ComponentCount(); ++i) {
            auto* g = o.ComponentAt<const GroupAlpha>(i);
            if (g && g->Enabled() && !f(*g)) return;
        }
    }
}

}  // namespace

void GroupAlpha::SetAlpha(float a) {
    const float clamped = std::isnan(a) ? 0.0f : std::clamp(a, 0.0f, 1.0f);
    if (clamped == alpha_) return;
    alpha_ = clamped;
    if (HasOwner()) Owner().InvalidateInheritedAlpha();
}

float GroupAlpha::EffectiveAlpha(const SceneObject& object) { return object.InheritedAlpha(); }

bool GroupAlpha::Interactable(const SceneObject& object) {
    bool yes = true;
    ForEachGroup(object, [&](const GroupAlpha& g) { return yes = g.interactable; });
    return yes;
}

bool GroupAlpha::BlocksRaycasts(const SceneObject& object) {
    bool yes = true;
    ForEachGroup(object, [&](const GroupAlpha& g) { return yes = g.blocksRaycasts; });
    return yes;
}

void GroupAlpha::DeclareFields(FieldList<GroupAlpha>& f) {
    f.Add("alpha", &GroupAlpha::Alpha, &GroupAlpha::SetAlpha).Range(0, 1);
    f.Add("interactable", &GroupAlpha::interactable);
    f.Add("blocksRaycasts", &GroupAlpha::blocksRaycasts);
}

}  // namespace eng
