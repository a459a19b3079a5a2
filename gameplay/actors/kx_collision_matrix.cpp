/*
 * Switches off collision for pairs of layers that it looks up by name. A layer whose index comes
 * back negative is skipped, so its pairs keep their setting.
 */
#include "gameplay/actors/kx_collision_matrix.h"

#include "engine/physics/physics_world.h"
#include "engine/scene/world.h"
#include "gameplay/actors/kx_constants.h"

namespace kx {

void applyCollisionMatrix(engine::World& world) {
    engine::PhysicsWorld& physics = world.system<engine::PhysicsWorld>();
    const engine::Layers& layers = world.layers();
    const int dead = layers.indexOf(layer::DeadCharacter);
    const int blood = layers.indexOf(layer::Blood);
    for (const char* living : {layer::Character, layer::PlayerCharacter}) {
        const int index = layers.indexOf(living);
        if (dead >= 0 && index >= 0) physics.setLayerCollision(dead, index, false);
    }
    if (blood >= 0) {
        // Runs over all the layer indices, blood's own included, so decals do not collide with
        // each other either.
        for (int other = 0; other < engine::Layers::kCount; ++other)
            physics.setLayerCollision(blood, other, false);
    }
}

} // namespace kx
