/*
 * Supplies a mesh's local triangles and bounds, with the triangle list ending at the first index
 * out of range.
 */
#include "engine/physics/mesh_collider.h"

namespace engine {

void MeshCollider::describe(TypeBuilder<MeshCollider>& t) {
    t.field("vertices", &MeshCollider::vertices);
    t.field("indices", &MeshCollider::indices, atLeast(0));
}

int MeshCollider::validTriangleCount() const {
    int count = static_cast<int>(indices.size() / 3);
    for (int i = 0; i < count * 3; ++i) {
        // A bad index at i = 7 lies in triangle 2, so 2 is returned and later triangles are
        // dropped too.
        if (indices[i] < 0 || indices[i] >= static_cast<int>(vertices.size())) return i / 3;
    }
    return count;
}

void MeshCollider::appendLocalTriangles(std::vector<Vec3>& out) const {
    int count = validTriangleCount();
    for (int i = 0; i < count * 3; ++i)
        out.push_back(vertices[indices[i]] + center);
}

Bounds MeshCollider::localBounds() const {
    // Without vertices, the infinite start values below would reach the result.
    if (vertices.empty()) return {center, Vec3(0.0f)};
    Vec3 lo(kInfinity), hi(-kInfinity);
    for (const Vec3& v : vertices) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    return Bounds::fromMinMax(lo + center, hi + center);
}

} // namespace engine
