/*
 * Supplies a box's local triangles and bounds from the same half extents, |size| / 2, so a size of
 * (2, 4, 6) gives (1, 2, 3).
 */
#include "engine/physics/box_collider.h"

#include "engine/physics/shape_tessellation.h"

namespace engine {

void BoxCollider::describe(TypeBuilder<BoxCollider>& t) {
    t.field("size", &BoxCollider::size, atLeast(0));
}

void BoxCollider::appendLocalTriangles(std::vector<Vec3>& out) const {
    appendBoxTriangles(out, center, glm::abs(size) * 0.5f);
}

Bounds BoxCollider::localBounds() const {
    return {center, glm::abs(size) * 0.5f};
}

} // namespace engine
