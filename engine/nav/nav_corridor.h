#pragma once

// One agent's place on the mesh and the polygon corridor it follows. Engine-internal (pulls in
// Detour).

#include "engine/nav/nav_mesh.h"

#include <DetourPathCorridor.h>
#include <optional>

namespace engine {

// What the agent steers toward this frame.
struct NavLookAhead {
    Vec3 nextCorner{0.0f};
    float remainingDistance = 0.0f; // along the corners to the corridor's end, metres
};

class NavCorridor {
public:
    // Corners looked at per frame; the remaining distance past the last of them is measured
    // straight to the end, so it is exact on paths of up to this many turns.
    static constexpr int kMaxCorners = 16;

    NavCorridor();

    // Stands on `point` with no path.
    void reset(const NavPoint& point);
    // Follows `plan`, which must start at the polygon the corridor stands on.
    void follow(const NavCorridorPlan& plan);
    NavPoint location() const;
    Vec3 position() const;
    Vec3 end() const;

    // The next corner and the distance left. A full corner search runs only when the agent has
    // left the straight line from where the last search started to its first corner (or is at
    // that corner), or the path changed: on that line the corners ahead are the same ones.
    NavLookAhead lookAhead(const NavMesh& mesh);
    // Moves along the surface toward `desired`, sliding along the mesh edges, and returns the
    // new position on the surface.
    Vec3 moveToward(const NavMesh& mesh, const Vec3& desired);

private:
    // The result of the last full corner search, valid while `valid`.
    struct CornerSearch {
        bool valid = false;
        Vec3 from{0.0f};       // where the search started
        Vec3 nextCorner{0.0f}; // its first corner
        float beyond = 0.0f;   // metres from the first corner to the end, along the corners
    };

    void reserve(int polygons);
    NavLookAhead searchCorners(const NavMesh& mesh);
    bool onLineToNextCorner(const Vec3& position) const;

    std::optional<dtPathCorridor> corridor_; // in place, so that every use reads it without a pointer step
    int capacity_;                           // polygons the corridor has room for
    CornerSearch lastSearch_;
};

} // namespace engine
