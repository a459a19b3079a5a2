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
// A position this far (metres, across the ground) off the line from the last corner search's
// start to its first corner is taken as off it; rounding in the moves stays well below.
constexpr float kOnLineTolerance = 1e-3f;
// The corner search drops a first corner closer than 0.01 m across the ground; short of this
// distance the search runs again, so that the corner is dropped exactly as it would be.
constexpr float kCornerReachedDistance = 0.02f;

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
    lastSearch_.valid = false;
}

void NavCorridor::follow(const NavCorridorPlan& plan) {
    reserve(static_cast<int>(plan.polygons.size()) + kMaxPolygonsPerMove);
    corridor_->setCorridor(&plan.end.x, plan.polygons.data(), static_cast<int>(plan.polygons.size()));
    lastSearch_.valid = false;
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

// Any point on a shortest path sees the rest of that path from where it stands: on the straight
// line from the last search's start to its first corner the corners ahead are the same, and
// only the distance to the first one changes. The corridor's front is trimmed as the agent
// walks, but the polygons past it stay those the search went through.
NavLookAhead NavCorridor::lookAhead(const NavMesh& mesh) {
    const Vec3 from = position();
    if (!onLineToNextCorner(from)) return searchCorners(mesh);
    return {lastSearch_.nextCorner, distance(from, lastSearch_.nextCorner) + lastSearch_.beyond};
}

NavLookAhead NavCorridor::searchCorners(const NavMesh& mesh) {
    float corners[kMaxCorners * 3];
    unsigned char flags[kMaxCorners];
    dtPolyRef polygons[kMaxCorners];
    const int count =
        corridor_->findCorners(corners, flags, polygons, kMaxCorners, &mesh.query(), &mesh.filter());
    const Vec3 from = position();
    lastSearch_.valid = false;
    if (count == 0) return {end(), distance(from, end())};
    Vec3 corner = toVec3(corners);
    float beyond = 0.0f;
    for (int i = 1; i < count; ++i) {
        const Vec3 next = toVec3(corners + i * 3);
        beyond += distance(corner, next);
        corner = next;
    }
    if (!(flags[count - 1] & DT_STRAIGHTPATH_END)) beyond += distance(corner, end());
    lastSearch_ = {true, from, toVec3(corners), beyond};
    return {lastSearch_.nextCorner, distance(from, lastSearch_.nextCorner) + beyond};
}

// Across the ground, as the corner search measures: between the search's start and its first
// corner, not at the corner, and within kOnLineTolerance of the line.
bool NavCorridor::onLineToNextCorner(const Vec3& position) const {
    if (!lastSearch_.valid) return false;
    const float lineX = lastSearch_.nextCorner.x - lastSearch_.from.x;
    const float lineZ = lastSearch_.nextCorner.z - lastSearch_.from.z;
    const float toCornerX = lastSearch_.nextCorner.x - position.x;
    const float toCornerZ = lastSearch_.nextCorner.z - position.z;
    const float lineLengthSq = lineX * lineX + lineZ * lineZ;
    const float along = lineX * toCornerX + lineZ * toCornerZ; // line length times distance left
    if (along < 0.0f || along > lineLengthSq) return false;
    if (toCornerX * toCornerX + toCornerZ * toCornerZ <= kCornerReachedDistance * kCornerReachedDistance)
        return false;
    const float across = lineX * toCornerZ - lineZ * toCornerX; // line length times distance off it
    return across * across <= kOnLineTolerance * kOnLineTolerance * lineLengthSq;
}

Vec3 NavCorridor::moveToward(const NavMesh& mesh, const Vec3& desired) {
    reserve(corridor_->getPathCount() + kMaxPolygonsPerMove);
    corridor_->movePosition(&desired.x, &mesh.query(), &mesh.filter());
    Vec3 moved = position();
    moved.y = mesh.surfaceHeight(corridor_->getFirstPoly(), moved);
    return moved;
}

} // namespace engine
