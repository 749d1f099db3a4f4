#pragma once
// 2D queries over the 2D colliders of the current scene that are active and enabled.
#include <limits>

#include "engine/core/Layers.h"
#include "engine/core/Ref.h"
#include "engine/physics/Collider2D.h"
#include "engine/math/Ray.h"

namespace eng {

// Separation of two colliders: `distance` >= 0, 0 when they overlap or touch.
struct ColliderDistance2D {
    float distance = 0;
    bool isOverlapped = false;  // the shapes overlap or touch
};

// What a 2D ray query hit; reads false when nothing was hit (or the collider is gone).
struct RaycastHit2D {
    Ref<Collider2D> collider;
    Vec2 point;      // world x, y of the hit
    Vec2 normal;     // surface normal in the plane; zero when the ray pierces the plane
    float distance = 0;  // world units along the ray from its origin
    float fraction = 0;  // distance / maxDistance (0 when maxDistance is infinite)
    explicit operator bool() const { return collider.Alive(); }
};

class Physics2D {
public:
    // Minimum distance between two colliders: exact for circles and axis-aligned boxes.
    static ColliderDistance2D Distance(const Collider2D& a, const Collider2D& b);

    // The first 2D collider the 3D ray meets: the ray is cut with each collider's plane
    // (z = its object's z) and the point tested against the shape; the nearest hit along
    // the ray wins. Colliders whose object's layer is not in `layerMask` are skipped.
    static RaycastHit2D GetRayIntersection(const Ray& ray,
                                           float maxDistance = std::numeric_limits<float>::infinity(),
                                           unsigned layerMask = Layers::kDefaultRaycastMask);
};

}  // namespace eng
