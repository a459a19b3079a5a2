/*
 * Decides how a route is walked, paused on and continued, and turns animation speed into agent
 * velocity. The functions keep no state of their own: direction, path end and wait progress live
 * with the caller and are updated through references. After a nextWaypoint step the caller must
 * clear waiting and waitTimer, or the next stop is cut short.
 */
#include "gameplay/ai/kx_ai_shared.h"

#include "gameplay/actors/kx_constants.h"

#include <algorithm>

namespace kx::brain {

using namespace engine;

namespace {
constexpr float kWaitVariation = 0.75f;   // a wait lies within +-75 % of timeToWait
constexpr float kWaypointReached = 1.0f;  // metres of path left at which a waypoint is reached
constexpr float kWaypointSlowDown = 2.0f; // metres of path left from which the walk slows down
} // namespace

int nextWaypointIndex(int count, int current, bool towerDefense, bool pingPong, bool& inverseDirection,
                      bool& pathEnded) {
    const int n = count;
    const int i = std::clamp(current, 0, n - 1);
    if (n == 1) {
        if (towerDefense) pathEnded = true;
        return 0;
    }
    if (towerDefense) {
        if (i < n - 1) return i + 1;
        pathEnded = true;
        return i;
    }
    // From here n is at least 2, so both turning points have a neighbour: with n = 3, ping-pong
    // runs 0, 1, 2, 1, 0, 1.
    if (!pingPong) return i < n - 1 ? i + 1 : 0;
    if (!inverseDirection) {
        if (i < n - 1) return i + 1;
        inverseDirection = true;
        return i - 1;
    }
    if (i > 0) return i - 1;
    inverseDirection = false;
    return 1;
}

PatrolStep patrolStep(float remaining, bool& waiting, float& waitTimer, float waitTime, float dt,
                      float normalSpeed, float slowSpeed) {
    PatrolStep step;
    if (!waiting) {
        if (remaining >= kWaypointReached) {
            step.walk = true;
            step.walkSpeed = remaining >= kWaypointSlowDown ? normalSpeed : slowSpeed;
            return step;
        }
        if (waitTimer >= waitTime) {
            step.nextWaypoint = true;
            return step;
        }
        waiting = true;
    }
    // Once waiting is set, the remaining distance is no longer checked, so being pushed away does
    // not restart the walk.
    step.stop = true;
    if (waitTimer < waitTime)
        waitTimer += dt;
    else
        step.nextWaypoint = true;
    return step;
}

float randomisedWait(Random& random, float timeToWait) {
    // A timeToWait of 4 gives a spread of 3, so waits run from 1 to 7 seconds.
    const float spread = kWaitVariation * timeToWait;
    return timeToWait + random.range(-spread, spread);
}

LayerMask sightLayers(const Layers& layers) {
    LayerMask mask;
    for (const char* name : {layer::Default, layer::Character, layer::PlayerCharacter, layer::Vehicles,
                             layer::Objects, layer::Floor})
        mask = mask | LayerMask::of(layers.indexOf(name));
    return mask;
}

void applyRootMotionToAgent(const Animator& animator, NavAgent& agent) {
    const Vec3 motion = animator.velocity();
    const Vec3 heading = agent.desiredVelocity();
    const float pace = magnitude(Vec3(motion.x, 0.0f, motion.z));
    // Without a desired direction the heading is zero, so the agent stands still whatever the
    // animation's pace.
    agent.setVelocity(normalizeOrZero(Vec3(heading.x, 0.0f, heading.z)) * pace);
}

} // namespace kx::brain
