/*
 * Copies the camera's facing onto an object: FaceCamera aims it along the camera's forward, reads
 * the resulting angles back and replaces the pitch as the mode asks. BeforeRender repeats this
 * with the component's own _mode.
 */
#include "Scripts/Tool/BillBoard.h"

#include "Scripts/Mgr/CameraMgr.h"
#include "engine/core/Transform.h"
#include "engine/fields/DeclareFields.h"

void BillBoard::BeforeRender() { FaceCamera(GetTransform(), _mode); }

void BillBoard::FaceCamera(eng::Transform& transform, BillBoardType mode) {
    const eng::Transform& camera = CameraMgr::I()->GetTransform();
    // LookAt takes a point, so the direction is added to the object's position.
    transform.LookAt(transform.Position() + camera.Forward(), camera.Up());
    const eng::Vec3 e = transform.EulerAngles();
    switch (mode) {
        case BillBoardType::VerticalBill: transform.SetEulerAngles({0, e.y, e.z}); break;
        case BillBoardType::Horizontal: transform.SetEulerAngles({90, e.y, e.z}); break;
        case BillBoardType::LookAt: break;
    }
}

void BillBoard::DeclareFields(eng::FieldList<BillBoard>& f) {
    f.Add("_mode", &BillBoard::_mode);
}
