#pragma once

// The way a bot walks to its goal: a path over the level's navigation mesh, planned again when
// the goal moves or every little while (doors open, crowds move), and the direction on the
// ground toward the next corner of it.

#include "engine/core/math.h"

#include <optional>
#include <vector>

namespace engine {
class World;
}

namespace kx {

class KxBotRoute {
public:
    // The unit direction on the ground to walk in now to reach `goal` from `from`; nothing when
    // the bot stands at the goal. Without a mesh or a path it heads straight for the goal.
    std::optional<engine::Vec3> heading(engine::World& world, engine::Vec3 from, engine::Vec3 goal);

private:
    void plan(engine::World& world, engine::Vec3 from, engine::Vec3 goal);

    std::vector<engine::Vec3> corners_;
    size_t next_ = 0;
    engine::Vec3 plannedGoal_{0.0f};
    double plannedAt_ = -1.0;
};

} // namespace kx
