#pragma once
// Rotation as a unit quaternion. Euler angles are degrees; the rotation they describe turns
// z degrees about the z axis, then x about the x axis, then y about the y axis (q = qy * qx * qz).
// Rotations are right-handed about each axis: +90 about z takes x to y, +90 about x takes y to z.
#include "engine/math/Vec.h"

namespace eng {

struct Quat {
    float x = 0, y = 0, z = 0, w = 1;

    constexpr Quat() = default;
    constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    static constexpr Quat Identity() { return {}; }

    // Rotation of `degrees` about a unit `axis`.
    static Quat AngleAxis(float degrees, Vec3 axis);
    // From Euler angles in degrees, in the convention above.
    static Quat Euler(float xDeg, float yDeg, float zDeg);
    static Quat Euler(Vec3 deg) { return Euler(deg.x, deg.y, deg.z); }
    // A rotation whose forward (+z) axis points along `forward` and whose up axis is `up`
    // made perpendicular to it. A zero forward gives the identity.
    static Quat LookRotation(Vec3 forward, Vec3 up = kVec3Up);

    constexpr Quat operator*(const Quat& o) const {
        return {w * o.x + x * o.w + y * o.z - z * o.y,
                w * o.y - x * o.z + y * o.w + z * o.x,
                w * o.z + x * o.y - y * o.x + z * o.w,
                w * o.w - x * o.x - y * o.y - z * o.z};
    }
    // Rotates a vector.
    Vec3 operator*(Vec3 v) const;
    constexpr Quat Inverse() const { return {-x, -y, -z, w}; }
    Quat Normalized() const;
    // Euler angles in degrees, each in [0, 360), in the convention above.
    Vec3 EulerAngles() const;
    constexpr float Dot(const Quat& o) const { return x * o.x + y * o.y + z * o.z + w * o.w; }
    // Angle in degrees between two rotations.
    static float Angle(const Quat& a, const Quat& b);
    constexpr bool operator==(const Quat&) const = default;
};

}  // namespace eng
