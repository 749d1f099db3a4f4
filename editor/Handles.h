#pragma once
// The scene view's handles on the selection: arms to move along world x or y, a square to move
// freely in the plane facing the view, a ring to turn about the view's axis, arms and a centre
// box to scale. Their places are view pixels (origin bottom-left, as EditorView's), the same for
// drawing and for finding the handle under the pointer, so what is drawn is what is grabbed.
// Drags snap to a grid unless told not to.
#include <optional>

#include "engine/math/Color.h"
#include "engine/math/Quat.h"

namespace eng {
class SceneObject;
}  // namespace eng

namespace editor {

class EditorView;

enum class HandleTool { Move, Rotate, Scale };
enum class Handle { None, MoveX, MoveY, MoveFree, Rotate, ScaleX, ScaleY, ScaleAll };

// The grid the handles snap to.
struct GridSnap {
    bool on = true;
    float move = 0.25f;   // world units
    float rotate = 15;    // degrees
    float scale = 0.1f;   // of the scale
};

struct HandleLayout {
    static constexpr float kArm = 90;        // view pixels from the origin to an arm's end
    static constexpr float kFreeHalf = 12;   // half the free square's side
    static constexpr float kRing = 70;       // the ring's radius
    static constexpr float kGrab = 8;        // how near the pointer must be to grab
    eng::Vec2 origin;
    // Unit directions of the world x and y axes on the view; an axis seen end-on has none.
    std::optional<eng::Vec2> xDir, yDir;
    eng::Vec2 XEnd() const { return origin + *xDir * kArm; }
    eng::Vec2 YEnd() const { return origin + *yDir * kArm; }
};

HandleLayout LayoutHandles(const EditorView& view, eng::Vec3 position);
// The handle of `tool` under a view pixel, or None.
Handle HandleAt(const HandleLayout& layout, HandleTool tool, eng::Vec2 pixel);

// A handle held down: the object's placement at the grab, changed by the pointer's way since.
class HandleDrag {
public:
    HandleDrag(const EditorView& view, eng::SceneObject& object, Handle handle, eng::Vec2 pixel);
    // Puts the object where the pointer at `pixel` takes it; snapped to `snap` when `snapping`.
    void To(const EditorView& view, eng::SceneObject& object, eng::Vec2 pixel, const GridSnap& snap, bool snapping) const;
    Handle Which() const { return handle_; }

private:
    Handle handle_;
    eng::Vec2 from_;
    eng::Vec3 position_, scale_;
    eng::Quat rotation_;
    HandleLayout layout_;
};

}  // namespace editor
