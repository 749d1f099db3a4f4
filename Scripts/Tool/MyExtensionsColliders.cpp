// MyExtensions: operations that need the 2D colliders.
#include "Scripts/Tool/MyExtensions.h"

#include "engine/physics/Collider2D.h"

eng::Vec2 MyExtensions::ClosestPointOnBounds(const eng::Collider2D& collider, eng::Vec2 position) {
    const eng::Bounds bounds = collider.Bounds();
    return bounds.ClosestPoint({position.x, position.y, bounds.center.z}).XY();
}
