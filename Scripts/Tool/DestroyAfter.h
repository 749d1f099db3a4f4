#pragma once
// Removes its scene object `time` seconds (game time) after the object's first frame.
#include "engine/core/Component.h"

class DestroyAfter : public eng::Behaviour<DestroyAfter> {
public:
    float time = 1.0f;  // seconds

    void FirstFrame() override;
};
