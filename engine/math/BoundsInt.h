#pragma once
// Integer cell bounds (tile maps): a minimum corner and a size in cells.
#include "engine/math/Vec3i.h"

namespace eng {

struct BoundsInt {
    Vec3i position;  // minimum corner
    Vec3i size;      // cells along x, y, z
};

}  // namespace eng
