#pragma once
// World-space axis-aligned box around a local box carried through a transform: the eight
// corners go through the whole parent chain, so rotation and non-uniform scale are exact.
#include <algorithm>

#include "engine/core/Transform.h"
#include "engine/math/Bounds.h"

namespace eng {

inline Bounds WorldBoxBounds(const Transform& t, Vec3 localMin, Vec3 localMax) {
    Vec3 mn, mx;
    for (int i = 0; i < 8; ++i) {
        Vec3 local{(i & 1) ? localMax.x : localMin.x, (i & 2) ? localMax.y : localMin.y,
                   (i & 4) ? localMax.z : localMin.z};
        Vec3 w = t.TransformPoint(local);
        if (i == 0) {
            mn = mx = w;
            continue;
        }
        mn = {std::min(mn.x, w.x), std::min(mn.y, w.y), std::min(mn.z, w.z)};
        mx = {std::max(mx.x, w.x), std::max(mx.y, w.y), std::max(mx.z, w.z)};
    }
    return Bounds::FromMinMax(mn, mx);
}

}  // namespace eng
