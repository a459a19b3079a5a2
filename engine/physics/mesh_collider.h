#pragma once

#include "engine/physics/collider.h"

namespace engine {

// Static level geometry as a triangle list: `vertices` in the node's local space and
// `indices`, three per triangle. Always static: it is never part of a rigid body's shape.
// The triangles are read when the collider is registered; re-enable it after editing them.
class MeshCollider : public Reflect<MeshCollider, Collider> {
public:
    static constexpr const char* kTypeName = "MeshCollider";
    static void describe(TypeBuilder<MeshCollider>& t);

    std::vector<Vec3> vertices;
    std::vector<int> indices; // [Limit: size a multiple of 3, each < vertices.size()]

    ColliderShape shape() const override { return ColliderShape::Mesh; }
    // Number of whole triangles whose indices are all in range.
    int validTriangleCount() const;

protected:
    void appendLocalTriangles(std::vector<Vec3>& out) const override;
    Bounds localBounds() const override;
};

} // namespace engine
