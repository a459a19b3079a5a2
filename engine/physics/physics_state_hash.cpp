/*
 * Folds the number of rigid bodies, then both velocities and the kinematic flag of each, into the
 * caller's hash.
 */
#include "engine/physics/physics_state_hash.h"

#include "engine/physics/rigid_body.h"
#include "engine/scene/world.h"

namespace engine {

void hashPhysicsState(World& world, StateHash& hash) {
    const std::vector<RigidBody*> bodies = world.findComponents<RigidBody>(true);
    // The count goes in first, so even a world without bodies adds a value.
    hash.add(static_cast<uint64_t>(bodies.size()));
    for (const RigidBody* body : bodies) {
        hash.add(body->velocity());
        hash.add(body->angularVelocity());
        hash.add(body->isKinematic());
    }
}

} // namespace engine
