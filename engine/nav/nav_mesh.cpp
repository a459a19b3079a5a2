/*
 * Builds a tiled Detour navigation mesh from static triangles and answers path, snapping and
 * height queries on it. The geometry is voxelised tile by tile into layers, which go into a tile
 * cache that turns them into polygons. The layers stay in the cache, so box obstacles can be
 * carved later by rebuilding the tiles they touch. Obstacle calls queue work, and the mesh changes
 * when applyObstacleChanges runs. Paths take two steps: a corridor of polygons to the snapped
 * goal, then the corners of the straight path through it.
 */
#include "engine/nav/nav_mesh.h"

#include "engine/core/log.h"
#include "engine/nav/nav_tile_layer_builder.h"

#include <DetourCommon.h>
#include <DetourNavMeshBuilder.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace engine {
namespace {

// Shared by WalkableFlagger, which sets it, and the query filter, which requires it; if the two
// disagreed, no query would find a polygon.
constexpr unsigned short kWalkableFlag = 1;
// A path search that runs out of nodes ends with the best partial route it has, so this also
// bounds how far a plan reaches on a large mesh.
constexpr int kMaxSearchNodes = 4096;
// Obstacles the cache can hold at once; past this, addBoxObstacle returns 0.
constexpr int kMaxObstacles = 1024;

// Layers are kept uncompressed: they are small, and a plain copy keeps carving cheap.
struct PassThroughCompressor final : dtTileCacheCompressor {
    // Data keeps its size, so a buffer of this size passes the test in compress.
    int maxCompressedSize(const int bufferSize) override { return bufferSize; }
    dtStatus compress(const unsigned char* buffer, const int bufferSize, unsigned char* compressed,
                      const int maxCompressedSize, int* compressedSize) override {
        if (bufferSize > maxCompressedSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
        std::memcpy(compressed, buffer, bufferSize);
        *compressedSize = bufferSize;
        return DT_SUCCESS;
    }
    dtStatus decompress(const unsigned char* compressed, const int compressedSize, unsigned char* buffer,
                        const int maxBufferSize, int* bufferSize) override {
        if (compressedSize > maxBufferSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
        std::memcpy(buffer, compressed, compressedSize);
        *bufferSize = compressedSize;
        return DT_SUCCESS;
    }
};

// Every walkable polygon gets the flag the query filter includes; carved cells have no polygon.
struct WalkableFlagger final : dtTileCacheMeshProcess {
    // The tile cache calls this each time it builds a tile's polygons, so tiles rebuilt after an
    // obstacle change are flagged again. A polygon without the flag is in the mesh, but the filter
    // skips it.
    void process(dtNavMeshCreateParams* params, unsigned char* polyAreas,
                 unsigned short* polyFlags) override {
        for (int i = 0; i < params->polyCount; ++i)
            if (polyAreas[i] == DT_TILECACHE_WALKABLE_AREA) polyFlags[i] = kWalkableFlag;
    }
};

// Detour reads a point as three consecutive floats, so this relies on x, y and z lying next to
// each other in Vec3.
const float* asFloats(const Vec3& v) {
    return &v.x;
}

// With the default cellHeight of 0.1 the grid starts 0.09 m below the lowest point. A floor at
// that point lies 0.9 of the way up the first cell and comes out at the cell's top, 0.01 m too
// high.
constexpr float kCellBoundaryMargin = 0.9f; // of a cell height

NavTileGrid gridAround(const NavMeshBuildInput& input, const NavBuildSettings& settings) {
    Vec3 low(kInfinity), high(-kInfinity);
    for (const Vec3& p : input.triangles) {
        low = glm::min(low, p);
        high = glm::max(high, p);
    }
    NavTileGrid grid;
    // Voxelising puts a surface at the top of the cell that holds it, and a surface exactly on a
    // cell boundary a whole cell high. Levels put floors and steps at whole cells above their
    // lowest point, so the grid starts just under a boundary: such surfaces come out a tenth of
    // a cell high and agents stand on them, not above them.
    grid.origin = low - Vec3(0.0f, kCellBoundaryMargin * settings.cellHeight, 0.0f);
    // Leaves headroom above the highest point, so that an agent standing there still fits inside
    // the grid.
    grid.boundsMax = high + Vec3(0.0f, settings.agentHeight, 0.0f);
    grid.tileWorldSize = static_cast<float>(settings.tileSize) * settings.cellSize;
    // The defaults give tiles of 48 * 0.2 = 9.6 m, so a level 20 m wide gets ceil(2.08) = 3 of
    // them. The lower bound of 1 covers geometry with no extent along an axis, such as a single
    // upright wall.
    grid.tilesX = std::max(1, static_cast<int>(std::ceil((high.x - low.x) / grid.tileWorldSize)));
    grid.tilesZ = std::max(1, static_cast<int>(std::ceil((high.z - low.z) / grid.tileWorldSize)));
    return grid;
}

} // namespace

// The tile cache keeps plain pointers to these three helpers, so they are made once, survive
// clear() and must outlive the cache.
NavMesh::NavMesh()
    : allocator_(std::make_unique<dtTileCacheAlloc>()),
      compressor_(std::make_unique<PassThroughCompressor>()),
      meshProcess_(std::make_unique<WalkableFlagger>()) {
    filter_.setIncludeFlags(kWalkableFlag);
    filter_.setExcludeFlags(0);
}

NavMesh::~NavMesh() = default;

void NavMesh::clear() {
    // The query points into the mesh, so it goes before the mesh does.
    query_.reset();
    tileCache_.reset();
    navMesh_.reset();
    grid_ = {};
    obstacleChangesPending_ = false;
}

// The previous mesh is dropped before the input is looked at, so a false return leaves no mesh,
// not the old one.
bool NavMesh::build(const NavMeshBuildInput& input, const NavBuildSettings& settings, Log& log) {
    clear();
    settings_ = settings;
    if (input.triangleCount() == 0) {
        log.warning("navigation: no static geometry; the navigation mesh is empty");
        return false;
    }
    const NavTileGrid grid = gridAround(input, settings);
    NavTileLayerBuilder builder(input, settings, grid);

    // Layers of all tiles are collected before Detour is set up, because the cache must be told at
    // init how many it has to hold. Until they are handed to the cache their buffers belong to
    // this function, so an early return has to free them.
    std::vector<NavTileLayerData> layers;
    std::vector<NavTileLayerData> tileLayers;
    for (int tz = 0; tz < grid.tilesZ; ++tz) {
        for (int tx = 0; tx < grid.tilesX; ++tx) {
            if (!builder.buildTile(tx, tz, *compressor_, tileLayers)) {
                log.error("navigation: voxelising tile " + std::to_string(tx) + "," + std::to_string(tz) +
                          " failed");
                for (NavTileLayerData& layer : layers)
                    dtFree(layer.data);
                return false;
            }
            layers.insert(layers.end(), tileLayers.begin(), tileLayers.end());
        }
    }
    // initDetour reads the origin and the tile size from grid_, so this must come first.
    grid_ = grid;
    if (layers.empty() || !initDetour(static_cast<int>(layers.size()), log)) {
        if (layers.empty()) log.warning("navigation: the static geometry has no walkable surface");
        for (NavTileLayerData& layer : layers)
            dtFree(layer.data);
        clear();
        return false;
    }
    for (NavTileLayerData& layer : layers) {
        // With DT_COMPRESSEDTILE_FREE_DATA the cache owns the data from here on, even on failure.
        if (dtStatusFailed(
                tileCache_->addTile(layer.data, layer.size, DT_COMPRESSEDTILE_FREE_DATA, nullptr))) {
            dtFree(layer.data);
            log.warning("navigation: a tile layer was dropped (tile cache full)");
        }
    }
    // Adding a layer only stores it; the polygons are made here, which is why they are counted
    // after this loop.
    for (int tz = 0; tz < grid.tilesZ; ++tz)
        for (int tx = 0; tx < grid.tilesX; ++tx)
            tileCache_->buildNavMeshTilesAt(tx, tz, navMesh_.get());
    if (polygonCount() == 0) {
        log.warning("navigation: the static geometry has no walkable surface");
        clear();
        return false;
    }
    return true;
}

// Creates the cache, the mesh and the query, in that order because the query is bound to the mesh.
// A failure leaves the earlier ones in place, and build() clears them.
bool NavMesh::initDetour(int layerCount, Log& log) {
    dtTileCacheParams cacheParams{};
    std::copy(asFloats(grid_.origin), asFloats(grid_.origin) + 3, cacheParams.orig);
    cacheParams.cs = settings_.cellSize;
    cacheParams.ch = settings_.cellHeight;
    cacheParams.width = settings_.tileSize;
    cacheParams.height = settings_.tileSize;
    cacheParams.walkableHeight = settings_.agentHeight;
    cacheParams.walkableRadius = settings_.agentRadius;
    cacheParams.walkableClimb = settings_.agentMaxClimb;
    cacheParams.maxSimplificationError = 1.3f;
    // Sized by layers and not by grid squares, since floors above one another give one tile
    // several layers.
    cacheParams.maxTiles = static_cast<int>(dtNextPow2(static_cast<unsigned>(layerCount)));
    cacheParams.maxObstacles = kMaxObstacles;

    tileCache_.reset(dtAllocTileCache());
    if (!tileCache_ || dtStatusFailed(tileCache_->init(&cacheParams, allocator_.get(), compressor_.get(),
                                                       meshProcess_.get()))) {
        log.error("navigation: could not create the tile cache");
        return false;
    }

    // A 32-bit polygon reference holds 22 bits of tile and polygon index; the rest is the salt
    // that makes references into rebuilt tiles fail their validity test.
    const int tileBits = std::min(static_cast<int>(dtIlog2(static_cast<unsigned>(cacheParams.maxTiles))), 14);
    // For example, 100 layers round up to 128 cache tiles, so 7 bits go to the tile and 15 to the
    // polygon: 128 tiles of up to 32768 polygons. At the cap of 14 tile bits, 8 remain, or 256
    // polygons per tile.
    dtNavMeshParams meshParams{};
    std::copy(asFloats(grid_.origin), asFloats(grid_.origin) + 3, meshParams.orig);
    meshParams.tileWidth = grid_.tileWorldSize;
    meshParams.tileHeight = grid_.tileWorldSize;
    meshParams.maxTiles = 1 << tileBits;
    meshParams.maxPolys = 1 << (22 - tileBits);
    navMesh_.reset(dtAllocNavMesh());
    if (!navMesh_ || dtStatusFailed(navMesh_->init(&meshParams))) {
        log.error("navigation: could not create the navigation mesh");
        return false;
    }
    query_.reset(dtAllocNavMeshQuery());
    if (!query_ || dtStatusFailed(query_->init(navMesh_.get(), kMaxSearchNodes))) {
        log.error("navigation: could not create the mesh query");
        return false;
    }
    return true;
}

int NavMesh::polygonCount() const {
    if (!navMesh_) return 0;
    const dtNavMesh& mesh = *navMesh_;
    int count = 0;
    for (int i = 0; i < mesh.getMaxTiles(); ++i) {
        const dtMeshTile* tile = mesh.getTile(i);
        // Unused tile slots have no header and are passed over.
        if (tile && tile->header) count += tile->header->polyCount;
    }
    return count;
}

std::optional<NavPoint> NavMesh::nearestPoint(const Vec3& point, const Vec3& halfExtents) const {
    if (empty()) return std::nullopt;
    NavPoint found;
    // Detour reports success with reference 0 when the box holds no matching polygon, so the
    // status alone does not tell whether a point was found.
    if (dtStatusFailed(query_->findNearestPoly(asFloats(point), asFloats(halfExtents), &filter_,
                                               &found.polygon, &found.position.x)) ||
        found.polygon == 0)
        return std::nullopt;
    return found;
}

// Tries a small box first and widens it only when it finds nothing, so a goal near the mesh stays
// cheap. With an agentHeight of 2 the boxes reach 2, 8 and 32 m across the ground and 4, 8 and 32
// m up and down.
std::optional<NavPoint> NavMesh::snapGoal(const Vec3& goal) const {
    for (float reach : {2.0f, 8.0f, 32.0f}) {
        Vec3 extents(reach, std::max(reach, settings_.agentHeight * 2.0f), reach);
        if (auto point = nearestPoint(goal, extents)) return point;
    }
    return std::nullopt;
}

std::optional<NavPoint> NavMesh::locateAgent(const Vec3& position) const {
    // The defaults give max(1.0, 0.8) = 1 m. The cell term keeps the box usable when agentRadius
    // is 0 or very small.
    const float reach = std::max(settings_.agentRadius * 2.0f, settings_.cellSize * 4.0f);
    return nearestPoint(position, Vec3(reach, settings_.agentHeight, reach));
}

std::optional<NavCorridorPlan> NavMesh::planCorridor(const NavPoint& start, const Vec3& goal) const {
    if (empty()) return std::nullopt;
    std::optional<NavPoint> target = snapGoal(goal);
    if (!target) return std::nullopt;

    NavCorridorPlan plan;
    plan.polygons.resize(kMaxPathPolygons);
    int count = 0;
    dtStatus status =
        query_->findPath(start.polygon, target->polygon, asFloats(start.position), asFloats(target->position),
                         &filter_, plan.polygons.data(), &count, kMaxPathPolygons);
    // An unreachable target is no failure: the search then succeeds with a path to the closest
    // polygon it got to. Failure means bad input, such as a start polygon whose tile has been
    // rebuilt since.
    if (dtStatusFailed(status) || count == 0) return std::nullopt;
    plan.polygons.resize(count);
    plan.end = target->position;
    if (plan.polygons.back() != target->polygon) {
        // Stopped short. The search ends at the polygon whose entry was nearest the goal; the
        // reachable point nearest the goal may lie on a neighbour, so look around it.
        const NavPoint nearest = nearestReachable(plan.polygons.back(), target->position);
        if (nearest.polygon != plan.polygons.back()) {
            status = query_->findPath(start.polygon, nearest.polygon, asFloats(start.position),
                                      asFloats(nearest.position), &filter_, plan.polygons.data(), &count,
                                      kMaxPathPolygons);
            if (dtStatusFailed(status) || count == 0) return std::nullopt;
            plan.polygons.resize(count);
        }
        plan.end = nearest.position;
    }
    // The goal counts as reached when the end is where the caller asked, give or take the
    // strip along walls that the agent radius keeps clear.
    const Vec3 offset = goal - plan.end;
    // The defaults give 0.5 + 2 * 0.2 = 0.9 m across the ground, with 2 m allowed up or down. The
    // offset is taken from the goal as asked, so a goal that snapGoal moved 5 m sideways does not
    // count as reached even if the corridor ends at the snapped point.
    const float horizontalTolerance = settings_.agentRadius + settings_.cellSize * 2.0f;
    plan.reachesGoal =
        std::hypot(offset.x, offset.z) <= horizontalTolerance && std::abs(offset.y) <= settings_.agentHeight;
    return plan;
}

// Seeds the answer with the closest point on `from`, then looks for a closer one on the polygons
// connected to it, so the result can be reached whenever `from` can.
NavPoint NavMesh::nearestReachable(dtPolyRef from, const Vec3& goal) const {
    NavPoint best{from, goal};
    query_->closestPointOnPoly(from, asFloats(goal), &best.position.x, nullptr);
    // Every polygon connected to `from` that reaches into the circle through its nearest point.
    constexpr int kMaxAround = 256;
    dtPolyRef around[kMaxAround];
    int count = 0;
    // The extra cell makes the circle reach a little past the seed point: with that point 3 m from
    // the goal and cells of 0.2 m, the radius is 3.2 m.
    const float radius = distance(best.position, goal) + settings_.cellSize;
    query_->findPolysAroundCircle(from, asFloats(goal), radius, &filter_, around, nullptr, nullptr, &count,
                                  kMaxAround);
    float bestDistance = distance(best.position, goal);
    for (int i = 0; i < count; ++i) {
        Vec3 point;
        if (dtStatusFailed(query_->closestPointOnPoly(around[i], asFloats(goal), &point.x, nullptr)))
            continue;
        const float d = distance(point, goal);
        // Strictly less, so on a tie the polygon found first, to begin with `from` itself, is
        // kept.
        if (d < bestDistance) {
            bestDistance = d;
            best = {around[i], point};
        }
    }
    return best;
}

// Pulls the route tight inside the corridor, so points appear where it has to turn and at its
// ends. The plan must come from the mesh as it is now, since its polygon references go stale when
// a tile is rebuilt.
std::vector<Vec3> NavMesh::corners(const Vec3& start, const NavCorridorPlan& plan) const {
    std::vector<Vec3> points(kMaxPathPolygons);
    int count = 0;
    query_->findStraightPath(asFloats(start), asFloats(plan.end), plan.polygons.data(),
                             static_cast<int>(plan.polygons.size()), &points[0].x, nullptr, nullptr, &count,
                             kMaxPathPolygons);
    points.resize(count);
    return points;
}

NavPath NavMesh::findPath(const NavPoint& start, const Vec3& goal) const {
    NavPath path;
    std::optional<NavCorridorPlan> plan = planCorridor(start, goal);
    // Without a plan the path goes back as constructed, with no status or corners set here.
    if (!plan) return path;
    path.status = plan->reachesGoal ? NavPathStatus::Complete : NavPathStatus::Partial;
    path.corners = corners(start.position, *plan);
    return path;
}

// Falls back to the height passed in when there is no mesh or the polygon has no height at that
// spot, because Detour then leaves `height` untouched.
float NavMesh::surfaceHeight(dtPolyRef polygon, const Vec3& position) const {
    float height = position.y;
    if (!empty()) query_->getPolyHeight(polygon, asFloats(position), &height);
    return height;
}

// The obstacle is only queued: the mesh stays uncarved until applyObstacleChanges runs. A result
// of 0 means that no obstacle was added.
dtObstacleRef NavMesh::addBoxObstacle(const Vec3& center, const Vec3& halfExtents, float yawDegrees) {
    if (!tileCache_) return 0;
    dtObstacleRef obstacle = 0;
    dtStatus status =
        tileCache_->addBoxObstacle(asFloats(center), asFloats(halfExtents), toRadians(yawDegrees), &obstacle);
    if (dtStatusDetail(status, DT_BUFFER_TOO_SMALL)) {
        // The cache queues a bounded number of requests: flush them and try again.
        applyObstacleChanges();
        status = tileCache_->addBoxObstacle(asFloats(center), asFloats(halfExtents), toRadians(yawDegrees),
                                            &obstacle);
    }
    if (dtStatusFailed(status)) return 0;
    obstacleChangesPending_ = true;
    return obstacle;
}

void NavMesh::removeObstacle(dtObstacleRef obstacle) {
    // Reference 0 is ignored, so the result of a failed addBoxObstacle can be passed in as it is.
    if (!tileCache_ || obstacle == 0) return;
    dtStatus status = tileCache_->removeObstacle(obstacle);
    if (dtStatusDetail(status, DT_BUFFER_TOO_SMALL)) {
        applyObstacleChanges();
        status = tileCache_->removeObstacle(obstacle);
    }
    if (dtStatusSucceed(status)) obstacleChangesPending_ = true;
}

// Runs the queued obstacle requests and rebuilds the tiles they touch, which makes older polygon
// references into those tiles invalid. True means that changes were pending, false that there was
// nothing to do.
bool NavMesh::applyObstacleChanges() {
    if (!tileCache_ || !obstacleChangesPending_) return false;
    obstacleChangesPending_ = false;
    // Each update call rebuilds one touched tile; the bound only guards against a cache that
    // never reports done.
    bool upToDate = false;
    for (int i = 0; i <= tileCache_->getParams()->maxTiles && !upToDate; ++i)
        tileCache_->update(0.0f, navMesh_.get(), &upToDate);
    return true;
}

} // namespace engine
