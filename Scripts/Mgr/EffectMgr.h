#pragma once
// Holds the four effect templates. Nothing reads them: combatants and projectiles carry
// their own template references.
#include "Scripts/Tool/Singleton.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace eng {
template <class T>
class FieldList;
}

class EffectMgr : public Singleton<EffectMgr> {
public:
    // The scene settings (see engine/fields/DeclareFields.h).
    static void DeclareFields(eng::FieldList<EffectMgr>& f);
    eng::Ref<eng::SceneObject> arrow_1;      // arrow projectile template
    eng::Ref<eng::SceneObject> sword_1;      // strike projectile template
    eng::Ref<eng::SceneObject> arrow_1_hit;  // arrow hit-effect template
    eng::Ref<eng::SceneObject> sword_1_hit;  // strike hit-effect template
};
