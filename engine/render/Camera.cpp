/*
 * Converts between world points and screen pixels, and finds the scene's main camera. The screen
 * size is one value per engine, which SetScreenSize writes and the conversions read. HalfViewSize
 * turns it and the lens settings into the view's half extents at a distance; WorldToScreen divides
 * by these and ScreenToWorld multiplies by them, so the two undo each other at the same z.
 */
#include "engine/render/Camera.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/fields/DeclareFields.h"

namespace eng {

namespace {
// One engine's screen.
struct ScreenState : EngineService {
    Vec2 size{1920, 1080};
};
Vec2& Screen() { return OwnedState<ScreenState>().size; }
}  // namespace

Camera* Camera::Main() {
    Scene* scene = Scene::Current();
    if (!scene) return nullptr;
    Camera* first = nullptr;
    for (size_t i = 0; i < scene->ObjectCount(); ++i) {
        SceneObject* o = scene->ObjectAt(i);
        if (!o || !o->ActiveInHierarchy()) continue;
        Camera* c = o->GetComponent<Camera>();
        if (!c || !c->Enabled()) continue;
        if (o->Name() == kMainName) return c;
        if (!first) first = c;
    }
    return first;
}

void Camera::SetScreenSize(Vec2 pixels) {
    // A size with a zero side is ignored, which keeps Aspect from dividing by zero.
    if (pixels.x > 0 && pixels.y > 0) Screen() = pixels;
}

Vec2 Camera::ScreenSize() { return Screen(); }

float Camera::Aspect() {
    const Vec2 s = Screen();
    return s.x / s.y;
}

Vec2 Camera::HalfViewSize(float distance) const {
    // An orthographic view ignores the distance. In perspective, 60 degrees at distance 10 gives
    // 10 * tan(30) = 5.77 high and, at 1920 x 1080, 10.26 wide.
    float halfH = orthographic ? orthographicSize : distance * std::tan(fieldOfView * 0.5f * kDegToRad);
    return {halfH * Aspect(), halfH};
}

Vec3 Camera::WorldToScreen(Vec3 world) const {
    const Transform& t = GetTransform();
    Vec3 v = t.Rotation().Inverse() * (world - t.Position());
    Vec2 half = HalfViewSize(v.z);
    // A point in the camera's own plane has no perspective projection; put it at the centre.
    float nx = half.x != 0 ? v.x / half.x : 0;
    float ny = half.y != 0 ? v.y / half.y : 0;
    const Vec2 screen = Screen();
    return {(nx * 0.5f + 0.5f) * screen.x, (ny * 0.5f + 0.5f) * screen.y, v.z};
}

Vec3 Camera::ScreenToWorld(Vec3 screen) const {
    const Transform& t = GetTransform();
    Vec2 half = HalfViewSize(screen.z);
    const Vec2 size = Screen();
    float nx = screen.x / size.x * 2 - 1;
    float ny = screen.y / size.y * 2 - 1;
    return t.Position() + t.Rotation() * Vec3{nx * half.x, ny * half.y, screen.z};
}

Ray Camera::ScreenToWorldRay(Vec2 screen) const {
    const Transform& t = GetTransform();
    Vec3 origin = ScreenToWorld({screen.x, screen.y, nearClipPlane});
    // In perspective the near plane must lie off the camera's position, or this difference has no
    // length to give a direction.
    Vec3 dir = orthographic ? t.Forward() : (origin - t.Position()).Normalized();
    return {origin, dir};
}

void Camera::DeclareFields(FieldList<Camera>& f) {
    f.Add("orthographic", &Camera::orthographic);
    f.Add("orthographicSize", &Camera::orthographicSize).Range(0.01, 1000);
    f.Add("fieldOfView", &Camera::fieldOfView).Range(1, 179);
    f.Add("nearClipPlane", &Camera::nearClipPlane);
    f.Add("farClipPlane", &Camera::farClipPlane);
    f.Add("backgroundColor", &Camera::backgroundColor);
    f.Add("depth", &Camera::depth);
}

}  // namespace eng
