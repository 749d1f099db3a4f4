#include "Scripts/Tool/DestroyAfter.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

void DestroyAfter::FirstFrame() { Owner().GetScene()->Destroy(Owner(), time); }
