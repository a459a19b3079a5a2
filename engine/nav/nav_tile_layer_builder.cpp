/*
 * Turns level triangles into compressed height layers, one grid tile at a time. The constructor
 * classifies each triangle by slope and lists it under the tiles it can affect, so buildTile reads
 * only its own list. A tile then passes through voxels, walkability filters, erosion by the agent
 * radius and a split into layers, which are compressed with the caller's compressor. buildTile
 * changes no member, so tiles do not depend on the order they are built in.
 */
#include "engine/nav/nav_tile_layer_builder.h"

#include <DetourTileCacheBuilder.h>
#include <Recast.h>
#include <algorithm>
#include <cmath>
#include <memory>

namespace engine {
namespace {

struct HeightfieldDeleter {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactHeightfieldDeleter {
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct LayerSetDeleter {
    void operator()(rcHeightfieldLayerSet* p) const { rcFreeHeightfieldLayerSet(p); }
};

// Ground is any face flatter than the slope limit. The test ignores winding, so a level
// authored with either convention gives the same mesh.
unsigned char walkableArea(const Vec3& a, const Vec3& b, const Vec3& c, float cosMaxSlope) {
    Vec3 normal = cross(b - a, c - a);
    float length = magnitude(normal);
    if (length <= 0.0f) return RC_NULL_AREA;
    // The ratio is the cosine of the face's slope, so a larger value means flatter ground. With a
    // 45 degree limit (0.707), a 30 degree ramp gives 0.866 and passes, while a 60 degree one
    // gives 0.5 and does not.
    return std::abs(normal.y) / length > cosMaxSlope ? RC_WALKABLE_AREA : RC_NULL_AREA;
}

} // namespace

NavTileLayerBuilder::NavTileLayerBuilder(const NavMeshBuildInput& input, const NavBuildSettings& settings,
                                         const NavTileGrid& grid)
    : input_(input), settings_(settings), grid_(grid) {
    // The border lets each tile see the walls just outside it, so erosion and region edges
    // match across tile seams.
    borderCells_ = static_cast<int>(std::ceil(settings_.agentRadius / settings_.cellSize)) + 3;
    // Needs borderCells_, set just above. Radius 0.5 and cell size 0.2 give ceil(2.5) + 3 = 6
    // cells, a 1.2 m margin.
    bucketTrianglesByTile();
}

void NavTileLayerBuilder::bucketTrianglesByTile() {
    const float cosMaxSlope = std::cos(toRadians(settings_.agentMaxSlope));
    const float margin = static_cast<float>(borderCells_) * settings_.cellSize;
    trianglesPerTile_.assign(grid_.tileCount(), {});
    walkable_.resize(input_.triangleCount());
    for (int t = 0; t < input_.triangleCount(); ++t) {
        const Vec3& a = input_.triangles[t * 3];
        const Vec3& b = input_.triangles[t * 3 + 1];
        const Vec3& c = input_.triangles[t * 3 + 2];
        walkable_[t] = walkableArea(a, b, c, cosMaxSlope);
        Vec3 low = glm::min(a, glm::min(b, c)) - grid_.origin;
        Vec3 high = glm::max(a, glm::max(b, c)) - grid_.origin;
        // The triangle's bounds grow by the margin so that neighbours whose border it enters list
        // it too. With 10 m tiles and a 1.2 m margin, x from 9 to 9.5 gives floor(0.78) = 0 and
        // floor(1.07) = 1, so both tiles get it. Clamping keeps indices inside the grid, and a
        // triangle wholly out of reach ends with an empty range and is listed nowhere.
        int x0 = std::max(0, static_cast<int>(std::floor((low.x - margin) / grid_.tileWorldSize)));
        int x1 =
            std::min(grid_.tilesX - 1, static_cast<int>(std::floor((high.x + margin) / grid_.tileWorldSize)));
        int z0 = std::max(0, static_cast<int>(std::floor((low.z - margin) / grid_.tileWorldSize)));
        int z1 =
            std::min(grid_.tilesZ - 1, static_cast<int>(std::floor((high.z + margin) / grid_.tileWorldSize)));
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x)
                trianglesPerTile_[z * grid_.tilesX + x].push_back(t);
    }
}

bool NavTileLayerBuilder::buildTile(int tx, int tz, dtTileCacheCompressor& compressor,
                                    std::vector<NavTileLayerData>& out) const {
    out.clear();
    const std::vector<int>& triangles = trianglesPerTile_[tz * grid_.tilesX + tx];
    // No geometry near the tile is a valid result, not a failure: `out` stays empty.
    if (triangles.empty()) return true;

    const float cs = settings_.cellSize;
    const float ch = settings_.cellHeight;
    // Height and radius round up and climb rounds down, so the voxel agent is never smaller or
    // more agile than the real one. With ch 0.25, a height of 1.8 needs ceil(7.2) = 8 cells and a
    // climb of 0.4 allows floor(1.6) = 1.
    const int walkableHeight = static_cast<int>(std::ceil(settings_.agentHeight / ch));
    const int walkableClimb = static_cast<int>(std::floor(settings_.agentMaxClimb / ch));
    const int walkableRadius = static_cast<int>(std::ceil(settings_.agentRadius / cs));
    const int size = settings_.tileSize + borderCells_ * 2;
    const float margin = static_cast<float>(borderCells_) * cs;
    const float bmin[3] = {grid_.origin.x + tx * grid_.tileWorldSize - margin, grid_.origin.y,
                           grid_.origin.z + tz * grid_.tileWorldSize - margin};
    const float bmax[3] = {grid_.origin.x + (tx + 1) * grid_.tileWorldSize + margin, grid_.boundsMax.y,
                           grid_.origin.z + (tz + 1) * grid_.tileWorldSize + margin};

    std::vector<float> vertices;
    std::vector<unsigned char> areas;
    vertices.reserve(triangles.size() * 9);
    areas.reserve(triangles.size());
    for (int t : triangles) {
        for (int v = 0; v < 3; ++v) {
            const Vec3& p = input_.triangles[t * 3 + v];
            vertices.insert(vertices.end(), {p.x, p.y, p.z});
        }
        areas.push_back(walkable_[t]);
    }

    rcContext context(false);
    std::unique_ptr<rcHeightfield, HeightfieldDeleter> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&context, *solid, size, size, bmin, bmax, cs, ch)) return false;
    if (!rcRasterizeTriangles(&context, vertices.data(), areas.data(), static_cast<int>(areas.size()), *solid,
                              walkableClimb))
        return false;

