/*
 * Exposes the four effect references as scene settings, each marked as a template for cloning.
 */
#include "Scripts/Mgr/EffectMgr.h"
#include "engine/fields/DeclareFields.h"

void EffectMgr::DeclareFields(eng::FieldList<EffectMgr>& f) {
    f.Add("arrow_1", &EffectMgr::arrow_1).Template();
    f.Add("sword_1", &EffectMgr::sword_1).Template();
    f.Add("arrow_1_hit", &EffectMgr::arrow_1_hit).Template();
    f.Add("sword_1_hit", &EffectMgr::sword_1_hit).Template();
}
