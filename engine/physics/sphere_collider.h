#pragma once

#include "engine/physics/collider.h"

namespace engine {

// A sphere around the node. A non-uniform node scale scales the radius by its largest axis.
class SphereCollider : public Reflect<SphereCollider, Collider> {
public:
    static constexpr const char* kTypeName = "SphereCollider";
    static void describe(TypeBuilder<SphereCollider>& t);

    float radius = 0.5f; // metres (>= 0)

    ColliderShape shape() const override { return ColliderShape::Sphere; }

protected:
    void appendLocalTriangles(std::vector<Vec3>& out) const override;
    Bounds localBounds() const override;
};

} // namespace engine
