#pragma once

// The scene side of a run's state digest: the clock, the random generator and every object's
// place in the hierarchy, name, activity, local pose and components, in scene order.

#include "engine/core/state_hash.h"

namespace engine {

class World;

void hashSceneState(World& world, StateHash& hash);

} // namespace engine
