#pragma once

#include <nlohmann/json.hpp>

namespace engine {

class Log;

// How the navigation mesh is voxelised and which agent it is built for. One agent size per
// mesh: every agent walks the mesh built for these values, whatever its own radius.
struct NavBuildSettings {
    float agentRadius = 0.5f;    // metres kept clear of walls
    float agentHeight = 2.0f;    // metres of headroom a walkable surface needs
    float agentMaxClimb = 0.4f;  // metres of step an agent walks up
    float agentMaxSlope = 45.0f; // degrees
    float cellSize = 0.2f;       // metres, horizontal voxel size [Limit: > 0]
    float cellHeight = 0.1f;     // metres, vertical voxel size [Limit: > 0]
    int tileSize = 48;           // cells per tile side [Limit: 16..128]

    // Reads the scene settings' "navigation" object. Absent keys keep their defaults; a bad
    // value logs a warning naming the key and keeps the default.
    static NavBuildSettings fromJson(const nlohmann::json& navigation, Log& log);
};

} // namespace engine
