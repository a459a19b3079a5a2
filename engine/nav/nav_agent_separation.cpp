#include "engine/nav/nav_agent_separation.h"

#include <algorithm>
#include <cmath>

namespace engine {

size_t NavAgentSeparation::bucketOf(const Cell& cell) const {
    const auto hash = static_cast<uint32_t>(cell.x) * 73856093u ^ static_cast<uint32_t>(cell.z) * 19349663u;
    return hash & (bucketHeads_.size() - 1);
}

const std::vector<Vec3>& NavAgentSeparation::computePushes(const std::vector<NavAgentBody>& bodies) {
    const int count = static_cast<int>(bodies.size());
    pushes_.assign(count, Vec3(0.0f));
    if (count < 2) return pushes_;

    // Cells as wide as the widest pair of footprints: touching bodies are in adjacent cells.
    float widest = 0.0f;
    for (const NavAgentBody& body : bodies)
        widest = std::max(widest, body.radius);
    cellSize_ = std::max(widest * 2.0f, 0.1f);
    size_t buckets = 1;
    while (buckets < static_cast<size_t>(count) * 2)
        buckets <<= 1;
    bucketHeads_.assign(buckets, -1);
    nextInBucket_.assign(count, -1);
    cells_.resize(count);
    for (int i = 0; i < count; ++i) {
        cells_[i] = {static_cast<int>(std::floor(bodies[i].foot.x / cellSize_)),
                     static_cast<int>(std::floor(bodies[i].foot.z / cellSize_))};
        size_t bucket = bucketOf(cells_[i]);
        nextInBucket_[i] = bucketHeads_[bucket];
        bucketHeads_[bucket] = i;
    }

    for (int i = 0; i < count; ++i) {
        for (int dz = -1; dz <= 1; ++dz) {
            for (int dx = -1; dx <= 1; ++dx) {
                const Cell neighbour{cells_[i].x + dx, cells_[i].z + dz};
                for (int j = bucketHeads_[bucketOf(neighbour)]; j >= 0; j = nextInBucket_[j])
                    if (j != i && cells_[j] == neighbour) pushApart(bodies, i, j);
            }
        }
    }
    return pushes_;
}

// Adds body i's share of separating it from body j (j gets its own share when it is visited).
void NavAgentSeparation::pushApart(const std::vector<NavAgentBody>& bodies, int i, int j) {
    const NavAgentBody& a = bodies[i];
    const NavAgentBody& b = bodies[j];
    if (std::abs(a.foot.y - b.foot.y) >= std::max(a.height, b.height)) return;
    Vec3 away(a.foot.x - b.foot.x, 0.0f, a.foot.z - b.foot.z);
    const float apart = magnitude(away);
    const float overlap = a.radius + b.radius - apart;
    if (overlap <= 0.0f) return;
    // Bodies on the same spot part along x, the earlier one toward -x.
    const Vec3 direction = apart > 1e-4f ? away / apart : Vec3(i < j ? -1.0f : 1.0f, 0.0f, 0.0f);
    pushes_[i] += direction * (overlap * 0.5f);
}

} // namespace engine
