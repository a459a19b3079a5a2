#pragma once

// An ordered patrol route placed in a level. AI controllers copy its waypoints and walk them;
// whether they loop or walk back and forth is the controller's own setting. The route itself
// does nothing in play.

#include "engine/scene/component.h"

#include <vector>

namespace kx {

class KxWaypointsRoute : public engine::Reflect<KxWaypointsRoute, engine::Component> {
public:
    static constexpr const char* kTypeName = "KxWaypointsRoute";
    static void describe(engine::TypeBuilder<KxWaypointsRoute>& t);

    std::vector<engine::ObjectRef> waypoints; // in walking order
    float timeToWait = 3.0f;                  // mean wait at each waypoint, seconds
    bool oneWayPath = false; // guides only: the closing segment back to the first is not drawn
};

} // namespace kx
