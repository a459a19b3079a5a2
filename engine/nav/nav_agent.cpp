#include "engine/nav/nav_agent.h"

#include "engine/nav/nav_corridor.h"
#include "engine/nav/navigation_system.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene/world.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// An agent this close to the end of its path (or within its stopping distance) has arrived.
constexpr float kArrivalDistance = 0.05f;
// A node moved by someone else by more than this teleports the agent instead of sliding it.
constexpr float kTeleportDistance = 1.0f;
// Node moves below this are rounding, not moves.
constexpr float kExternalMoveEpsilon = 1e-4f;
// The node turns only while the agent moves faster than this, m/s.
constexpr float kTurnMinSpeed = 0.05f;
// setDestination with a target this close to the last one keeps the current path, so that
// callers may set the destination every frame without re-planning.
constexpr float kSameTargetDistance = 1e-3f;

} // namespace

void NavAgent::describe(TypeBuilder<NavAgent>& t) {
    t.field("speed", &NavAgent::speed, atLeast(0))
        .field("acceleration", &NavAgent::acceleration, atLeast(0))
        .field("angularSpeed", &NavAgent::angularSpeed, atLeast(0))
        .field("stoppingDistance", &NavAgent::stoppingDistance, atLeast(0))
        .field("autoBraking", &NavAgent::autoBraking)
        .field("radius", &NavAgent::radius, atLeast(0))
        .field("height", &NavAgent::height, atLeast(0))
        .field("baseOffset", &NavAgent::baseOffset)
        .field("updatePosition", &NavAgent::updatePosition)
        .field("updateRotation", &NavAgent::updateRotation);
}

NavAgent::NavAgent() = default;
NavAgent::~NavAgent() = default;

void NavAgent::onEnable() {
    if (!corridor_) corridor_ = std::make_unique<NavCorridor>();
    // Placed on the mesh lazily, at the next query or navigation phase: during a scene load
    // the mesh is not built yet.
    meshVersion_ = 0;
    onMesh_ = false;
    footPosition_ = nodeFoot();
    writtenNodePosition_ = node().position();
    world().system<NavigationSystem>().registerAgent(*this);
}

void NavAgent::onDisable() {
    if (auto* system = world().findSystem<NavigationSystem>()) system->unregisterAgent(*this);
    clearPath();
    onMesh_ = false;
    velocity_ = Vec3(0.0f);
    velocityOverride_.reset();
}

void NavAgent::onDestroy() {
    if (auto* system = world().findSystem<NavigationSystem>()) system->unregisterAgent(*this);
}

NavMesh* NavAgent::currentMesh() const {
    return world().system<NavigationSystem>().mesh();
}

Vec3 NavAgent::nodeFoot() const {
    return node().position() - Vec3(0.0f, baseOffset, 0.0f);
}

bool NavAgent::setDestination(const Vec3& target) {
    if (!isActiveAndEnabled()) return false;
    NavMesh* mesh = currentMesh();
    if (!mesh) return false;
    followMesh(*mesh, world().system<NavigationSystem>().meshVersion());
    if (!onMesh_) return false;
    if (hasPath_ && nearlyEqual(target, requestedTarget_, kSameTargetDistance)) return true;
    const Vec3 previousTarget = requestedTarget_;
    requestedTarget_ = target;
    if (!replan(*mesh)) {
        requestedTarget_ = previousTarget;
        return false;
    }
    return true;
}

NavPath NavAgent::calculatePath(const Vec3& target) const {
    if (!isActiveAndEnabled()) return {};
    auto& system = world().system<NavigationSystem>();
    NavMesh* mesh = system.mesh();
    if (!mesh) return {};
    std::optional<NavPoint> start;
    if (onMesh_ && meshVersion_ == system.meshVersion())
        start = corridor_->location();
    else
        start = mesh->locateAgent(nodeFoot());
    if (!start) return {};
    return mesh->findPath(*start, target);
}

void NavAgent::resetPath() {
    clearPath();
}

void NavAgent::clearPath() {
    hasPath_ = false;
    pathStatus_ = NavPathStatus::None;
    remainingDistance_ = 0.0f;
    desiredVelocity_ = Vec3(0.0f);
    if (corridor_ && onMesh_) corridor_->reset(corridor_->location());
}

void NavAgent::setVelocity(const Vec3& v) {
    velocity_ = v;
    velocityOverride_ = v;
}

bool NavAgent::warp(const Vec3& position) {
    if (!isActiveAndEnabled()) return false;
    auto& system = world().system<NavigationSystem>();
    NavMesh* mesh = system.mesh();
    if (!mesh) return false;
    std::optional<NavPoint> point =
        mesh->nearestPoint(position, Vec3(2.0f, mesh->settings().agentHeight, 2.0f));
    if (!point) return false;
    meshVersion_ = system.meshVersion();
    corridor_->reset(*point);
    footPosition_ = point->position;
    onMesh_ = true;
    velocity_ = Vec3(0.0f);
    if (hasPath_ && !replan(*mesh)) clearPath();
    writeNode();
    return true;
}

// ---- the navigation phase ---------------------------------------------------------------

