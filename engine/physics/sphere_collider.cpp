/*
 * Gives a sphere's local bounds and coarse triangles, both from the absolute radius, so a negative
 * value written to the public field acts as positive.
 */
#include "engine/physics/sphere_collider.h"

#include "engine/physics/shape_tessellation.h"

namespace engine {

void SphereCollider::describe(TypeBuilder<SphereCollider>& t) {
    t.field("radius", &SphereCollider::radius, atLeast(0));
}

void SphereCollider::appendLocalTriangles(std::vector<Vec3>& out) const {
    appendCapsuleTriangles(out, center, std::abs(radius), 0.0f, 1);
}

Bounds SphereCollider::localBounds() const {
    return {center, Vec3(std::abs(radius))};
}

} // namespace engine
