#pragma once

// The simulation-side description of a collider's shape: its dimensions with the node's scale
// applied, from which the library shape is built, and an exact signed distance used by the
// queries to skip colliders that contain the query's start. Internal to engine/physics.

#include "engine/physics/collider.h"

#include <memory>
#include <vector>

class btCollisionShape;
class btStridingMeshInterface;

namespace engine {

struct ShapeKey {
    ColliderShape kind = ColliderShape::Box;
    Vec3 dimensions{0.0f}; // box: half extents; sphere: (radius, 0, 0); capsule: (radius, height, axis)
    Vec3 offset{0.0f};     // the scaled centre, in the node's rotated frame
    Vec3 scale{1.0f};      // meshes scale their vertices by it
    friend bool operator==(const ShapeKey&, const ShapeKey&) = default;
};

ShapeKey shapeKeyOf(const Collider& collider);

// A built shape with whatever it points into (mesh vertex storage).
struct BuiltShape {
    // Declared so that the shape goes first: it points into the mesh, the mesh into the arrays.
    std::vector<float> vertices;
    std::vector<int> indices;
    std::unique_ptr<btStridingMeshInterface> mesh;
    std::unique_ptr<btCollisionShape> shape;

    BuiltShape();
    BuiltShape(BuiltShape&&) noexcept;
    BuiltShape& operator=(BuiltShape&&) noexcept;
    ~BuiltShape();
};

BuiltShape buildShape(const ShapeKey& key, const Collider& collider);

// Signed distance from a point in the shape's own frame (centre at the origin) to its surface:
// negative inside. Meshes have no inside and report +infinity.
float signedDistance(const ShapeKey& key, const Vec3& localPoint);

} // namespace engine
