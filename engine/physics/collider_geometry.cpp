/*
 * Reduces a collider to a ShapeKey, its dimensions with the node's scale applied, and turns that
 * key into a Bullet shape or a signed distance. The key has to be made first: boxes, spheres and
 * capsules are then built from it alone, while a mesh also reads its triangles from the collider.
 * Editing a mesh's vertices or indices therefore leaves its key unchanged.
 */
#include "engine/physics/collider_geometry.h"

#include "engine/physics/box_collider.h"
#include "engine/physics/bullet_math.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/character_mover.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/sphere_collider.h"

#include <algorithm>
#include <btBulletCollisionCommon.h>

namespace engine {

// Defaulted here, not in the header, because the unique_ptr members need the complete Bullet types
// to delete what they own.
BuiltShape::BuiltShape() = default;
BuiltShape::BuiltShape(BuiltShape&&) noexcept = default;
BuiltShape& BuiltShape::operator=(BuiltShape&&) noexcept = default;
BuiltShape::~BuiltShape() = default;

namespace {

float largestAbs(float a, float b) {
    return std::max(std::abs(a), std::abs(b));
}

// Capsule dimensions (radius, whole height, axis) scaled by the node: the radius by the larger
// of the two cross axes, the height by the capsule's own axis.
Vec3 scaledCapsule(float radius, float height, int axis, const Vec3& scale) {
    Vec3 s = glm::abs(scale);
    float along = s[axis];
    // The two cross axes follow modulo 3: for Y (1) they are Z (2) and X (0).
    float across = largestAbs(s[(axis + 1) % 3], s[(axis + 2) % 3]);
    // Radius 0.5 and height 2 along Y under scale (2, 3, 1) give (1, 6, 1), the last being the
    // axis index stored as a float.
    return {std::max(radius, 0.0f) * across, std::max(height, 0.0f) * along, static_cast<float>(axis)};
}

} // namespace

ShapeKey shapeKeyOf(const Collider& collider) {
    ShapeKey key;
    key.kind = collider.shape();
    key.scale = collider.node().lossyScale();
    // Uses the signed scale, so mirroring a node moves the centre to the other side, while the
    // sizes below use absolute values.
    key.offset = collider.center * key.scale;
    Vec3 s = glm::abs(key.scale);
    // Every step computes the key of every collider: the kind names the class, so only the two
    // capsule classes need telling apart.
    switch (key.kind) {
    case ColliderShape::Box:
        key.dimensions = glm::max(static_cast<const BoxCollider&>(collider).size, Vec3(0.0f)) * 0.5f * s;
        break;
    case ColliderShape::Sphere:
        // A sphere stays round under uneven scale by taking the largest axis: radius 0.5 under (1,
        // 2, 3) becomes 1.5.
        key.dimensions = {std::max(static_cast<const SphereCollider&>(collider).radius, 0.0f) *
                              std::max({s.x, s.y, s.z}),
                          0.0f, 0.0f};
        break;
    case ColliderShape::Capsule:
        if (auto* capsule = dynamic_cast<const CapsuleCollider*>(&collider)) {
            key.dimensions =
                scaledCapsule(capsule->radius, capsule->height, static_cast<int>(capsule->direction), s);
        } else if (auto* mover = dynamic_cast<const CharacterMover*>(&collider)) {
            // A mover has no direction field; its capsule is along Y, index 1.
            key.dimensions = scaledCapsule(mover->radius, mover->height, 1, s);
        }
        break;
    case ColliderShape::Mesh:
        break;
    }
    return key;
}

BuiltShape buildShape(const ShapeKey& key, const Collider& collider) {
    BuiltShape built;
    switch (key.kind) {
    case ColliderShape::Box:
        built.shape = std::make_unique<btBoxShape>(toBullet(key.dimensions));
        break;
    case ColliderShape::Sphere:
        built.shape = std::make_unique<btSphereShape>(key.dimensions.x);
        break;
    case ColliderShape::Capsule: {
        float radius = key.dimensions.x;
        // Bullet's capsule height excludes the caps: radius 0.5 and height 2 leave 1. A height
        // below twice the radius leaves 0, a sphere.
        float cylinder = std::max(key.dimensions.y - 2.0f * radius, 0.0f);
        int axis = static_cast<int>(key.dimensions.z);
        if (axis == 0)
            built.shape = std::make_unique<btCapsuleShapeX>(radius, cylinder);
        else if (axis == 2)
            built.shape = std::make_unique<btCapsuleShapeZ>(radius, cylinder);
        else
            built.shape = std::make_unique<btCapsuleShape>(radius, cylinder);
        break;
    }
    case ColliderShape::Mesh: {
        const auto& mesh = static_cast<const MeshCollider&>(collider);
        int triangles = mesh.validTriangleCount();
        for (const Vec3& v : mesh.vertices) {
            Vec3 scaled = v * key.scale;
            built.vertices.insert(built.vertices.end(), {scaled.x, scaled.y, scaled.z});
        }
        // Copies only the triangles before the first one with an index out of range.
        built.indices.assign(mesh.indices.begin(), mesh.indices.begin() + triangles * 3);
        if (triangles == 0) {
            // An empty mesh still needs a shape to keep the bookkeeping uniform.
            built.shape = std::make_unique<btEmptyShape>();
            break;
        }
        // The array keeps pointers into built.vertices and built.indices instead of copying, so
        // both must be complete by now and not grow later. Moving `built` keeps them valid, as a
        // moved vector hands over its buffer.
        auto array = std::make_unique<btTriangleIndexVertexArray>(
            triangles, built.indices.data(), 3 * static_cast<int>(sizeof(int)),
            static_cast<int>(mesh.vertices.size()), built.vertices.data(),
            3 * static_cast<int>(sizeof(float)));
        // The shape refers to the array, so `built` takes ownership of that too.
        built.shape = std::make_unique<btBvhTriangleMeshShape>(array.get(), true);
        built.mesh = std::move(array);
        break;
    }
    }
    return built;
}

float signedDistance(const ShapeKey& key, const Vec3& p) {
    switch (key.kind) {
    case ColliderShape::Box: {
        Vec3 q = glm::abs(p) - key.dimensions;
        // The first term is the distance outside, the second the depth inside. For half extents
        // (1, 1, 1), the point (2, 0, 0) gives 1 and the centre gives -1.
        return magnitude(glm::max(q, Vec3(0.0f))) + std::min(std::max({q.x, q.y, q.z}), 0.0f);
    }
    case ColliderShape::Sphere:
        return magnitude(p) - key.dimensions.x;
    case ColliderShape::Capsule: {
        float radius = key.dimensions.x;
        float halfSegment = std::max(key.dimensions.y * 0.5f - radius, 0.0f);
        int axis = static_cast<int>(key.dimensions.z);
        Vec3 onSegment(0.0f);
        // The nearest point on the capsule's core segment; the surface lies one radius away from
        // it.
        onSegment[axis] = clamp(p[axis], -halfSegment, halfSegment);
        return distance(p, onSegment) - radius;
    }
    case ColliderShape::Mesh:
        break;
    }
    return kInfinity;
}

} // namespace engine
