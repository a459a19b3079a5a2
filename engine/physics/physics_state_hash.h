#pragma once

// The physics side of a run's state digest: every rigid body's velocities, in creation order
// (their poses are those of their nodes, which the scene side covers).

#include "engine/core/state_hash.h"

namespace engine {

class World;

void hashPhysicsState(World& world, StateHash& hash);

} // namespace engine
