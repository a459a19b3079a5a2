/*
 * Owns the active scene's navigation mesh and keeps it, the carved obstacles and the agents in
 * step. A build gathers static triangles, replaces the mesh and carves the active obstacles again.
 * Each navigation phase then compares obstacles with their last carved box, applies the changes
 * together and moves the agents. meshVersion_ goes up after a build or a tile change and is handed
 * to the agents, so that they can tell when polygon references may be stale.
 */
#include "engine/nav/navigation_system.h"

#include "engine/content/scene_manager.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_agent_separation.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_obstacle.h"
#include "engine/physics/collider.h"
#include "engine/scene/world.h"

#include <algorithm>

namespace engine {
namespace {

// An obstacle turned by more than this (degrees) about the vertical is carved again.
constexpr float kCarveTurnThreshold = 2.0f;

} // namespace

// Pairs an obstacle with its hole. The box is kept as last carved, so movement is measured from
// the hole and not from the previous frame.
struct NavigationSystem::ObstacleSlot {
    Ref<NavObstacle> obstacle;
    dtObstacleRef carved = 0; // 0 while not carving
    Vec3 center{0.0f};        // the carved box, as last carved
    Vec3 halfExtents{0.0f};
    float yaw = 0.0f;
};

NavigationSystem::NavigationSystem(World& world)
    : WorldSystem(world), mesh_(std::make_unique<NavMesh>()),
      separation_(std::make_unique<NavAgentSeparation>()) {}

// Defaulted here because the header only forward-declares NavMesh, NavAgentSeparation and
// ObstacleSlot, whose full types the members' destructors need.
NavigationSystem::~NavigationSystem() = default;

void NavigationSystem::sceneLoaded() {
    rebuild();
}

bool NavigationSystem::rebuild() {
    const nlohmann::json& sceneSettings = world().scenes().activeSceneSettings();
    auto navigation = sceneSettings.find("navigation");
    const NavBuildSettings settings = NavBuildSettings::fromJson(
        navigation != sceneSettings.end() ? *navigation : nlohmann::json(), world().log());
    return build(gatherStaticGeometry(), settings);
}

bool NavigationSystem::build(const NavMeshBuildInput& input, const NavBuildSettings& settings) {
    settings_ = settings;
    // Cleared whatever the outcome, so a level without walkable ground is not built again on each
    // mesh() call.
    buildDue_ = false;
    const bool built = mesh_->build(input, settings, world().log());
    ++meshVersion_;
    // The obstacles of the old mesh went with it: carve them into the new one.
    for (ObstacleSlot& slot : obstacles_)
        slot.carved = 0;
    syncObstacles();
    // The result can be ignored: the version has already gone up for this build, which covers the
    // tiles carved here.
    mesh_->applyObstacleChanges();
    return built;
}

NavMeshBuildInput NavigationSystem::gatherStaticGeometry() const {
    NavMeshBuildInput input;
    for (Collider* collider : world().findComponents<Collider>()) {
        if (!collider->isStaticGeometry()) continue;
        const SceneObject& object = collider->object();
        // Baked-in obstacles would leave their shape in the mesh after moving or being disabled.
        if (object.getComponentInParent<NavObstacle>() || object.getComponentInParent<NavAgent>()) continue;
        collider->appendWorldTriangles(input.triangles);
    }
    return input;
}

NavMesh* NavigationSystem::mesh() {
    if (buildDue_) rebuild();
    return mesh_->empty() ? nullptr : mesh_.get();
}

bool NavigationSystem::hasMesh() {
    return mesh() != nullptr;
}

int NavigationSystem::polygonCount() {
    NavMesh* current = mesh();
    return current ? current->polygonCount() : 0;
}

std::optional<Vec3> NavigationSystem::samplePosition(const Vec3& point, float maxDistance) {
    NavMesh* current = mesh();
    if (!current || maxDistance < 0.0f) return std::nullopt;
    // The search box reaches further at its corners than maxDistance, so the distance is checked
    // again: with 1 m, an offset of (0.8, 0, 0.8) lies in the box but is 1.13 m away and is
    // rejected.
    std::optional<NavPoint> nearest = current->nearestPoint(point, Vec3(maxDistance));
    if (!nearest || distance(nearest->position, point) > maxDistance) return std::nullopt;
    return nearest->position;
}

NavPath NavigationSystem::calculatePath(const Vec3& from, const Vec3& to) {
    NavMesh* current = mesh();
    if (!current) return {};
    std::optional<NavPoint> start = current->locateAgent(from);
    if (!start) return {};
    return current->findPath(*start, to);
}

// ---- registration ---------------------------------------------------------------------------

void NavigationSystem::registerAgent(NavAgent& agent) {
    Ref<NavAgent> ref(&agent);
    if (std::find(agents_.begin(), agents_.end(), ref) == agents_.end()) agents_.push_back(ref);
}

void NavigationSystem::unregisterAgent(const NavAgent& agent) {
    // Removal keeps the order of the remaining agents, which is the order they move in.
    std::erase_if(agents_, [&](const Ref<NavAgent>& ref) { return ref.id() == agent.id(); });
}

void NavigationSystem::registerObstacle(NavObstacle& obstacle) {
    Ref<NavObstacle> ref(&obstacle);
    auto found = std::find_if(obstacles_.begin(), obstacles_.end(),
                              [&](const ObstacleSlot& slot) { return slot.obstacle == ref; });
    if (found == obstacles_.end()) obstacles_.push_back(ObstacleSlot{ref});
}

void NavigationSystem::unregisterObstacle(const NavObstacle& obstacle) {
    auto found = std::find_if(obstacles_.begin(), obstacles_.end(),
                              [&](const ObstacleSlot& slot) { return slot.obstacle.id() == obstacle.id(); });
    if (found == obstacles_.end()) return;
    // Must precede the erase: the slot holds the system's only reference to the hole, which would
    // otherwise stay in the mesh.
    uncarve(*found);
    obstacles_.erase(found);
}

// ---- the navigation phase -------------------------------------------------------------------

void NavigationSystem::navigate(float deltaTime) {
    if (!mesh()) return;
    syncObstacles();
    if (mesh_->applyObstacleChanges()) ++meshVersion_;
    moveAgents(deltaTime);
}

void NavigationSystem::syncObstacles() {
    if (mesh_->empty()) return;
    // Widening is horizontal only: a 2 m wide box and a radius of 0.5 give a half extent of 1.5.
    const Vec3 clearance(settings_.agentRadius, 0.0f, settings_.agentRadius);
    for (ObstacleSlot& slot : obstacles_) {
        NavObstacle* obstacle = slot.obstacle.get();
        if (!obstacle || !obstacle->isActiveAndEnabled() || !obstacle->carve) {
            uncarve(slot);
            continue;
        }
        const Vec3 center = obstacle->worldCenter();
        const Vec3 halfExtents = obstacle->worldHalfExtents() + clearance;
        const float yaw = obstacle->worldYaw();
        // Slow drift adds up against the last carved pose: at 0.04 m per phase and a 0.1
        // threshold, the third phase reaches 0.12 and carves again. A slot that is not carved
        // never counts as unchanged, so one the cache refused is tried again at the next sync.
        const bool unchanged = slot.carved != 0 &&
                               distance(center, slot.center) <= obstacle->carveMoveThreshold &&
                               std::abs(deltaAngle(slot.yaw, yaw)) <= kCarveTurnThreshold &&
                               nearlyEqual(halfExtents, slot.halfExtents, 1e-3f);
        if (unchanged) continue;
        uncarve(slot);
        slot.center = center;
        slot.halfExtents = halfExtents;
        slot.yaw = yaw;
        slot.carved = mesh_->addBoxObstacle(center, halfExtents, yaw);
        if (slot.carved == 0)
            world().log().warning("navigation: obstacle on \"" + obstacle->object().name() +
                                  "\" could not carve (too many obstacles)");
    }
}

// Only requests the removal; tiles change in applyObstacleChanges. Calling it on an uncarved slot
// does nothing.
void NavigationSystem::uncarve(ObstacleSlot& slot) {
    if (slot.carved == 0) return;
    mesh_->removeObstacle(slot.carved);
    slot.carved = 0;
}

void NavigationSystem::moveAgents(float deltaTime) {
    std::vector<NavAgent*> agents;
    agents.reserve(agents_.size());
    for (const Ref<NavAgent>& ref : agents_)
        if (NavAgent* agent = ref.get(); agent && agent->isActiveAndEnabled()) agents.push_back(agent);

    // Follow mesh changes and moves made by others, then steer, keep apart, and move.
    for (NavAgent* agent : agents)
        agent->followMesh(*mesh_, meshVersion_);
    // Separate loops let each stage finish for all agents before the next, so steering and pushes
    // work from positions that no move() of this phase has changed yet.
    for (NavAgent* agent : agents)
        agent->steer(deltaTime);
    std::vector<NavAgentBody> bodies;
    bodies.reserve(agents.size());
    for (NavAgent* agent : agents)
        bodies.push_back({agent->footPosition_, agent->radius, agent->height});
    // bodies and agents share indices, so pushes[i] belongs to agents[i]; an agent skipped in one
    // list must be skipped in the other.
    const std::vector<Vec3>& pushes = separation_->computePushes(bodies);
    for (size_t i = 0; i < agents.size(); ++i)
        agents[i]->move(*mesh_, pushes[i], deltaTime);
}

} // namespace engine
