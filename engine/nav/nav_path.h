#pragma once

#include "engine/core/math.h"

#include <vector>

namespace engine {

// Complete: the path ends at the goal. Partial: the goal cannot be reached (or is off the
// mesh) and the path ends at the reachable point nearest to it. None: no path at all (the
// start is off the mesh, or there is no mesh).
enum class NavPathStatus { Complete, Partial, None };

// A path as the corners an agent walks through, from the start to the end point.
struct NavPath {
    NavPathStatus status = NavPathStatus::None;
    std::vector<Vec3> corners;

    bool exists() const { return status != NavPathStatus::None; }
    float length() const {
        float total = 0.0f;
        for (size_t i = 1; i < corners.size(); ++i)
            total += distance(corners[i - 1], corners[i]);
        return total;
    }
};

} // namespace engine
