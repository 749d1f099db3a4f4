#include "Scripts/Mgr/CameraMgr.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/fields/DeclareFields.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTweens.h"
#include "engine/render/SpriteRenderer.h"

namespace {

// Sprites on this layer turn translucent while inside the camera's trigger volume.
constexpr int kFadeLayer = 6;
constexpr float kInsideAlpha = 0.3f;
constexpr float kFadeSeconds = 0.2f;

void FadeOn(eng::Collider& other, float alpha) {
    eng::SceneObject& o = other.Owner();
    if (o.Layer() != kFadeLayer) return;
    // A running fade is not stopped: the newer one takes over from wherever the alpha is.
    if (auto* sprite = o.GetComponent<eng::SpriteRenderer>()) eng::RenderTweens::FadeSprite(*sprite, alpha, kFadeSeconds);
}

}  // namespace

void CameraMgr::AfterStep() {
    eng::Transform* followed = target.Get();
    if (!followed) return;
    const eng::Vec3 desired = followed->Position() + offset;
    eng::Transform& self = GetTransform();
    const eng::Vec3 current = self.Position();
    // Scaled delta: the camera holds still while the game is paused.
    const float t = std::clamp(eng::Time::DeltaTime() * damp, 0.0f, 1.0f);
    // At t = 1 the sum C + (D - C) can miss D by a rounding step; a full step lands on D.
    self.SetPosition(t >= 1 ? desired : current + (desired - current) * t);
}

void CameraMgr::TriggerEnter(eng::Collider& other) { FadeOn(other, kInsideAlpha); }

void CameraMgr::TriggerExit(eng::Collider& other) { FadeOn(other, 1.0f); }

void CameraMgr::DeclareFields(eng::FieldList<CameraMgr>& f) {
    f.Add("target", &CameraMgr::target).Heading("Target Follow").Tooltip("The object the camera follows; may be left empty");
    f.Add("offset", &CameraMgr::offset).Tooltip("Added to the target's world position: the point the camera moves towards");
    f.Add("mainCamera", &CameraMgr::mainCamera).Tooltip("The scene's camera, for reference");
    f.Add("damp", &CameraMgr::damp).Range(0, 100).Heading("Dampening").Tooltip("Follow rate per second: the share of the way covered in a frame is frame time times damp");
}
