/*
 * Supplies a capsule's local triangles and bounds, with the straight part being whatever height is
 * left between the two caps.
 */
#include "engine/physics/capsule_collider.h"

#include "engine/physics/shape_tessellation.h"

#include <algorithm>

namespace engine {

void CapsuleCollider::describe(TypeBuilder<CapsuleCollider>& t) {
    t.field("radius", &CapsuleCollider::radius, atLeast(0));
    t.field("height", &CapsuleCollider::height, atLeast(0));
    t.enumField("direction", &CapsuleCollider::direction, {"X", "Y", "Z"});
}

void CapsuleCollider::appendLocalTriangles(std::vector<Vec3>& out) const {
    float r = std::abs(radius);
    appendCapsuleTriangles(out, center, r, std::max(height * 0.5f - r, 0.0f), static_cast<int>(direction));
}

Bounds CapsuleCollider::localBounds() const {
    float r = std::abs(radius);
    Vec3 extents(r);
    // Never less than the radius: with radius 0.5, height 2 gives 1, while height 0.6 gives 0.5, a
    // sphere.
    extents[static_cast<int>(direction)] = std::max(height * 0.5f, r);
    return {center, extents};
}

} // namespace engine
