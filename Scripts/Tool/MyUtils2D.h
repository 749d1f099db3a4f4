#pragma once
// MyUtils2D: 2D geometry and input helpers. Positions are world positions read in the x-y
// plane (z ignored); rotations use the engine's Euler convention (z, then x, then y).
#include <span>

#include "engine/core/Ref.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec.h"
#include "engine/physics/Physics2D.h"  // the hit record, the ray and the 2D colliders

namespace eng {
class SceneObject;
class Transform;
}  // namespace eng

class MyUtils2D {
public:
    MyUtils2D() = delete;

    // Turns the local x axis along `direction` in the x-y plane: Euler (0, 0, atan2(y, x)).
    // A zero direction gives the identity.
    static eng::Quat DirectionToQuaternion(eng::Vec2 direction);

    // Distance between the two world positions' (x, y).
    static float Distance(const eng::Transform& transform1, const eng::Transform& transform2);
    // Minimum separation of two colliders, 0 when they overlap or touch, and 0 for the same
    // collider (or two nulls); infinity when exactly one is null.
    static float ClosestDistance(const eng::Collider2D* a, const eng::Collider2D* b);
    // Whether the points are strictly farther apart than |distance| (no square root taken).
    static bool CompareDistance(eng::Vec2 point1, eng::Vec2 point2, float distance);

    // The first 2D collider the ray meets, at any distance, as if `ignore` and all of its
    // descendants (inactive ones too) were not there. Their layers are changed for the
    // duration of the call only and are always put back.
    static eng::RaycastHit2D Raycast2DWithout(const eng::Ray& ray, eng::SceneObject& ignore);

    // The axis direction nearest to `vector`: up or down when it is more than 30 degrees off
    // the horizontal, else right or left; `defaultVector` for a (near) zero vector.
    static eng::Vec2 OrthonormalVector2(eng::Vec2 vector, eng::Vec2 defaultVector);
    // `vector` normalised, or `defaultVector` for a (near) zero vector.
    static eng::Vec2 FreeVector2(eng::Vec2 vector, eng::Vec2 defaultVector);

    // The transform nearest to `from` in x-y; the earlier one wins a tie; null for an empty
    // list. Entries destroyed meanwhile are passed over. The pointer is valid for this frame.
    static eng::Transform* GetNearestTransform(std::span<const eng::Ref<eng::Transform>> transforms,
                                               eng::Vec2 from);

    // The sign of this frame's mouse wheel: -1, 0 or 1.
    static float GetAxisRawScrollUniversal();
    // Change of the distance between two fingers since the last frame, screen pixels:
    // positive when they spread, negative when they close; 0 unless exactly two touches.
    static float GetPinch();
};
