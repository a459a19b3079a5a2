#include "engine/nav/nav_corridor.h"

#include <algorithm>
#include <vector>

namespace engine {
namespace {

// Room a new corridor starts with, in polygons; it grows as longer paths need it.
constexpr int kInitialCapacity = 32;
// Polygons one move along the surface may add to the corridor's front (the library visits at
// most this many).
constexpr int kMaxPolygonsPerMove = 16;

Vec3 toVec3(const float* v) {
    return {v[0], v[1], v[2]};
}

} // namespace

NavCorridor::NavCorridor() : capacity_(kInitialCapacity) {
    corridor_.emplace();
    corridor_->init(kInitialCapacity);
}

// Most corridors stay short, so each starts small and grows before a plan or a move could need
// more room than it has; a corridor never holds more than the longest path. The library sets a
// corridor's room once, so a larger one replaces it and takes over its path.
void NavCorridor::reserve(int polygons) {
    if (polygons <= capacity_ || capacity_ >= NavMesh::kMaxPathPolygons) return;
    const int capacity = std::min(std::max(polygons, 2 * capacity_), NavMesh::kMaxPathPolygons);
    const std::vector<dtPolyRef> path(corridor_->getPath(), corridor_->getPath() + corridor_->getPathCount());
    const Vec3 standing = position();
    const Vec3 target = end();
    corridor_.emplace();
    corridor_->init(capacity);
    capacity_ = capacity;
    if (path.empty()) return;
    corridor_->reset(path.front(), &standing.x);
    corridor_->setCorridor(&target.x, path.data(), static_cast<int>(path.size()));
}

void NavCorridor::reset(const NavPoint& point) {
    corridor_->reset(point.polygon, &point.position.x);
}

void NavCorridor::follow(const NavCorridorPlan& plan) {
    reserve(static_cast<int>(plan.polygons.size()) + kMaxPolygonsPerMove);
    corridor_->setCorridor(&plan.end.x, plan.polygons.data(), static_cast<int>(plan.polygons.size()));
}

NavPoint NavCorridor::location() const {
    return {corridor_->getFirstPoly(), position()};
}

Vec3 NavCorridor::position() const {
    return toVec3(corridor_->getPos());
}

Vec3 NavCorridor::end() const {
    return toVec3(corridor_->getTarget());
}

NavLookAhead NavCorridor::lookAhead(const NavMesh& mesh) {
    float corners[kMaxCorners * 3];
    unsigned char flags[kMaxCorners];
    dtPolyRef polygons[kMaxCorners];
    const int count =
        corridor_->findCorners(corners, flags, polygons, kMaxCorners, &mesh.query(), &mesh.filter());
    NavLookAhead ahead;
    Vec3 from = position();
    if (count == 0) {
        ahead.nextCorner = end();
        ahead.remainingDistance = distance(from, ahead.nextCorner);
        return ahead;
    }
    ahead.nextCorner = toVec3(corners);
    for (int i = 0; i < count; ++i) {
        Vec3 corner = toVec3(corners + i * 3);
        ahead.remainingDistance += distance(from, corner);
        from = corner;
    }
    if (!(flags[count - 1] & DT_STRAIGHTPATH_END)) ahead.remainingDistance += distance(from, end());
    return ahead;
}

Vec3 NavCorridor::moveToward(const NavMesh& mesh, const Vec3& desired) {
    reserve(corridor_->getPathCount() + kMaxPolygonsPerMove);
    corridor_->movePosition(&desired.x, &mesh.query(), &mesh.filter());
    Vec3 moved = position();
    moved.y = mesh.surfaceHeight(corridor_->getFirstPoly(), moved);
    return moved;
}

} // namespace engine
