#pragma once
// Turns its object to face the way the camera faces once, before its first frame, and keeps
// that orientation whatever the camera does later.
#include "Scripts/Tool/BillBoard.h"

class BillBoardEntity : public eng::Behaviour<BillBoardEntity> {
public:
    BillBoardType _mode = BillBoardType::LookAt;

    void FirstFrame() override;
};
