#pragma once

// Voxelises the level one tile at a time into the compressed height layers that the tile
// cache keeps. Obstacles are carved later, from these layers, without touching the level.

#include "engine/nav/nav_build_settings.h"
#include "engine/nav/nav_mesh_build_input.h"
#include "engine/nav/nav_tile_grid.h"

#include <vector>

struct dtTileCacheCompressor;

namespace engine {

// One compressed layer, allocated with the Detour allocator; the tile cache takes ownership.
struct NavTileLayerData {
    unsigned char* data = nullptr;
    int size = 0;
};

class NavTileLayerBuilder {
public:
    // `input` must outlive the builder (non-owning).
    NavTileLayerBuilder(const NavMeshBuildInput& input, const NavBuildSettings& settings,
                        const NavTileGrid& grid);

    // Builds the layers of tile (tx, tz) into `out` (empty where nothing is walkable).
    // False when Recast fails; `out` then holds nothing.
    bool buildTile(int tx, int tz, dtTileCacheCompressor& compressor,
                   std::vector<NavTileLayerData>& out) const;

private:
    void bucketTrianglesByTile();

    const NavMeshBuildInput& input_; // non-owning
    NavBuildSettings settings_;
    NavTileGrid grid_;
    int borderCells_ = 0;
    std::vector<unsigned char> walkable_;            // area per triangle
    std::vector<std::vector<int>> trianglesPerTile_; // triangle indices overlapping each tile's border
};

} // namespace engine
