#pragma once
// The pointer side of the user interface: which element the mouse or a finger is over, and
// clicks of buttons. After every input poll it turns presses and releases of the left mouse
// button and of touches into button clicks: a button is clicked when a pointer goes down on it
// and comes up on it again, or at once when it goes down on a button that clicks on press.
//
// Hit-testing sees the raycast targets (Images, Buttons and Labels with raycastTarget on) that
// are active, enabled, under a canvas, with a UiRect, and not below a group that blocks raycasts.
// The topmost target wins: canvases by sortOrder (then creation order), and inside a canvas
// children after their parent and later siblings after earlier ones.
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"
#include "engine/core/Signal.h"
#include "engine/math/Vec.h"

namespace eng {

class Button;
class Canvas;
class Input;
class SceneObject;
struct Touch;

class UiPointer : public EngineService {
public:
    static constexpr int kMouse = -1;

    explicit UiPointer(Engine& engine);

    // Whether the pointer (kMouse, or a touch's finger id) is over a raycast target now. The
    // mouse counts only once it has reported a position; an unknown finger is over nothing.
    static bool IsPointerOverUi(int pointerId);
    // The object of the topmost raycast target at a screen point (pixels), or null.
    static SceneObject* HitTest(Vec2 screenPoint);
    // The button a press at that point would go to: the nearest Button on the topmost target's
    // object or above it, or null.
    static Button* ButtonAt(Vec2 screenPoint);

    static UiPointer& Current() { return Engine::Current().Get<UiPointer>(); }

private:
    struct Press {
        int pointerId;
        Ref<Button> button;
    };
    void AfterPoll();
    void PointerDown(int pointerId, Vec2 at);
    void PointerUp(int pointerId, Vec2 at);
    void PointerCancel(int pointerId);
    SceneObject* Hit(Vec2 at);

    Engine& engine_;
    Connection polled_;
    std::vector<Press> presses_;
    std::vector<Canvas*> canvases_;  // reused by every hit test
};

}  // namespace eng
