#pragma once

// The navigation service: the mesh of the active scene, its carving obstacles and the agents
// that walk it.
//
// The mesh is built from the static colliders when a scene has loaded (and on rebuild()),
// with the scene settings' "navigation" object; a system created after the load builds on
// first use. Each navigation phase first applies obstacle changes (carving switched on or
// off, obstacles moved past their threshold), then moves every enabled agent in the order
// they were enabled: follow mesh changes, steer, keep apart, move.

#include "engine/nav/nav_build_settings.h"
#include "engine/nav/nav_mesh_build_input.h"
#include "engine/nav/nav_path.h"
#include "engine/scene/object_ref.h"
#include "engine/scene/world_system.h"

#include <memory>
#include <optional>
#include <vector>

namespace engine {

class NavAgent;
class NavAgentSeparation;
class NavMesh;
class NavObstacle;

class NavigationSystem : public WorldSystem {
public:
    explicit NavigationSystem(World& world);
    ~NavigationSystem() override;

    // Rebuilds from the static colliders of the scene with the active scene's settings. True
    // when a mesh with walkable ground resulted.
    bool rebuild();
    // Replaces the mesh with one built from `input` (tools and tests).
    bool build(const NavMeshBuildInput& input, const NavBuildSettings& settings);
    // The triangles of every collider that counts as level geometry. Colliders on objects
    // that carry a NavObstacle or NavAgent (or below one) are left out: those move.
    NavMeshBuildInput gatherStaticGeometry() const;

    bool hasMesh();
    const NavBuildSettings& settings() const { return settings_; }
    int polygonCount();

    // The mesh point nearest `point`, if one lies within `maxDistance` metres.
    std::optional<Vec3> samplePosition(const Vec3& point, float maxDistance);
    // The path between two points (the start is taken from the mesh within about an agent
    // height of `from`). Changes nothing.
    NavPath calculatePath(const Vec3& from, const Vec3& to);

    void navigate(float deltaTime) override;
    void sceneLoaded() override;

    // ---- used by NavAgent and NavObstacle -----------------------------------------------
    void registerAgent(NavAgent& agent);
    void unregisterAgent(const NavAgent& agent);
    void registerObstacle(NavObstacle& obstacle);
    void unregisterObstacle(const NavObstacle& obstacle);
    // The mesh, built first if a build is due; null when there is no walkable mesh.
    NavMesh* mesh();
    // Changes whenever polygon references may have gone stale (rebuilds, carving).
    uint64_t meshVersion() const { return meshVersion_; }

private:
    struct ObstacleSlot;

    void syncObstacles();
    void carve(ObstacleSlot& slot, NavObstacle& obstacle);
    void uncarve(ObstacleSlot& slot);
    void moveAgents(float deltaTime);

    std::unique_ptr<NavMesh> mesh_;
    std::unique_ptr<NavAgentSeparation> separation_;
    NavBuildSettings settings_;
    bool buildDue_ = true;
    uint64_t meshVersion_ = 1;
    std::vector<Ref<NavAgent>> agents_; // enabled agents, in the order they were enabled
    std::vector<ObstacleSlot> obstacles_;
};

} // namespace engine
