#pragma once

#include "engine/core/math.h"

namespace engine {

// The square tiles a navigation mesh is cut into, over the level's bounding box.
struct NavTileGrid {
    Vec3 origin{0.0f};    // minimum corner of the level bounds, metres
    Vec3 boundsMax{0.0f}; // maximum corner
    int tilesX = 0;
    int tilesZ = 0;
    float tileWorldSize = 0.0f; // metres per tile side

    int tileCount() const { return tilesX * tilesZ; }
};

} // namespace engine
