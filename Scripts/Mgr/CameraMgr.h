#pragma once
// The camera's manager: trails a target smoothly after every frame, fades layer-6 sprites that
// enter its trigger volume, and is the orientation billboards copy.
#include "Scripts/Tool/Singleton.h"
#include "engine/math/Vec.h"

namespace eng {
template <class T>
class FieldList;
}

namespace eng {
class Camera;
class Transform;
class Collider;
}  // namespace eng

class CameraMgr : public Singleton<CameraMgr> {
public:
    // The scene settings (see engine/fields/DeclareFields.h).
    static void DeclareFields(eng::FieldList<CameraMgr>& f);
    // Target Follow
    eng::Ref<eng::Transform> target;  // may be empty
    eng::Vec3 offset;                 // added to the target's position
    eng::Ref<eng::Camera> mainCamera; // for reference only
    // Dampening
    float damp = 2;                   // per second

    void AfterStep() override;
    void TriggerEnter(eng::Collider& other) override;
    void TriggerExit(eng::Collider& other) override;
};
