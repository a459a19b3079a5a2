#pragma once

// The Detour objects behind the navigation system: a tiled mesh whose tiles are rebuilt from
// cached height layers when box obstacles carve them. Engine-internal: only engine/nav
// sources include this header (it pulls in Detour).

#include "engine/nav/nav_build_settings.h"
#include "engine/nav/nav_mesh_build_input.h"
#include "engine/nav/nav_path.h"
#include "engine/nav/nav_tile_grid.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <DetourTileCache.h>
#include <DetourTileCacheBuilder.h>
#include <memory>
#include <optional>
#include <vector>

namespace engine {

class Log;

// A point on the mesh and the polygon under it.
struct NavPoint {
    dtPolyRef polygon = 0;
    Vec3 position{0.0f};
};

// Polygons from a start to an end point; `reachesGoal` is false when the goal could not be
// reached and the corridor stops at the reachable point nearest to it.
struct NavCorridorPlan {
    std::vector<dtPolyRef> polygons;
    Vec3 end{0.0f};
    bool reachesGoal = false;
};

class NavMesh {
public:
    static constexpr int kMaxPathPolygons = 512;

    NavMesh();
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    // Voxelises `input` and builds every tile. False (logged) when nothing walkable results
    // or Detour runs out of room; the mesh is then empty.
    bool build(const NavMeshBuildInput& input, const NavBuildSettings& settings, Log& log);
    bool empty() const { return !navMesh_; }
    const NavBuildSettings& settings() const { return settings_; }
    int polygonCount() const;

    // Nearest point on the mesh inside the box `halfExtents` around `point`.
    std::optional<NavPoint> nearestPoint(const Vec3& point, const Vec3& halfExtents) const;
    // Nearest point within a widening search (a few metres, then tens of metres): where an
    // off-mesh goal lands.
    std::optional<NavPoint> snapGoal(const Vec3& goal) const;
    // Where an agent standing at `position` is on the mesh (within about its height).
    std::optional<NavPoint> locateAgent(const Vec3& position) const;

    // The polygon corridor from `start` toward `goal`; nullopt when Detour finds nothing.
    std::optional<NavCorridorPlan> planCorridor(const NavPoint& start, const Vec3& goal) const;
    // The corners of a corridor from `start` to `plan.end`.
    std::vector<Vec3> corners(const Vec3& start, const NavCorridorPlan& plan) const;
    // planCorridor and corners together, as a path result.
    NavPath findPath(const NavPoint& start, const Vec3& goal) const;
    // Surface height under `position` on `polygon`, or `position.y` if it is not over it.
    float surfaceHeight(dtPolyRef polygon, const Vec3& position) const;

    // Carving boxes, already widened by the agent radius by the caller. 0 when the cache is
    // full. Changes take effect in applyObstacleChanges.
    dtObstacleRef addBoxObstacle(const Vec3& center, const Vec3& halfExtents, float yawDegrees);
    void removeObstacle(dtObstacleRef obstacle);
    // Rebuilds every tile that pending obstacle changes touch. True when any tile changed
    // (polygon references into those tiles are then stale).
    bool applyObstacleChanges();

    dtNavMeshQuery& query() const { return *query_; }
    const dtQueryFilter& filter() const { return filter_; }

private:
    struct TileCacheDeleter {
        void operator()(dtTileCache* p) const { dtFreeTileCache(p); }
    };
    struct NavMeshDeleter {
        void operator()(dtNavMesh* p) const { dtFreeNavMesh(p); }
    };
    struct QueryDeleter {
        void operator()(dtNavMeshQuery* p) const { dtFreeNavMeshQuery(p); }
    };

    void clear();
    // The point nearest `goal` on the polygons reachable from `from` around it.
    NavPoint nearestReachable(dtPolyRef from, const Vec3& goal) const;
    bool initDetour(int layerCount, Log& log);

    NavBuildSettings settings_;
    NavTileGrid grid_;
    dtQueryFilter filter_;
    std::unique_ptr<dtTileCacheAlloc> allocator_;
    std::unique_ptr<dtTileCacheCompressor> compressor_;
    std::unique_ptr<dtTileCacheMeshProcess> meshProcess_;
    std::unique_ptr<dtTileCache, TileCacheDeleter> tileCache_;
    std::unique_ptr<dtNavMesh, NavMeshDeleter> navMesh_;
    std::unique_ptr<dtNavMeshQuery, QueryDeleter> query_;
    bool obstacleChangesPending_ = false;
};

} // namespace engine
