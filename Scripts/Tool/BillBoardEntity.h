#pragma once
// Turns its object to face the way the camera faces once, before its first frame, and keeps
// that orientation whatever the camera does later.
#include "Scripts/Tool/BillBoard.h"

namespace eng {
template <class T>
class FieldList;
}

class BillBoardEntity : public eng::Behaviour<BillBoardEntity> {
public:
    // The scene settings (see engine/fields/DeclareFields.h).
    static void DeclareFields(eng::FieldList<BillBoardEntity>& f);
    BillBoardType _mode = BillBoardType::LookAt;

    void FirstFrame() override;
};
