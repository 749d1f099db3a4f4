/*
 * Finds the topmost element under a point and turns presses and releases into button clicks. Hit
 * collects the enabled root canvases, sorts them and walks each tree, letting a later hit
 * overwrite an earlier one; ButtonAt then climbs from that hit to a button. AfterPoll runs on the
 * input's `polled` signal and feeds PointerDown, which remembers the pressed button under its
 * pointer id, and PointerUp, which compares it with the button under the release point.
 */
#include "engine/ui/UiPointer.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GroupAlpha.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiRect.h"

namespace eng {

namespace {

// A disabled component is skipped on its own, so another enabled one on the same object can still
// make it a target.
bool IsRaycastTarget(const SceneObject& o) {
    for (size_t i = 0; i < o.ComponentCount(); ++i) {
        const Component* c = o.ComponentAt(i);
        if (!c || !c->Enabled()) continue;
        if (auto* img = o.ComponentAt<const Image>(i); img && img->raycastTarget) return true;
        if (auto* btn = o.ComponentAt<const Button>(i); btn && btn->raycastTarget) return true;
        if (auto* lbl = o.ComponentAt<const Label>(i); lbl && lbl->raycastTarget) return true;
    }
    return false;
}

// A group on this very object that stops hit-testing of its subtree.
bool BlocksHere(const SceneObject& o) {
    for (size_t i = 0; i < o.ComponentCount(); ++i) {
        auto* g = o.ComponentAt<const GroupAlpha>(i);
        if (g && g->Enabled() && !g->blocksRaycasts) return false;
    }
    return true;
}

// Depth first in drawing order; the last hit found is the topmost.
void Walk(SceneObject& o, const UiRect::Frame& parent, bool isRoot, Vec2 at, SceneObject*& best) {
    if (!BlocksHere(o)) return;
    UiRect::Frame frame = parent;
    // The root arrives with its canvas frame already worked out by Hit and is never a hit itself.
    // A nested canvas starts again from its own frame and ignores the parent's.
    const Canvas* canvas = isRoot ? nullptr : o.GetComponent<Canvas>();
    const UiRect* rect = o.GetComponent<UiRect>();
    if (canvas)
        frame = UiRect::CanvasFrame(*canvas);
    else if (rect && !isRoot)
        frame = rect->Resolve(parent);
    if (rect && !isRoot && IsRaycastTarget(o) && frame.ToScreen().Contains(at)) best = &o;

    const Transform& t = o.GetTransform();
    for (size_t i = 0; i < t.ChildCount(); ++i) {
        SceneObject& child = t.Child(i)->Owner();
        // ActiveSelf is enough here: Hit has checked the canvas object's whole ancestry, and the
        // walk enters a child only through active parents.
        if (child.ActiveSelf()) Walk(child, frame, false, at, best);
    }
}

}  // namespace

UiPointer::UiPointer(Engine& engine) : engine_(engine), polled_(engine.Get<Input>().polled.Connect([this] { AfterPoll(); })) {
    presses_.reserve(4);
    canvases_.reserve(8);
}

bool UiPointer::IsPointerOverUi(int pointerId) {
    UiPointer& self = Current();
    if (pointerId == kMouse) return Input::MousePresent() && self.Hit(Input::MousePosition());
    for (int i = 0; i < Input::TouchCount(); ++i) {
        Touch t = Input::GetTouch(i);
        if (t.fingerId == pointerId) return self.Hit(t.position) != nullptr;
    }
    return false;
}

SceneObject* UiPointer::HitTest(Vec2 screenPoint) { return Current().Hit(screenPoint); }

Button* UiPointer::ButtonAt(Vec2 screenPoint) {
    SceneObject* hit = Current().Hit(screenPoint);
    // A disabled button is passed over and the climb goes on. The canvas object's own components
    // are still examined before the climb stops there.
    for (Transform* t = hit ? &hit->GetTransform() : nullptr; t; t = t->Parent()) {
        SceneObject& o = t->Owner();
        for (size_t i = 0; i < o.ComponentCount(); ++i)
            if (auto* b = o.ComponentAt<Button>(i); b && b->Enabled()) return b;
        if (o.GetComponent<Canvas>()) break;
    }
    return nullptr;
}

SceneObject* UiPointer::Hit(Vec2 at) {
    Scene& scene = engine_.GetScene();
    canvases_.clear();
    for (size_t i = 0; i < scene.ObjectCount(); ++i) {
        SceneObject* o = scene.ObjectAt(i);
        if (!o || !o->ActiveInHierarchy()) continue;
        Canvas* c = o->GetComponent<Canvas>();
        if (!c || !c->Enabled()) continue;
        const Transform* parent = o->GetTransform().Parent();
        if (parent && Canvas::Of(parent->Owner())) continue;  // nested: walked with its root
        canvases_.push_back(c);
    }
    // Stable, so canvases with equal sortOrder keep their scene order and the later one wins:
    // orders 1, 0, 1 are walked as second, first, third.
    std::stable_sort(canvases_.begin(), canvases_.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });

    SceneObject* best = nullptr;
    for (Canvas* c : canvases_) {
        // A group above the canvas object counts as well.
        if (!GroupAlpha::BlocksRaycasts(c->Owner())) continue;
        Walk(c->Owner(), UiRect::CanvasFrame(*c), true, at, best);
    }
    return best;
}

void UiPointer::AfterPoll() {
    // The left mouse button, then every touch. A release is handled before a press of the same
    // poll, so a quick release-and-press starts a new click.
    if (Input::GetMouseButtonUp(0)) PointerUp(kMouse, Input::MousePosition());
    if (Input::GetMouseButtonDown(0)) PointerDown(kMouse, Input::MousePosition());
    for (int i = 0; i < Input::TouchCount(); ++i) {
        Touch t = Input::GetTouch(i);
        switch (t.phase) {
        case TouchPhase::Began:
            PointerDown(t.fingerId, t.position);
            break;
        case TouchPhase::Ended:
            PointerUp(t.fingerId, t.position);
            break;
        case TouchPhase::Canceled:
            PointerCancel(t.fingerId);
            break;
        // Other phases leave the press alone, so a finger may slide off its button and back and
        // still click; only the release point counts.
        default:
            break;
        }
    }
}

void UiPointer::PointerDown(int pointerId, Vec2 at) {
    // Drops any press still held under this id, so `presses_` has at most one entry per pointer.
    PointerCancel(pointerId);
    Button* b = ButtonAt(at);
    // A button that is not interactable still absorbs the press; nothing behind it is tried.
    if (!b || !b->IsInteractable()) return;
    if (b->clickOnPress)
        b->Click();
    else
        presses_.push_back({pointerId, Ref<Button>(b)});
}

void UiPointer::PointerUp(int pointerId, Vec2 at) {
    auto it = std::find_if(presses_.begin(), presses_.end(), [&](const Press& p) { return p.pointerId == pointerId; });
    if (it == presses_.end()) return;
    // The reference is copied out and the entry erased before Click, so the press is spent
    // whatever the click's handlers do. Get may yield null, and then the release does nothing.
    Ref<Button> pressed = it->button;
    presses_.erase(it);
    Button* b = pressed.Get();
    if (b && ButtonAt(at) == b) b->Click();  // Click checks it still takes clicks
}

// Forgets the press without clicking; an id with no press changes nothing.
void UiPointer::PointerCancel(int pointerId) {
    presses_.erase(std::remove_if(presses_.begin(), presses_.end(), [&](const Press& p) { return p.pointerId == pointerId; }),
                   presses_.end());
}

}  // namespace eng
