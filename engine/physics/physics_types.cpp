/*
 * Hands the collider, mover, body and joint types to the scene's reflection through one explicit
 * call per type.
 */
#include "engine/physics/physics_types.h"

#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/character_mover.h"
#include "engine/physics/cone_twist_joint.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/sphere_collider.h"
#include "engine/scene/reflection.h"

namespace engine {

// The list is kept by hand: a new physics component needs its own line and include here for this
// call to register it.
void registerPhysicsTypes() {
    registerType<BoxCollider>();
    registerType<SphereCollider>();
    registerType<CapsuleCollider>();
    registerType<MeshCollider>();
    registerType<CharacterMover>();
    registerType<RigidBody>();
    registerType<ConeTwistJoint>();
}

} // namespace engine
