// The model's side of the scene view's handles: grabbing, dragging with the grid, framing.
#include "editor/EditorModel.h"
#include "engine/core/Scene.h"

namespace editor {

// Worked out anew on each call from the current view and position, so the layout follows the
// camera and the object.
std::optional<HandleLayout> EditorModel::Handles() const {
    const eng::SceneObject* o = Selected();
    if (!o) return std::nullopt;
    return LayoutHandles(view_, o->GetTransform().Position());
}

Handle EditorModel::HandleUnder(eng::Vec2 pixel) const {
    const std::optional<HandleLayout> layout = Handles();
    return layout ? HandleAt(*layout, tool_, pixel) : Handle::None;
}

bool EditorModel::GrabHandle(Handle handle, eng::Vec2 pixel) {
    eng::SceneObject* o = Selected();
    if (!o || handle == Handle::None || mode_ != EditorMode::Edit) return false;
    // A drag still open is closed first, so that each BeginGesture has its EndGesture.
    if (drag_) ReleaseHandle();
    // Typed text is entered before the gesture begins, so it does not become part of the drag.
    CommitHeld();
    drag_.emplace(view_, *o, handle, pixel);
    // The drag keeps its own object and does not follow a later change of the selection.
    dragged_ = o;
    BeginGesture();
    return true;
}

bool EditorModel::DragHandle(eng::Vec2 pixel, bool snapping) {
    eng::SceneObject* o = dragged_.Get();
    if (!drag_ || !o) return false;
    return Edit([&] {
        // Snapping needs both the caller's wish and the grid switched on.
        drag_->To(view_, *o, pixel, snap_, snapping && snap_.on);
        return true;
    });
}

void EditorModel::ReleaseHandle() {
    // Without a drag there is no gesture to end, so a second release does nothing.
    if (!drag_) return;
    drag_.reset();
    dragged_.Reset();
    EndGesture();
}

bool EditorModel::FrameSelection() {
    const eng::SceneObject* o = Selected();
    if (!o) return false;
    const std::optional<eng::Bounds> box = DrawnBounds(*o);
    // An object that draws nothing is framed by a small box at its position.
    view_.FrameBox(box.value_or(eng::Bounds(o->GetTransform().Position(), {0.5f, 0.5f, 0.5f})));
    return true;
}

}  // namespace editor
