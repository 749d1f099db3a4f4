#pragma once
// MyUtils3D: the 3D counterparts of MyUtils2D's facing rotation and distance test.
#include "engine/math/Quat.h"
#include "engine/math/Vec.h"

class MyUtils3D {
public:
    MyUtils3D() = delete;

    // Lays an object flat on the x-z plane facing the direction's heading: Euler
    // (90, 0, atan2(z, x)). Local x then runs along (cos, 0, sin), local z straight down.
    // The direction's y is ignored; a zero heading gives angle 0.
    static eng::Quat DirectionToQuaternion(eng::Vec3 direction);
    // Whether the points are strictly farther apart than |distance| (no square root taken).
    static bool CompareDistance(eng::Vec3 point1, eng::Vec3 point2, float distance);
};
