#include "Scripts/Tool/BillBoardEntity.h"

void BillBoardEntity::FirstFrame() { BillBoard::FaceCamera(GetTransform(), _mode); }
