/*
 * Registers a patrol route's fields by name, with zero as the lower bound for the waiting time.
 */
#include "gameplay/ai/kx_waypoints_route.h"

namespace kx {

using namespace engine;

void KxWaypointsRoute::describe(TypeBuilder<KxWaypointsRoute>& t) {
    t.field("waypoints", &KxWaypointsRoute::waypoints);
    t.field("timeToWait", &KxWaypointsRoute::timeToWait, atLeast(0));
    t.field("oneWayPath", &KxWaypointsRoute::oneWayPath);
}

} // namespace kx
