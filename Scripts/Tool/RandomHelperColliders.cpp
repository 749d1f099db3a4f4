// RandomHelper: random points in the shapes of colliders.
#include "Scripts/Tool/RandomHelper.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Collider2D.h"

eng::Vec3 RandomHelper::GetRandomPositionInRect(const eng::BoxCollider& box) {
    const eng::Bounds bounds = box.Bounds();
    const eng::Vec3 c = bounds.center;
    const eng::Vec3 e = bounds.extents;
    // Two statements: x must be drawn before z.
    const float x = eng::Random::Range(c.x - e.x, c.x + e.x);
    const float z = eng::Random::Range(c.z - e.z, c.z + e.z);
    return {x, 0, z};
}

eng::Vec2 RandomHelper::GetRandomPositionInCircle(const eng::CircleCollider2D& circle, float reduce) {
    const eng::Vec2 p = eng::Random::InsideUnitCircle();
    const float r = circle.radius - reduce;
    return {p.x * r, p.y * r};
}
