#pragma once
// The scene view's own camera: the designer pans and zooms it without touching the scene's
// cameras (which are saved with the scene). It starts where the scene's main camera looks.
// View pixels have their origin at the bottom-left corner, as the engine's screen has; the view's
// size is the engine's screen size (Camera::SetScreenSize), set by whoever draws the view.
#include <memory>
#include <optional>

#include "engine/math/Bounds.h"
#include "engine/math/Ray.h"

namespace eng {
class Camera;
class Scene;
class SceneObject;
}  // namespace eng

namespace editor {

class EditorView {
public:
    EditorView();
    ~EditorView();
    EditorView(const EditorView&) = delete;
    EditorView& operator=(const EditorView&) = delete;

    // Looks through the scene's main camera (placement, projection, background); a scene without
    // one gets an orthographic view of the origin.
    void FrameScene(const eng::Scene& scene);
    const eng::Camera& Camera() const { return *camera_; }

    // Moves the view so the world under the cursor follows a drag of `pixels`.
    void Pan(eng::Vec2 pixels);
    // Zooms by wheel steps (positive: closer), keeping the world point under `pixel` in place.
    void Zoom(float steps, eng::Vec2 pixel);

    eng::Ray RayAt(eng::Vec2 pixel) const;
    // World point to view pixels (z: distance in front of the view).
    eng::Vec3 ToPixel(eng::Vec3 world) const;
    // Where the ray through `pixel` meets the plane through `point` that faces the view.
    eng::Vec3 OnPlaneFacingView(eng::Vec2 pixel, eng::Vec3 point) const;

    // Looks at the middle of `box` from where the view stands and zooms so the box fills most
    // of the view.
    void FrameBox(const eng::Bounds& box);

    // The object drawn on top under a view pixel. The interface is drawn over the world, so an
    // interface element (an image, label or button on a canvas) whose screen rectangle holds
    // the pixel wins: a button over whatever lies on it, else the one drawn last. Then a
    // renderer's or collider's world box hit by the view's ray: renderers win over bare
    // colliders, then the later sorting layer and order, then the nearer. Null when nothing is
    // there.
    eng::SceneObject* Pick(const eng::Scene& scene, eng::Vec2 pixel) const;

private:
    std::unique_ptr<eng::SceneObject> object_;  // outside every scene: nothing steps it
    eng::Camera* camera_;
};

// The world box around everything the object's tree draws (its visible renderers), or none
// when it draws nothing.
std::optional<eng::Bounds> DrawnBounds(const eng::SceneObject& object);

// Distance along the ray to where it enters the box, or none when it misses. A box flat along
// an axis is hit from the side it faces.
std::optional<float> RayHitsBox(const eng::Ray& ray, const eng::Bounds& box);

}  // namespace editor
