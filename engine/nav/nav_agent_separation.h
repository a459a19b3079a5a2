#pragma once

// Keeps agents from walking through each other: every pair whose footprints overlap is pushed
// apart, each by half the overlap, along the ground. Neighbours are found through a hash grid
// rebuilt each frame, so the cost is linear in the number of agents. The pushes are computed
// from positions at the start of the move, so the result does not depend on agent order.
// This is separation, not avoidance: agents do not steer around each other ahead of time.

#include "engine/core/math.h"

#include <vector>

namespace engine {

struct NavAgentBody {
    Vec3 foot{0.0f};
    float radius = 0.5f; // metres
    float height = 2.0f; // metres; bodies further apart vertically do not touch
};

class NavAgentSeparation {
public:
    // One displacement per body, in the same order.
    const std::vector<Vec3>& computePushes(const std::vector<NavAgentBody>& bodies);

private:
    struct Cell {
        int x = 0;
        int z = 0;
        friend bool operator==(const Cell&, const Cell&) = default;
    };
    size_t bucketOf(const Cell& cell) const;
    void pushApart(const std::vector<NavAgentBody>& bodies, int i, int j);

    float cellSize_ = 1.0f;
    std::vector<Cell> cells_;       // per body
    std::vector<int> bucketHeads_;  // first body per hash bucket, -1 when empty
    std::vector<int> nextInBucket_; // per body
    std::vector<Vec3> pushes_;
};

} // namespace engine
