#pragma once

#include "engine/scene/field_traits.h"

#include <nlohmann/json.hpp>
#include <string>

namespace engine {

class Log;

// How the navigation mesh is voxelised and which agent it is built for. One agent size per
// mesh: every agent walks the mesh built for these values, whatever its own radius.
struct NavBuildSettings {
    static constexpr const char* kTypeName = "NavBuildSettings";
    static void describeFields(TypeBuilder<NavBuildSettings, NavBuildSettings>& t);

    float agentRadius = 0.5f;    // metres kept clear of walls [Limit: 0..10]
    float agentHeight = 2.0f;    // metres of headroom a walkable surface needs [Limit: 0.1..20]
    float agentMaxClimb = 0.4f;  // metres of step an agent walks up [Limit: 0..10]
    float agentMaxSlope = 45.0f; // degrees [Limit: 0..89]
    float cellSize = 0.2f;       // metres, horizontal voxel size [Limit: 0.01..5]
    float cellHeight = 0.1f;     // metres, vertical voxel size [Limit: 0.01..5]
    int tileSize = 48;           // cells per tile side [Limit: 16..128]

    // Whether every value is within its limit; otherwise `key` and `reason` name the first
    // that is not.
    bool check(std::string& key, std::string& reason) const;

    // Reads the scene settings' "navigation" object. Absent keys keep their defaults; a bad
    // value logs a warning naming the key and keeps the default.
    static NavBuildSettings fromJson(const nlohmann::json& navigation, Log& log);
};

} // namespace engine