void NavAgent::followMesh(NavMesh& mesh, uint64_t meshVersion) {
    if (meshVersion_ != meshVersion || !onMesh_) {
        // A new mesh or re-carved tiles: polygon references may be stale, so find the ground
        // again and re-plan over the mesh as it is now.
        meshVersion_ = meshVersion;
        if (!relocate(mesh, updatePosition ? nodeFoot() : footPosition_)) return;
        if (hasPath_ && !replan(mesh)) clearPath();
        return;
    }
    if (!updatePosition) return;
    const Vec3 nodePosition = node().position();
    const float moved = distance(nodePosition, writtenNodePosition_);
    if (moved <= kExternalMoveEpsilon) return;
    // Someone else moved the node: the agent follows it.
    const Vec3 horizontalMove(nodePosition.x - writtenNodePosition_.x, 0.0f,
                              nodePosition.z - writtenNodePosition_.z);
    writtenNodePosition_ = nodePosition;
    if (moved > kTeleportDistance) {
        if (relocate(mesh, nodeFoot()) && hasPath_ && !replan(mesh)) clearPath();
    } else if (magnitude(horizontalMove) > kExternalMoveEpsilon) {
        // A slide keeps the agent on the surface, so a move straight up or down (a body that
        // fell a little under gravity) would end where the agent stands: only moves across count.
        footPosition_ = corridor_->moveToward(mesh, nodeFoot());
        if (hasPath_) refreshLookAhead(mesh);
    }
}

bool NavAgent::relocate(NavMesh& mesh, const Vec3& foot) {
    std::optional<NavPoint> point = mesh.locateAgent(foot);
    onMesh_ = point.has_value();
    if (!onMesh_) return false;
    corridor_->reset(*point);
    footPosition_ = point->position;
    return true;
}

bool NavAgent::replan(NavMesh& mesh) {
    std::optional<NavCorridorPlan> plan = mesh.planCorridor(corridor_->location(), requestedTarget_);
    if (!plan) return false;
    corridor_->follow(*plan);
    destination_ = plan->end;
    hasPath_ = true;
    pathStatus_ = plan->reachesGoal ? NavPathStatus::Complete : NavPathStatus::Partial;
    refreshLookAhead(mesh);
    return true;
}

void NavAgent::refreshLookAhead(NavMesh& mesh) {
    const NavLookAhead ahead = corridor_->lookAhead(mesh);
    nextCorner_ = ahead.nextCorner;
    remainingDistance_ = ahead.remainingDistance;
    const float toStop = remainingDistance_ - stoppingDistance;
    float desiredSpeed = toStop > 0.0f ? speed : 0.0f;
    // Braking at `acceleration` from this speed ends exactly at the stopping point.
    if (autoBraking && toStop > 0.0f)
        desiredSpeed = std::min(desiredSpeed, std::sqrt(2.0f * acceleration * toStop));
    desiredVelocity_ = isStopped_ ? Vec3(0.0f) : normalizeOrZero(nextCorner_ - footPosition_) * desiredSpeed;
}

void NavAgent::steer(float deltaTime) {
    if (!onMesh_) {
        velocity_ = Vec3(0.0f);
        return;
    }
    if (velocityOverride_) return; // the written velocity is this frame's motion
    const Vec3 desired = hasPath_ && !isStopped_ ? desiredVelocity_ : Vec3(0.0f);
    velocity_ = moveTowards(velocity_, desired, acceleration * deltaTime);
}

void NavAgent::move(NavMesh& mesh, const Vec3& separation, float deltaTime) {
    const bool steered = !velocityOverride_;
    velocityOverride_.reset();
    if (!onMesh_) return;
    Vec3 step = velocity_ * deltaTime;
    // Steering never carries the agent past its stopping point.
    if (steered && hasPath_)
        step = clampMagnitude(step, std::max(0.0f, remainingDistance_ - stoppingDistance));
    const Vec3 target = footPosition_ + step + separation;
    if (target != footPosition_) footPosition_ = corridor_->moveToward(mesh, target);
    if (hasPath_) {
        refreshLookAhead(mesh);
        if (remainingDistance_ <= std::max(stoppingDistance, kArrivalDistance)) {
            clearPath();
            if (steered) velocity_ = Vec3(0.0f);
        }
    }
    writeNode();
    turnTowardMotion(deltaTime);
}

void NavAgent::writeNode() {
    if (!updatePosition) return;
    node().setPosition(footPosition_ + Vec3(0.0f, baseOffset, 0.0f));
    writtenNodePosition_ = node().position();
    stopBodyFalling();
}

// The mesh holds the agent up, so a simulated body on its object keeps no speed of fall: left
// alone, gravity adds to it on every step until one step carries the body through the floor.
void NavAgent::stopBodyFalling() {
    RigidBody* simulated = body();
    if (!simulated || simulated->isKinematic()) return;
    const Vec3 velocity = simulated->velocity();
    if (velocity.y < 0.0f) simulated->setVelocity(Vec3(velocity.x, 0.0f, velocity.z));
}

RigidBody* NavAgent::body() {
    if (RigidBody* cached = body_.get(); cached && !cached->pendingDestroy()) return cached;
    RigidBody* found = getComponent<RigidBody>();
    body_ = found;
    return found;
}

void NavAgent::turnTowardMotion(float deltaTime) {
    if (!updateRotation) return;
    const Vec3 heading(velocity_.x, 0.0f, velocity_.z);
    if (magnitude(heading) < kTurnMinSpeed) return;
    node().setRotation(rotateTowards(node().rotation(), lookRotation(heading), angularSpeed * deltaTime));
}

} // namespace engine
