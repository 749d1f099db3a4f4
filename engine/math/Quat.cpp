/*
 * Builds rotations from angles, axes or a view direction, applies them to vectors and reads them
 * back as angles. LookRotation makes three perpendicular axes and passes them to FromBasis; Euler
 * and EulerAngles must keep the same y, x, z order to agree.
 */
#include "engine/math/Quat.h"

#include <algorithm>

namespace eng {

// A quaternion holds half the angle: 90 degrees about z gives sine and cosine of 45, about (0, 0,
// 0.707, 0.707).
Quat Quat::AngleAxis(float degrees, Vec3 axis) {
    Vec3 a = axis.Normalized();
    float h = degrees * kDegToRad * 0.5f;
    float s = std::sin(h);
    return {a.x * s, a.y * s, a.z * s, std::cos(h)};
}

Quat Quat::Euler(float xDeg, float yDeg, float zDeg) {
    Quat qx = AngleAxis(xDeg, {1, 0, 0});
    Quat qy = AngleAxis(yDeg, {0, 1, 0});
    Quat qz = AngleAxis(zDeg, {0, 0, 1});
    return (qy * qx * qz).Normalized();
}

Vec3 Quat::operator*(Vec3 v) const {
    // v' = v + 2w(q x v) + 2 q x (q x v)
    Vec3 q{x, y, z};
    Vec3 t = q.Cross(v) * 2.0f;
    return v + t * w + q.Cross(t);
}

Quat Quat::Normalized() const {
    float l = std::sqrt(x * x + y * y + z * z + w * w);
    if (l < 1e-12f) return Identity();
    return {x / l, y / l, z / l, w / l};
}

static Quat FromBasis(Vec3 xa, Vec3 ya, Vec3 za) {
    // Columns of the rotation matrix are the rotated axes.
    float m00 = xa.x, m01 = ya.x, m02 = za.x;
    float m10 = xa.y, m11 = ya.y, m12 = za.y;
    float m20 = xa.z, m21 = ya.z, m22 = za.z;
    float trace = m00 + m11 + m22;
    Quat q;
    // Each branch divides by four times the component it takes from the diagonal, choosing one
    // that is not near zero. A half turn about x has diagonal 1, -1, -1 and trace -1, so s is 4
    // and x is 1.
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.Normalized();
}

Quat Quat::LookRotation(Vec3 forward, Vec3 up) {
    Vec3 f = forward.Normalized();
    // Normalized returns exact zero for very short vectors, so comparing with 0 is enough.
    if (f.SqrLength() == 0) return Identity();
    Vec3 r = up.Cross(f).Normalized();
    if (r.SqrLength() == 0) {
        // Up parallel to forward: pick any perpendicular right axis.
        r = (std::fabs(f.y) < 0.99f ? kVec3Up : kVec3Right).Cross(f).Normalized();
    }
    // Recomputed from the other two axes, because the given up need not be perpendicular to
    // forward.
    Vec3 u = f.Cross(r);
    return FromBasis(r, u, f);
}

static float Wrap360(float deg) {
    float r = std::fmod(deg, 360.0f);
    if (r < 0) r += 360.0f;
    if (r >= 359.9995f) r = 0;  // keep tiny negative rounding from showing as 360
    return r;
}

Vec3 Quat::EulerAngles() const {
    // Rotation matrix entries needed for R = Ry * Rx * Rz.
    Quat q = Normalized();
    float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    float m00 = 1 - 2 * (yy + zz);
    float m02 = 2 * (xz + wy);
    float m10 = 2 * (xy + wz);
    float m11 = 1 - 2 * (xx + zz);
    float m12 = 2 * (yz - wx);
    float m20 = 2 * (xz - wy);
    float m22 = 1 - 2 * (xx + yy);
    // Rounding can push the sine just past 1, where asin gives NaN. As asin covers only -90 to 90,
    // Euler(120, 0, 0) reads back as (60, 180, 180), the same rotation.
    float sx = std::clamp(-m12, -1.0f, 1.0f);
    float ax = std::asin(sx);
    float ay, az;
    if (std::fabs(sx) < 0.99999f) {
        ay = std::atan2(m02, m22);
        az = std::atan2(m10, m11);
    } else {
        // Gimbal lock: fold the whole turn about the vertical into y.
        ay = std::atan2(-m20, m00);
        az = 0;
    }
    return {Wrap360(ax * kRadToDeg), Wrap360(ay * kRadToDeg), Wrap360(az * kRadToDeg)};
}

float Quat::Angle(const Quat& a, const Quat& b) {
    // q and -q are the same rotation, so the sign of the dot product is dropped; the cap keeps
    // acos in its domain.
    float d = std::min(std::fabs(a.Normalized().Dot(b.Normalized())), 1.0f);
    return 2.0f * std::acos(d) * kRadToDeg;
}

}  // namespace eng
