#pragma once
// A smoothed frame rate in the top-left corner of the screen, when switched on.
#include "engine/core/Component.h"

namespace eng {
template <class T>
class FieldList;
}

class FPS : public eng::Behaviour<FPS> {
public:
    // The scene settings (see engine/fields/DeclareFields.h).
    static void DeclareFields(eng::FieldList<FPS>& f);
    bool isShowFPS = false;  // switches both the measuring and the display

    void Step() override;
    void DrawImmediate() override;

private:
    float deltaTime = 0;  // smoothed frame duration, real seconds
};
