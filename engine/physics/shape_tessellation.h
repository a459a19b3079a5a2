#pragma once

// Coarse triangle lists of primitive shapes, three vertices per triangle, wound counter-clockwise
// seen from outside: (b - a) x (c - a) points out of the shape.

#include "engine/core/math.h"

#include <vector>

namespace engine {

void appendBoxTriangles(std::vector<Vec3>& out, const Vec3& center, const Vec3& halfExtents);
// A capsule along local axis `axis` (0 x, 1 y, 2 z) whose straight part is 2 * halfSegment
// long; halfSegment 0 gives a sphere.
void appendCapsuleTriangles(std::vector<Vec3>& out, const Vec3& center, float radius, float halfSegment,
                            int axis);

} // namespace engine
