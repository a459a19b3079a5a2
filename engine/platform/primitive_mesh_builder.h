#pragma once

#include "engine/platform/mesh_data.h"

namespace engine {

// The built-in shapes, centred on the origin, in object units:
//   Box       1 x 1 x 1
//   Sphere    diameter 1
//   Capsule   radius 0.5, height 2, along y
//   Cylinder  radius 0.5, height 2, along y
//   Plane     10 x 10 on x/z, facing +y
//   Quad      1 x 1 on x/y, facing -z (towards a camera that looks along +z)
enum class PrimitiveShape { Box, Sphere, Capsule, Cylinder, Plane, Quad };

// Builds the triangle list of a shape; called once per shape when the drawing layer starts.
MeshData buildPrimitiveMesh(PrimitiveShape shape);

} // namespace engine
