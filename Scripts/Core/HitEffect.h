#pragma once
// A placed hit effect: stands where the projectile landed and removes itself after a second.
#include "engine/core/Component.h"
#include "engine/math/Vec.h"

namespace eng {
template <class T>
class FieldList;
}

class HitEffect : public eng::Behaviour<HitEffect> {
public:
    // The scene settings (see engine/fields/DeclareFields.h).
    static void DeclareFields(eng::FieldList<HitEffect>& f);
    // Moves the effect to `point` (world) and schedules its removal `duration` seconds later.
    void SetData(eng::Vec3 point);

private:
    float duration = 1.0f;
};
