/*
 * Turns the pointer into edits of an object's transform through on-screen handles. LayoutHandles
 * projects the object's position and the world x and y axes to view pixels, and HandleAt tests a
 * pixel against that layout. A HandleDrag then records the placement at the grab, and each call to
 * To computes a fresh placement from that record and the pointer's total travel. Because nothing
 * builds on the previous call, snapping and rounding do not accumulate, and returning the pointer
 * to its start undoes the drag, up to snapping.
 */
#include "editor/Handles.h"

#include <algorithm>
#include <cmath>

#include "editor/EditorView.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Quat.h"
#include "engine/render/Camera.h"

namespace editor {

namespace {

constexpr float kPi = 3.14159265358979f;

eng::Vec2 Flat(eng::Vec3 v) { return {v.x, v.y}; }

// A world axis through `at` on the view: its unit direction, none when it is seen end-on.
std::optional<eng::Vec2> AxisOnView(const EditorView& view, eng::Vec3 at, eng::Vec3 axis) {
    // Projects the point and its neighbour one world unit along the axis, so the length is pixels
    // per unit. Points landing at (100, 100) and (140, 100) give 40 pixels and the direction (1,
    // 0).
    const eng::Vec2 along = Flat(view.ToPixel(at + axis)) - Flat(view.ToPixel(at));
    if (along.Length() < 2) return std::nullopt;  // less than two pixels a unit: pointing at the view
    return along.Normalized();
}

// Distance from `p` to the segment a-b.
float ToSegment(eng::Vec2 p, eng::Vec2 a, eng::Vec2 b) {
    const eng::Vec2 ab = b - a;
    // t is where p falls along the segment, held to 0..1 so that points past an end measure to
    // that end. With a = (0, 0), b = (90, 0) and p = (100, 5), t is cut to 1 and the distance is
    // about 11.2, not 5. A segment of no length counts as the point a.
    const float t = ab.SqrLength() > 0 ? std::clamp((p - a).Dot(ab) / ab.SqrLength(), 0.0f, 1.0f) : 0.0f;
    return (p - (a + ab * t)).Length();
}

// A step of zero or less turns snapping off and also avoids the division. With step 0.25, 0.37 is
// 1.48 steps and becomes 0.25.
float Snapped(float value, float step) { return step > 0 ? std::round(value / step) * step : value; }

// How far the pointer went along a unit direction of the view, in pixels.
float Along(eng::Vec2 moved, eng::Vec2 dir) { return moved.Dot(dir); }

}  // namespace

HandleLayout LayoutHandles(const EditorView& view, eng::Vec3 position) {
    HandleLayout l;
    l.origin = Flat(view.ToPixel(position));
    l.xDir = AxisOnView(view, position, {1, 0, 0});
    l.yDir = AxisOnView(view, position, {0, 1, 0});
    return l;
}

Handle HandleAt(const HandleLayout& l, HandleTool tool, eng::Vec2 pixel) {
    const eng::Vec2 d = pixel - l.origin;
    switch (tool) {
        case HandleTool::Move:
            // The square goes first because both arms start at its centre and would otherwise
            // claim its pixels. The direction checks below must precede XEnd and YEnd, which
            // dereference the optional.
            if (std::abs(d.x) <= HandleLayout::kFreeHalf && std::abs(d.y) <= HandleLayout::kFreeHalf) return Handle::MoveFree;
            if (l.xDir && ToSegment(pixel, l.origin, l.XEnd()) <= HandleLayout::kGrab) return Handle::MoveX;
            if (l.yDir && ToSegment(pixel, l.origin, l.YEnd()) <= HandleLayout::kGrab) return Handle::MoveY;
            return Handle::None;
        case HandleTool::Rotate:
            // Only a band around the ring grabs: 62 to 78 pixels from the origin. The inside of
            // the ring is no handle.
            return std::abs(d.Length() - HandleLayout::kRing) <= HandleLayout::kGrab ? Handle::Rotate : Handle::None;
        case HandleTool::Scale:
            if (std::abs(d.x) <= HandleLayout::kFreeHalf && std::abs(d.y) <= HandleLayout::kFreeHalf) return Handle::ScaleAll;
            if (l.xDir && ToSegment(pixel, l.origin, l.XEnd()) <= HandleLayout::kGrab) return Handle::ScaleX;
            if (l.yDir && ToSegment(pixel, l.origin, l.YEnd()) <= HandleLayout::kGrab) return Handle::ScaleY;
            return Handle::None;
    }
    return Handle::None;
}

// Position and rotation are read in world terms but scale is local, matching the setters used in
// To. The object itself is not kept, so the caller passes the same one to To.
HandleDrag::HandleDrag(const EditorView& view, eng::SceneObject& object, Handle handle, eng::Vec2 pixel)
    : handle_(handle), from_(pixel) {
    const eng::Transform& t = object.GetTransform();
    position_ = t.Position();
    rotation_ = t.Rotation();
    scale_ = t.LocalScale();
    layout_ = LayoutHandles(view, position_);
}

void HandleDrag::To(const EditorView& view, eng::SceneObject& object, eng::Vec2 pixel, const GridSnap& snap,
                    bool snapping) const {
    eng::Transform& t = object.GetTransform();
    const eng::Vec2 moved = pixel - from_;
    auto snapMove = [&](float v) { return snapping ? Snapped(v, snap.move) : v; };
    switch (handle_) {
        case Handle::None: return;
        case Handle::MoveX:
        case Handle::MoveY: {
            const bool x = handle_ == Handle::MoveX;
            const std::optional<eng::Vec2>& dir = x ? layout_.xDir : layout_.yDir;
            if (!dir) return;
            const eng::Vec3 axis = x ? eng::Vec3{1, 0, 0} : eng::Vec3{0, 1, 0};
            // Pixels a world unit along the axis, where the object was grabbed.
            const float perUnit = (Flat(view.ToPixel(position_ + axis)) - layout_.origin).Length();
            // With 40 pixels a unit, a 44 pixel drag adds 1.1, taking x from 2 to 3.1. Snapping
            // then applies to the coordinate, not the distance, so a step of 0.25 gives 3.0.
            eng::Vec3 p = position_ + axis * (Along(moved, *dir) / perUnit);
            (x ? p.x : p.y) = snapMove(x ? p.x : p.y);
            t.SetPosition(p);
            return;
        }
        case Handle::MoveFree: {
            // Both pixels are cast onto the same plane through the grabbed position. Using their
            // difference keeps the pointer's offset from the object's centre, so the object does
            // not jump at the grab.
            const eng::Vec3 delta = view.OnPlaneFacingView(pixel, position_) - view.OnPlaneFacingView(from_, position_);
            eng::Vec3 p = position_ + delta;
            // Only the coordinates the drag changes snap: a free move in x and y keeps its depth.
            if (std::abs(delta.x) > 1e-6f) p.x = snapMove(p.x);
            if (std::abs(delta.y) > 1e-6f) p.y = snapMove(p.y);
            if (std::abs(delta.z) > 1e-6f) p.z = snapMove(p.z);
            t.SetPosition(p);
            return;
        }
        case Handle::Rotate: {
            const eng::Vec2 a = from_ - layout_.origin, b = pixel - layout_.origin;
            // Within a pixel of the centre the angle is meaningless, so the object keeps its last
            // placement.
            if (a.Length() < 1 || b.Length() < 1) return;
            float degrees = (std::atan2(b.y, b.x) - std::atan2(a.y, a.x)) * 180 / kPi;
            // Takes the short way round where atan2 wraps: from 170 to -170 degrees the difference
            // is -340, which becomes 20.
            if (degrees > 180) degrees -= 360;
            if (degrees < -180) degrees += 360;
            // Here the turn snaps, not the final orientation: an object at 10 degrees turned by 20
            // with a step of 15 ends at 25.
            if (snapping) degrees = Snapped(degrees, snap.rotate);
            // About the view's axis, turned the way the pointer went round on the view.
            eng::Vec3 axis = view.Camera().GetTransform().Forward();
            const eng::Vec3 side = view.Camera().GetTransform().Right();
            // Turns a sideways unit by 10 degrees and looks at where it lands on the view. If
            // start is (40, 0) and probe (39, -7), the cross product is -280: the turn looks
            // clockwise, so the axis is reversed to match the counterclockwise angles of atan2.
            const eng::Vec2 probe = Flat(view.ToPixel(position_ + eng::Quat::AngleAxis(10, axis) * side)) - layout_.origin;
            const eng::Vec2 start = Flat(view.ToPixel(position_ + side)) - layout_.origin;
            if (start.x * probe.y - start.y * probe.x < 0) axis = -axis;
            t.SetRotation(eng::Quat::AngleAxis(degrees, axis) * rotation_);
            return;
        }
        case Handle::ScaleX:
        case Handle::ScaleY:
        case Handle::ScaleAll: {
            auto scaled = [&](float start, float factor) {
                const float v = start * factor;
                return snapping ? Snapped(v, snap.scale) : v;
            };
            eng::Vec3 s = scale_;
            if (handle_ == Handle::ScaleAll) {
                // Dragging up and right grows, down and left shrinks. A move of (45, 45) is 63.6
                // pixels along the diagonal, so the factor is about 1.71.
                const float factor = 1 + Along(moved, eng::Vec2{1, 1}.Normalized()) / HandleLayout::kArm;
                s = {scaled(s.x, factor), scaled(s.y, factor), scaled(s.z, factor)};
            } else {
                const bool x = handle_ == Handle::ScaleX;
                const std::optional<eng::Vec2>& dir = x ? layout_.xDir : layout_.yDir;
                if (!dir) return;
                // A drag of half an arm, 45 pixels, gives 1.5, so a scale of 2 becomes 3.
                const float factor = 1 + Along(moved, *dir) / HandleLayout::kArm;
                (x ? s.x : s.y) = scaled(x ? s.x : s.y, factor);
            }
            t.SetLocalScale(s);
            return;
        }
    }
}

}  // namespace editor
