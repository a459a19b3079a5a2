#pragma once

#include "engine/physics/collider.h"

namespace engine {

enum class CapsuleAxis { X, Y, Z };

// A capsule along one of the node's local axes. `height` is the whole length, caps included;
// a height below twice the radius gives a sphere.
class CapsuleCollider : public Reflect<CapsuleCollider, Collider> {
public:
    static constexpr const char* kTypeName = "CapsuleCollider";
    static void describe(TypeBuilder<CapsuleCollider>& t);

    float radius = 0.5f; // metres (>= 0)
    float height = 2.0f; // metres, end to end
    CapsuleAxis direction = CapsuleAxis::Y;

    ColliderShape shape() const override { return ColliderShape::Capsule; }

protected:
    void appendLocalTriangles(std::vector<Vec3>& out) const override;
    Bounds localBounds() const override;
};

} // namespace engine
