#pragma once
// Integer cell coordinates (tile maps).

namespace eng {

struct Vec3i {
    int x = 0, y = 0, z = 0;
    constexpr bool operator==(const Vec3i&) const = default;
};

}  // namespace eng
