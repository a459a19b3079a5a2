/*
 * Feeds scene, physics and gameplay state, in that order, into one hash and formats it as text.
 */
#include "app/world_hash.h"

#include "engine/physics/physics_state_hash.h"
#include "engine/scene/scene_state_hash.h"
#include "gameplay/game/gameplay_state_hash.h"

#include <cstdio>

namespace kx {

uint64_t worldHash(engine::World& world) {
    engine::StateHash hash;
    engine::hashSceneState(world, hash);
    engine::hashPhysicsState(world, hash);
    hashGameplayState(world, hash);
    return hash.value();
}

std::string worldHashText(engine::World& world) {
    // Sixteen digits plus the terminating null; 0xab keeps its fourteen leading zeros.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(worldHash(world)));
    return text;
}

} // namespace kx