    // Steps and kerbs stay walkable; ledges and spans without headroom do not.
    rcFilterLowHangingWalkableObstacles(&context, walkableClimb, *solid);
    rcFilterLedgeSpans(&context, walkableHeight, walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&context, walkableHeight, *solid);

    std::unique_ptr<rcCompactHeightfield, CompactHeightfieldDeleter> compact(rcAllocCompactHeightfield());
    if (!compact || !rcBuildCompactHeightfield(&context, walkableHeight, walkableClimb, *solid, *compact))
        return false;
    // Shrinks walkable ground by the agent radius, so that paths can treat the agent as a point.
    // It has to precede the layers, which copy these areas.
    if (!rcErodeWalkableArea(&context, walkableRadius, *compact)) return false;

    std::unique_ptr<rcHeightfieldLayerSet, LayerSetDeleter> layers(rcAllocHeightfieldLayerSet());
    // Splits floors that lie above one another into separate layers and drops the border cells,
    // leaving tileSize cells per side.
    if (!layers || !rcBuildHeightfieldLayers(&context, *compact, borderCells_, walkableHeight, *layers))
        return false;

    for (int i = 0; i < layers->nlayers; ++i) {
        const rcHeightfieldLayer& layer = layers->layers[i];
        dtTileCacheLayerHeader header{};
        header.magic = DT_TILECACHE_MAGIC;
        header.version = DT_TILECACHE_VERSION;
        header.tx = tx;
        header.ty = tz;
        header.tlayer = i;
        std::copy(layer.bmin, layer.bmin + 3, header.bmin);
        std::copy(layer.bmax, layer.bmax + 3, header.bmax);
        // Sizes and cell bounds are stored as single bytes, so a tile side must stay within 255
        // cells.
        header.width = static_cast<unsigned char>(layer.width);
        header.height = static_cast<unsigned char>(layer.height);
        header.minx = static_cast<unsigned char>(layer.minx);
        header.maxx = static_cast<unsigned char>(layer.maxx);
        header.miny = static_cast<unsigned char>(layer.miny);
        header.maxy = static_cast<unsigned char>(layer.maxy);
        header.hmin = static_cast<unsigned short>(layer.hmin);
        header.hmax = static_cast<unsigned short>(layer.hmax);
        NavTileLayerData data;
        // On failure the layers already built are freed here, because NavTileLayerData has no
        // destructor and the caller gets an empty `out`. On success the buffers are the caller's
        // to pass on or free.
        if (dtStatusFailed(dtBuildTileCacheLayer(&compressor, &header, layer.heights, layer.areas, layer.cons,
                                                 &data.data, &data.size))) {
            for (NavTileLayerData& built : out)
                dtFree(built.data);
            out.clear();
            return false;
        }
        out.push_back(data);
    }
    return true;
}

} // namespace engine
