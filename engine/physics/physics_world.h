#pragma once

// The physics world of a scene: a rigid-body simulation with colliders, triggers, joints and
// queries. Gameplay code sees only engine types; the simulation library stays in the .cpp files.
//
// One fixed step (physicsStep, after every component's fixedUpdate):
//   1. pull: nodes moved by code teleport their colliders and bodies, kinematic bodies follow
//      their nodes, edited shapes are rebuilt;
//   2. simulate one step;
//   3. push: each awake dynamic body writes its node's world pose;
//   4. contacts: trigger and collision pairs are compared with the last step's and their
//      enter / stay / exit callbacks dispatched in the order of the pair members' registration.
//
// Queries see the world as of the last pull (or as colliders were registered since); triggers
// kept out of the broadphase (Collider::inBroadphase) as of the query itself.
// Every result is ordered by distance, ties (and overlap results) by registration order.

#include "engine/core/math.h"
#include "engine/core/ray.h"
#include "engine/physics/ray_hit.h"
#include "engine/scene/layers.h"
#include "engine/scene/world_system.h"

#include <memory>
#include <optional>
#include <vector>

namespace engine {

class Collider;
class RigidBody;
class ConeTwistJoint;
class CharacterMover;
enum class ForceMode;
struct MoveResult;

class PhysicsWorld : public WorldSystem {
public:
    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;

    Vec3 gravity() const;
    void setGravity(const Vec3& gravity); // m/s^2, default (0, -9.81, 0)

    // The collision matrix: whether objects on layers a and b touch (and report contacts).
    // Every pair collides by default. Queries use their own layer mask instead.
    void setLayerCollision(int a, int b, bool collide);
    bool layersCollide(int a, int b) const;
    // The layers that collide with `layer`.
    LayerMask collisionMask(int layer) const;

    // ---- queries -------------------------------------------------------------------------
    // The nearest hit along the ray within maxDistance, on colliders whose object's layer is in
    // `mask`. A collider that contains the ray's origin is never reported.
    std::optional<RayHit> raycast(const Ray& ray, float maxDistance = kInfinity,
                                  LayerMask mask = LayerMask::all(),
                                  QueryTriggers triggers = QueryTriggers::Ignore) const;
    // Every collider the ray crosses, one hit each, nearest first.
    std::vector<RayHit> raycastAll(const Ray& ray, float maxDistance = kInfinity,
                                   LayerMask mask = LayerMask::all(),
                                   QueryTriggers triggers = QueryTriggers::Ignore) const;
    // A sphere of `radius` swept along the ray. Colliders the sphere overlaps at its start are
    // not reported.
    std::optional<RayHit> sphereCast(const Ray& ray, float radius, float maxDistance = kInfinity,
                                     LayerMask mask = LayerMask::all(),
                                     QueryTriggers triggers = QueryTriggers::Ignore) const;
    std::vector<RayHit> sphereCastAll(const Ray& ray, float radius, float maxDistance = kInfinity,
                                      LayerMask mask = LayerMask::all(),
                                      QueryTriggers triggers = QueryTriggers::Ignore) const;
    // Colliders touching the volume, in registration order. The pointers are valid for the
    // current call only (hold a Ref<Collider> to keep one).
    std::vector<Collider*> overlapSphere(const Vec3& center, float radius, LayerMask mask = LayerMask::all(),
                                         QueryTriggers triggers = QueryTriggers::Ignore) const;
    std::vector<Collider*> overlapBox(const Vec3& center, const Vec3& halfExtents,
                                      const Quat& rotation = kIdentity, LayerMask mask = LayerMask::all(),
                                      QueryTriggers triggers = QueryTriggers::Ignore) const;

    void physicsStep(float fixedDeltaTime) override;

    // Opaque to users; defined in physics_world_impl.h.
    struct Impl;
    Impl& impl() const { return *impl_; }

private:
    friend class Collider;
    friend class RigidBody;
    friend class ConeTwistJoint;
    friend class CharacterMover;

    std::unique_ptr<Impl> impl_;
};

} // namespace engine
