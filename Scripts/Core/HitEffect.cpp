/*
 * Places the effect's object and hands it to the scene for delayed destruction, so it needs no
 * per-frame step.
 */
#include "Scripts/Core/HitEffect.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/fields/DeclareFields.h"

void HitEffect::SetData(eng::Vec3 point) {
    GetTransform().SetPosition(point);
    Owner().GetScene()->Destroy(Owner(), duration);
}

void HitEffect::DeclareFields(eng::FieldList<HitEffect>& f) {
    f.Add("duration", &HitEffect::duration).Range(0, 60);
}
