/*
 * Exposes the manager's shared material as a scene setting.
 */
#include "Scripts/Mgr/BarrierMgr.h"
#include "engine/fields/DeclareFields.h"

void BarrierMgr::DeclareFields(eng::FieldList<BarrierMgr>& f) {
    f.Add("material", &BarrierMgr::material);
}
