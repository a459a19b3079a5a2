/*
 * Turns a start and a goal into a walking direction. heading() has plan() rebuild the corner list
 * when it is missing, a second old or made for another goal, then skips reached corners and points
 * at the next.
 */
#include "gameplay/bots/kx_bot_route.h"

#include "engine/nav/navigation_system.h"
#include "engine/scene/world.h"
#include "gameplay/bots/kx_bot_ground.h"

namespace kx {

using namespace engine;

namespace {
constexpr double kReplanSeconds = 1.0;
constexpr float kGoalMovedMetres = 1.0f;
// A corner this close on the ground counts as reached, metres.
constexpr float kCornerReached = 0.5f;
} // namespace

void KxBotRoute::plan(World& world, Vec3 from, Vec3 goal) {
    corners_.clear();
    next_ = 0;
    plannedGoal_ = goal;
    plannedAt_ = world.time().time;
    if (auto* navigation = world.findSystem<NavigationSystem>()) {
        NavPath path = navigation->calculatePath(from, goal);
        if (path.exists()) corners_ = std::move(path.corners);
    }
    // Without a path the goal becomes the only corner, so heading() steers straight at it and
    // still ends through the same corner test.
    if (corners_.empty()) corners_ = {goal};
}

std::optional<Vec3> KxBotRoute::heading(World& world, Vec3 from, Vec3 goal) {
    if (plannedAt_ < 0.0 || world.time().time - plannedAt_ >= kReplanSeconds ||
        groundDistance(goal, plannedGoal_) > kGoalMovedMetres)
        plan(world, from, goal);
    while (next_ < corners_.size() && groundDistance(corners_[next_], from) < kCornerReached)
        ++next_;
    if (next_ >= corners_.size()) return std::nullopt;
    return groundDirection(from, corners_[next_]);
}

} // namespace kx
