#pragma once

namespace engine {
class World;
}

namespace kx {

// Which of the game's layers collide. Everything collides except: ragdolls pass through living
// characters (so bodies do not block the fight), and blood decals touch nothing.
void applyCollisionMatrix(engine::World& world);

} // namespace kx
