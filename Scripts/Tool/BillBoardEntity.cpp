/*
 * Runs BillBoard's static turn a single time, from FirstFrame, with this component's _mode.
 */
#include "Scripts/Tool/BillBoardEntity.h"
#include "engine/fields/DeclareFields.h"

void BillBoardEntity::FirstFrame() { BillBoard::FaceCamera(GetTransform(), _mode); }

void BillBoardEntity::DeclareFields(eng::FieldList<BillBoardEntity>& f) {
    f.Add("_mode", &BillBoardEntity::_mode);
}
