#pragma once

// Colliders: the shapes of a scene object in the physics world.
//
// A collider on an object with a RigidBody, or on a descendant of one, is part of that
// body's (compound) shape; any other collider is static level geometry. Shape parameters
// (center, sizes, radius, height, isTrigger, inBroadphase) are plain fields that may be written
// at any time: the physics world notices the change before its next step and rebuilds the shape.
// The node's lossy scale scales the shape.

#include "engine/core/math.h"
#include "engine/physics/bounds.h"
#include "engine/scene/component.h"
#include "engine/scene/field_traits.h"

#include <vector>

namespace engine {

class PhysicsWorld;
class RigidBody;

enum class ColliderShape { Box, Sphere, Capsule, Mesh };

class Collider : public Reflect<Collider, Component> {
public:
    static constexpr const char* kTypeName = "Collider";
    static void describe(TypeBuilder<Collider>& t);

    bool isTrigger = false;
    // False keeps a trigger out of the broadphase: it never pairs (no trigger events), costs
    // nothing to the step's pair search nor to queries that ignore triggers, and is tested
    // exactly, one by one, by queries that collide with triggers (a cost linear in the number of
    // colliders). Meant for many small triggers moved every frame, such as projectiles that find
    // their hits with their own rays. No effect on solid colliders.
    // The step does not pose such a trigger: a query that collides with triggers takes its
    // shape, layer and pose from it and its node when it runs, so it is exact as of the query
    // (other colliders are as of the last step). Setting isTrigger off or inBroadphase back on
    // is seen at the next step, or by such a query before it.
    bool inBroadphase = true;
    Vec3 center{0.0f}; // local offset of the shape from the node, metres

    virtual ColliderShape shape() const = 0;

    // The rigid body this collider belongs to (on this object or an ancestor), or null.
    RigidBody* attachedRigidBody() const;
    // World-space bounding box of the shape as it is now.
    Bounds bounds() const;

    // Level geometry for the navigation mesh: enabled, active, not a trigger, and not part of
    // a simulated (non-kinematic) body.
    bool isStaticGeometry() const;
    // Appends the shape's triangles in world space, three vertices each: 12 for a box, a
    // coarse tessellation for spheres and capsules, every triangle of a mesh.
    void appendWorldTriangles(std::vector<Vec3>& out) const;

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    // Registered in the physics world (created, active, enabled, not a template).
    bool inPhysicsWorld() const { return physicsSlot_ >= 0; }

protected:
    // Triangles in the node's local space (centre applied, scale not), three vertices each.
    virtual void appendLocalTriangles(std::vector<Vec3>& out) const = 0;
    // The shape's box in the node's local space (centre applied, scale not).
    virtual Bounds localBounds() const = 0;

private:
    friend class PhysicsWorld;
    friend class CharacterMover;
    int physicsSlot_ = -1;      // index in the physics world's collider table, -1 when not registered
    uint64_t physicsOrder_ = 0; // registration order, the tie-break of every query and event
};

// What a solid collision reports to both sides: the other collider, its body and object, and
// the first contact point with its normal (pointing from the other collider toward this one).
struct Collision {
    Ref<Collider> collider;
    Ref<RigidBody> rigidBody; // empty when the other side is static
    ObjectRef object;
    Vec3 point{0.0f};
    Vec3 normal{0.0f, 1.0f, 0.0f};
    Vec3 relativeVelocity{0.0f}; // this side's velocity minus the other's, m/s
};

} // namespace engine
