/*
 * Turns a node's transform into the world-space box that the navigation system carves, and ties
 * that box's registration to the component's enable, disable and destroy events.
 */
#include "engine/nav/nav_obstacle.h"

#include "engine/nav/navigation_system.h"
#include "engine/scene/world.h"

namespace engine {

void NavObstacle::describe(TypeBuilder<NavObstacle>& t) {
    t.field("center", &NavObstacle::center)
        .field("size", &NavObstacle::size, atLeast(0))
        .field("carve", &NavObstacle::carve)
        .field("carveMoveThreshold", &NavObstacle::carveMoveThreshold, atLeast(0));
}

Vec3 NavObstacle::worldCenter() const {
    return node().transformPoint(center);
}

// The absolute value keeps extents positive under a mirrored scale: size 2 at scale -3 gives 3.
Vec3 NavObstacle::worldHalfExtents() const {
    return glm::abs(size * node().lossyScale()) * 0.5f;
}

float NavObstacle::worldYaw() const {
    return toEuler(yawOnly(node().rotation())).y;
}

void NavObstacle::onEnable() {
    world().system<NavigationSystem>().registerObstacle(*this);
}

void NavObstacle::onDisable() {
    if (auto* system = world().findSystem<NavigationSystem>()) system->unregisterObstacle(*this);
}

// Harmless after onDisable, because unregistering an obstacle that is not listed returns early.
void NavObstacle::onDestroy() {
    if (auto* system = world().findSystem<NavigationSystem>()) system->unregisterObstacle(*this);
}

} // namespace engine
