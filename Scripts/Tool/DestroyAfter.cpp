/*
 * Hands the owner to its scene's Destroy with `time` as the delay; no countdown runs here.
 */
#include "Scripts/Tool/DestroyAfter.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/fields/DeclareFields.h"

void DestroyAfter::FirstFrame() { Owner().GetScene()->Destroy(Owner(), time); }

void DestroyAfter::DeclareFields(eng::FieldList<DestroyAfter>& f) {
    f.Add("time", &DestroyAfter::time).Range(0, 3600);
}
