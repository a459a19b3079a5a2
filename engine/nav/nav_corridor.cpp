#include "engine/nav/nav_corridor.h"

namespace engine {
namespace {

Vec3 toVec3(const float* v) {
    return {v[0], v[1], v[2]};
}

} // namespace

NavCorridor::NavCorridor() {
    corridor_.init(NavMesh::kMaxPathPolygons);
}

void NavCorridor::reset(const NavPoint& point) {
    corridor_.reset(point.polygon, &point.position.x);
}

void NavCorridor::follow(const NavCorridorPlan& plan) {
    corridor_.setCorridor(&plan.end.x, plan.polygons.data(), static_cast<int>(plan.polygons.size()));
}

NavPoint NavCorridor::location() const {
    return {corridor_.getFirstPoly(), position()};
}

Vec3 NavCorridor::position() const {
    return toVec3(corridor_.getPos());
}

Vec3 NavCorridor::end() const {
    return toVec3(corridor_.getTarget());
}

NavLookAhead NavCorridor::lookAhead(const NavMesh& mesh) {
    float corners[kMaxCorners * 3];
    unsigned char flags[kMaxCorners];
    dtPolyRef polygons[kMaxCorners];
    const int count =
        corridor_.findCorners(corners, flags, polygons, kMaxCorners, &mesh.query(), &mesh.filter());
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
    corridor_.movePosition(&desired.x, &mesh.query(), &mesh.filter());
    Vec3 moved = position();
    moved.y = mesh.surfaceHeight(corridor_.getFirstPoly(), moved);
    return moved;
}

} // namespace engine
