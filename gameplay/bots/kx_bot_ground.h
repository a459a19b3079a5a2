#pragma once

// Distances and directions on the ground (heights left out), as a bot walks.

#include "engine/core/math.h"

namespace kx {

inline float groundDistance(engine::Vec3 a, engine::Vec3 b) {
    a.y = 0.0f;
    b.y = 0.0f;
    return engine::distance(a, b);
}

// The unit direction on the ground from `from` to `to`; zero when they stand on one spot.
inline engine::Vec3 groundDirection(engine::Vec3 from, engine::Vec3 to) {
    engine::Vec3 way = to - from;
    way.y = 0.0f;
    return engine::normalizeOrZero(way);
}

} // namespace kx
