#pragma once

#include "engine/physics/collider.h"

namespace engine {

// An oriented box around the node, `size` metres along the node's local axes.
class BoxCollider : public Reflect<BoxCollider, Collider> {
public:
    static constexpr const char* kTypeName = "BoxCollider";
    static void describe(TypeBuilder<BoxCollider>& t);

    Vec3 size{1.0f}; // full edge lengths, metres (>= 0)

    ColliderShape shape() const override { return ColliderShape::Box; }

protected:
    void appendLocalTriangles(std::vector<Vec3>& out) const override;
    Bounds localBounds() const override;
};

} // namespace engine
