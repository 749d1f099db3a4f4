#include "Scripts/Core/HitEffect.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

void HitEffect::SetData(eng::Vec3 point) {
    GetTransform().SetPosition(point);
    Owner().GetScene()->Destroy(Owner(), duration);
}
