/*
 * Registers the navigation component types, agent and obstacle, with the engine's reflection.
 */
#include "engine/nav/nav_types.h"

#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_obstacle.h"
#include "engine/scene/reflection.h"

namespace engine {

void registerNavigationTypes() {
    registerType<NavAgent>();
    registerType<NavObstacle>();
}

} // namespace engine
