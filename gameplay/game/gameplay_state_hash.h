#pragma once

// The gameplay side of a run's state digest: every actor's health, stamina, team and death,
// every weapon's ammunition, every AI's state, the inventories' grenades and the director's
// stage and frags, each kind in creation order.

#include "engine/core/state_hash.h"

namespace engine {
class World;
}

namespace kx {

void hashGameplayState(engine::World& world, engine::StateHash& hash);

} // namespace kx
