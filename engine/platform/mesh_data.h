#pragma once

#include "engine/core/math.h"

#include <cstdint>
#include <vector>

namespace engine {

struct MeshVertex {
    Vec3 position;
    Vec3 normal;
    Vec2 uv;
};

// A triangle list on the CPU side. Front faces wind counter-clockwise as seen from the side
// their normals point to (in this engine's left-handed axes: cross(b - a, c - a) points
// against the outward normal).
struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;
};

} // namespace engine
