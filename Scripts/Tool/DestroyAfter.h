#pragma once
// Removes its scene object `time` seconds (game time) after the object's first frame.
#include "engine/core/Component.h"

namespace eng {
template <class T>
class FieldList;
}

class DestroyAfter : public eng::Behaviour<DestroyAfter> {
public:
    // The scene settings (see engine/fields/DeclareFields.h).
    static void DeclareFields(eng::FieldList<DestroyAfter>& f);
    float time = 1.0f;  // seconds

    void FirstFrame() override;
};
