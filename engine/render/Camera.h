#pragma once
// A camera: looks along its object's forward (+z) axis with its up axis up. Orthographic by
// default. Screen positions are pixels with the origin at the bottom-left corner of the screen.
#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Ray.h"
#include "engine/math/Vec.h"

namespace eng {

template <class T>
class FieldList;

class Camera : public Behaviour<Camera> {
public:
    // The scene settings (see engine/fields/DeclareFields.h).
    static void DeclareFields(FieldList<Camera>& f);
    static constexpr const char* kMainName = "Main Camera";

    bool orthographic = true;
    float orthographicSize = 5;   // half the view height in world units
    float fieldOfView = 60;       // vertical, degrees (perspective only)
    float nearClipPlane = 0.3f;   // world units along the forward axis
    float farClipPlane = 1000;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1};
    int depth = 0;                // cameras with a higher depth draw later

    // The scene's main camera: the first active, enabled camera on an object named
    // "Main Camera", else the first active, enabled camera; null when there is none.
    static Camera* Main();

    // The screen (window or canvas) size in pixels, shared by every camera of the current
    // engine; the platform sets it when the window changes. 1920 x 1080 until then.
    static void SetScreenSize(Vec2 pixels);
    static Vec2 ScreenSize();
    // Width over height of the screen.
    static float Aspect();

    // World point to screen pixels; z is the distance in front of the camera along its
    // forward axis (negative behind it).
    Vec3 WorldToScreen(Vec3 world) const;
    // Screen pixels (x, y) and a distance z in front of the camera to a world point.
    Vec3 ScreenToWorld(Vec3 screen) const;
    // The ray from the near plane through a screen point: parallel to the forward axis for
    // an orthographic camera, from the camera's position outwards for a perspective one.
    Ray ScreenToWorldRay(Vec2 screen) const;

    // Half the view's width and height in world units at a distance in front of the camera.
    Vec2 HalfViewSize(float distance) const;
};

}  // namespace eng
