#pragma once

#include "engine/core/math.h"

#include <vector>

namespace engine {

// The level geometry the navigation mesh is built from: a triangle soup in world space,
// three vertices per triangle. Winding does not matter: a face counts as walkable ground by
// its slope alone.
struct NavMeshBuildInput {
    std::vector<Vec3> triangles;

    int triangleCount() const { return static_cast<int>(triangles.size() / 3); }
};

} // namespace engine
