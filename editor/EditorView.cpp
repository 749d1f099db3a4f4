/*
 * Gives the editor a camera of its own, apart from the scene's cameras, and answers what lies
 * under a pixel. FrameScene sets its starting view, and Pan, Zoom and FrameBox then move or resize
 * it. Pixels become rays through that camera, which Pick tests against the boxes of renderers and
 * colliders after trying the interface in screen space. DrawnBounds gathers the box of a whole
 * object tree.
 */
#include "editor/EditorView.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiRect.h"

namespace editor {

namespace {

constexpr float kZoomPerStep = 1.15f;
constexpr float kSmallestOrthoSize = 0.05f;

}  // namespace

// Narrows the stretch of the ray that lies between the box's two planes on each axis; a hit needs
// a stretch common to all three. From z = -10 along (0, 0, 1), a box from z = -1 to 1 around the
// axis gives 9 to 11, so the result is 9. The result counts in lengths of the direction vector.
std::optional<float> RayHitsBox(const eng::Ray& ray, const eng::Bounds& box) {
    const eng::Vec3 lo = box.Min(), hi = box.Max();
    const float o[3] = {ray.origin.x, ray.origin.y, ray.origin.z};
    const float d[3] = {ray.direction.x, ray.direction.y, ray.direction.z};
    const float mn[3] = {lo.x, lo.y, lo.z}, mx[3] = {hi.x, hi.y, hi.z};
    float enter = -std::numeric_limits<float>::infinity(), leave = std::numeric_limits<float>::infinity();
    for (int a = 0; a < 3; ++a) {
        // A ray parallel to these planes never crosses them, and dividing by its near-zero part
        // would be meaningless; it only has to start between them.
        if (std::abs(d[a]) < 1e-9f) {
            if (o[a] < mn[a] || o[a] > mx[a]) return std::nullopt;
            continue;
        }
        float t0 = (mn[a] - o[a]) / d[a], t1 = (mx[a] - o[a]) / d[a];
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
        if (enter > leave) return std::nullopt;
    }
    // The whole box lies behind the origin. An origin inside the box has a negative entry,
    // returned as 0.
    if (leave < 0) return std::nullopt;
    return std::max(enter, 0.0f);
}

// The object is held here and not by a scene, so the view outlasts the engines that loads replace.
// camera_ points into it and lives as long as it does.
EditorView::EditorView() : object_(std::make_unique<eng::SceneObject>("Editor View")) {
    camera_ = &object_->AddComponent<eng::Camera>();
}

EditorView::~EditorView() = default;

// Takes the first camera on an object with the main name, else the first camera found, else
// default settings at z = -10. Inactive objects count too. The values are copied, so moving the
// view does not change the scene's camera.
void EditorView::FrameScene(const eng::Scene& scene) {
    eng::Transform& t = object_->GetTransform();
    const eng::Camera* main = nullptr;
    for (size_t i = 0; i < scene.ObjectCount() && !main; ++i)
        if (eng::SceneObject* o = scene.ObjectAt(i))
            if (auto* c = o->GetComponent<eng::Camera>(); c && (o->Name() == eng::Camera::kMainName)) main = c;
    for (size_t i = 0; i < scene.ObjectCount() && !main; ++i)
        if (eng::SceneObject* o = scene.ObjectAt(i)) main = o->GetComponent<eng::Camera>();
    if (!main) {
        const eng::Camera defaults;
        camera_->orthographic = defaults.orthographic;
        camera_->orthographicSize = defaults.orthographicSize;
        camera_->backgroundColor = defaults.backgroundColor;
        t.SetPosition({0, 0, -10});
        t.SetRotation(eng::Quat());
        return;
    }
    camera_->orthographic = main->orthographic;
    camera_->orthographicSize = main->orthographicSize;
    camera_->fieldOfView = main->fieldOfView;
    camera_->nearClipPlane = main->nearClipPlane;
    camera_->farClipPlane = main->farClipPlane;
    camera_->backgroundColor = main->backgroundColor;
    t.SetPosition(main->GetTransform().Position());
    t.SetRotation(main->GetTransform().Rotation());
}

void EditorView::Pan(eng::Vec2 pixels) {
    eng::Transform& t = object_->GetTransform();
    // World units per pixel at the distance the view looks at (its far side for a perspective
    // view would be too fast; ten units ahead reads well for scenes of this size).
    const float distance = camera_->orthographic ? 1.0f : 10.0f;
    // The full view height over the screen height: a half height of 5 on 500 pixels gives 0.02
    // units per pixel. The view moves against the drag.
    const float perPixel = 2 * camera_->HalfViewSize(distance).y / eng::Camera::ScreenSize().y;
    t.SetPosition(t.Position() - t.Right() * (pixels.x * perPixel) - t.Up() * (pixels.y * perPixel));
}

void EditorView::Zoom(float steps, eng::Vec2 pixel) {
    eng::Transform& t = object_->GetTransform();
    // Positive steps zoom in: one step gives about 0.87, one step back 1.15.
    const float factor = std::pow(kZoomPerStep, -steps);
    if (camera_->orthographic) {
        const eng::Vec3 before = camera_->ScreenToWorld({pixel.x, pixel.y, 0});
        camera_->orthographicSize = std::max(kSmallestOrthoSize, camera_->orthographicSize * factor);
        const eng::Vec3 after = camera_->ScreenToWorld({pixel.x, pixel.y, 0});
        // Shifts the view by how far the point under the pixel slid, which keeps that point in
        // place. It is measured after the size limit, so zooming in at the smallest size moves
        // nothing.
        t.SetPosition(t.Position() + (before - after));
    } else {
        const eng::Ray ray = RayAt(pixel);
        // There is no size to change here, so the view travels along the pixel's ray: about 1.3
        // units forward for one step in, 1.5 back for one step out.
        t.SetPosition(t.Position() + ray.direction.Normalized() * (10.0f * (1 - factor)));
    }
}

eng::Ray EditorView::RayAt(eng::Vec2 pixel) const { return camera_->ScreenToWorldRay(pixel); }

eng::Vec3 EditorView::ToPixel(eng::Vec3 world) const { return camera_->WorldToScreen(world); }

eng::Vec3 EditorView::OnPlaneFacingView(eng::Vec2 pixel, eng::Vec3 point) const {
    const eng::Ray ray = RayAt(pixel);
    const eng::Vec3 n = object_->GetTransform().Forward();
    const float along = ray.direction.Dot(n);
    // A ray running along the plane never meets it, so the given point is returned unchanged.
    if (std::abs(along) < 1e-9f) return point;
    // Dividing by the ray's share along the view's axis lengthens slanted rays enough to reach the
    // plane.
    const float t = (point - ray.origin).Dot(n) / along;
    return ray.origin + ray.direction * t;
}

void EditorView::FrameBox(const eng::Bounds& box) {
    eng::Transform& t = object_->GetTransform();
    const eng::Vec3 forward = t.Forward();
    // The minimum keeps a box without size from zooming the view in to nothing.
    const float radius = std::max(box.extents.Length(), 0.25f);
    if (camera_->orthographic) {
        // Keep the distance along the view's axis; slide across to the middle.
        const float depth = (box.center - t.Position()).Dot(forward);
        t.SetPosition(box.center - forward * depth);
        const eng::Vec2 screen = eng::Camera::ScreenSize();
        const float aspect = screen.y > 0 ? screen.x / screen.y : 1;
        // On a screen taller than wide, the width is the tighter side: radius 2 at aspect 0.5
        // gives 2.5 / 0.5 = 5, while a wide screen gives 2.5.
        camera_->orthographicSize = std::max(kSmallestOrthoSize, radius * 1.25f / std::min(1.0f, aspect));
    } else {
        const float halfAngle = camera_->fieldOfView * 0.5f * 3.14159265f / 180;
        // Backs off until the radius plus a quarter fits the half angle: radius 2 at a 60 degree
        // field gives 2.5 / 0.577, about 4.3 units. The floor on the tangent limits the distance
        // to 25 radii.
        t.SetPosition(box.center - forward * (radius * 1.25f / std::max(0.05f, std::tan(halfAngle))));
    }
}

namespace {

// The interface element under a screen pixel, or null: a button before anything else, then the
// element drawn last (later in the hierarchy's order).
eng::SceneObject* PickInterface(const eng::Scene& scene, eng::Vec2 pixel) {
    eng::SceneObject* top = nullptr;
    eng::SceneObject* button = nullptr;
    for (size_t i = 0; i < scene.ObjectCount(); ++i) {
        eng::SceneObject* o = scene.ObjectAt(i);
        if (!o || !o->ActiveInHierarchy()) continue;
        const eng::UiRect* rect = o->GetComponent<eng::UiRect>();
        if (!rect || !rect->OnCanvas()) continue;
        const bool drawn = o->GetComponent<eng::Image>() || o->GetComponent<eng::Label>();
        const bool clickable = o->GetComponent<eng::Button>() != nullptr;
        // A rectangle with no image, label or button is passed over, so it cannot block what lies
        // behind it.
        if (!(drawn || clickable) || !rect->ScreenRect().Contains(pixel)) continue;
        // Kept apart from top, so a label drawn over its button still picks the button.
        if (clickable) button = o;
        top = o;
    }
    return button ? button : top;
}

}  // namespace

std::optional<eng::Bounds> DrawnBounds(const eng::SceneObject& object) {
    std::optional<eng::Bounds> box;
    // An explicit stack: a deep file cannot run the walk out of stack.
    std::vector<const eng::SceneObject*> stack{&object};
    while (!stack.empty()) {
        const eng::SceneObject& o = *stack.back();
        stack.pop_back();
        // Skips the children as well, since they are pushed only further down.
        if (!o.ActiveInHierarchy()) continue;
        for (eng::Renderer* r : o.GetComponents<eng::Renderer>()) {
            if (!r->Visible()) continue;
            const eng::Bounds b = r->Bounds();
            if (!box) {
                // The first box starts the union; growing a default box would count that box in
                // too.
                box = b;
            } else {
                box->Encapsulate(b.Min());
                box->Encapsulate(b.Max());
            }
        }
        const eng::Transform& t = o.GetTransform();
        for (size_t i = 0; i < t.ChildCount(); ++i) stack.push_back(&t.Child(i)->Owner());
    }
    return box;
}

eng::SceneObject* EditorView::Pick(const eng::Scene& scene, eng::Vec2 pixel) const {
    if (eng::SceneObject* ui = PickInterface(scene, pixel)) return ui;
    const eng::Ray ray = RayAt(pixel);
    eng::SceneObject* best = nullptr;
    // Higher wins: drawn at all, sorting layer, order in layer, then nearer.
    std::tuple<int, int, int, float> bestKey{};
    for (size_t i = 0; i < scene.ObjectCount(); ++i) {
        eng::SceneObject* o = scene.ObjectAt(i);
        if (!o || !o->ActiveInHierarchy()) continue;
        for (size_t k = 1; k < o->ComponentCount(); ++k) {
            eng::Component* c = o->ComponentAt(k);
            if (!c || !c->Enabled()) continue;
            std::optional<float> hit;
            std::tuple<int, int, int, float> key{};
            if (auto* r = dynamic_cast<eng::Renderer*>(c)) {
                if (!r->Visible()) continue;
                hit = RayHitsBox(ray, r->Bounds());
                // Keys compare from left to right, and the distance is negated so that nearer is
                // greater. Sorting layer 1 at distance 20 therefore beats layer 0 at distance 5.
                if (hit) key = {1, r->SortingLayerIndex(), r->sortingOrder, -*hit};
            } else if (auto* box = dynamic_cast<eng::Collider*>(c)) {
                hit = RayHitsBox(ray, box->Bounds());
                // The leading 0 puts colliders below anything drawn, yet an object with nothing
                // visible can still be picked by its shape.
                if (hit) key = {0, 0, 0, -*hit};
            } else if (auto* flat = dynamic_cast<eng::Collider2D*>(c)) {
                hit = RayHitsBox(ray, flat->Bounds());
                if (hit) key = {0, 0, 0, -*hit};
            }
            // The first hit needs the test on best: a collider's key such as (0, 0, 0, -5) is
            // below the zero starting key. On equal keys the earlier object stays.
            if (hit && (!best || key > bestKey)) {
                best = o;
                bestKey = key;
            }
        }
    }
    return best;
}

}  // namespace editor
