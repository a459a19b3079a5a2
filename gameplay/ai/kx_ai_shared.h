#pragma once

// Steps of the enemy brain that the current AI controller and the older single-object enemy
// share: the order in which a route's waypoints are walked, the randomised wait at each, the
// layers that stop a sight ray, and root motion turned into the navigation agent's velocity.

#include "engine/anim/animator.h"
#include "engine/core/random.h"
#include "engine/nav/nav_agent.h"
#include "engine/scene/layers.h"

namespace kx::brain {

// The next waypoint of a route of `count` (at least 1) from `current`: looping, ping-pong
// (turning at either end through `inverseDirection`) or, for tower defence, stopping on the
// last one, which sets `pathEnded`. A route of one waypoint stays on it in every mode.
int nextWaypointIndex(int count, int current, bool towerDefense, bool pingPong, bool& inverseDirection,
                      bool& pathEnded);

// One frame of walking a route: what the brain does, in this order.
struct PatrolStep {
    bool walk = false; // walk on toward the route's goal at walkSpeed
    float walkSpeed = 0.0f;
    bool stop = false; // stand still
    bool nextWaypoint = false;
};

// Walks to the goal (`remaining` metres of path left), slowing down from `normalSpeed` to
// `slowSpeed` for the last 2 m; within 1 m it waits `waitTime` seconds there (a wait of zero or
// less is over at once) and then goes on to the next waypoint.
PatrolStep patrolStep(float remaining, bool& waiting, float& waitTimer, float waitTime, float dt,
                      float normalSpeed, float slowSpeed);

// A wait within +-75 % of `timeToWait`, seconds.
float randomisedWait(engine::Random& random, float timeToWait);

// The layers a sight ray can hit: characters of both sides, vehicles and the level geometry
// (walls on the default layer, the floor, props); blood, ragdolls and dropped weapons do not
// block it.
engine::LayerMask sightLayers(const engine::Layers& layers);

// The animation gives the pace, the path the heading: this frame's root-motion speed along the
// agent's desired direction becomes its velocity (the animation only ever walks forward, so
// taken as it is the agent would never steer round a corner).
void applyRootMotionToAgent(const engine::Animator& animator, engine::NavAgent& agent);

} // namespace kx::brain
