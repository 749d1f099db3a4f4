/*
 * Turns x-z headings into flat-lying rotations and compares distances by their squares, with no
 * state kept between calls.
 */
#include "Scripts/Tool/MyUtils3D.h"

#include <cmath>

eng::Quat MyUtils3D::DirectionToQuaternion(eng::Vec3 direction) {
    const float angle = std::atan2(direction.z, direction.x) * eng::kRadToDeg;
    return eng::Quat::Euler(90, 0, angle);
}

bool MyUtils3D::CompareDistance(eng::Vec3 point1, eng::Vec3 point2, float distance) {
    return (point1 - point2).SqrLength() > distance * distance;
}
