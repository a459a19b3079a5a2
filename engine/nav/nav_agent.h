#pragma once

// A character that walks the navigation mesh.
//
// Paths are computed synchronously: setDestination plans the whole route before it returns,
// so hasPath, remainingDistance and desiredVelocity are valid in the same frame, and a path
// is never pending. The agent moves in the navigation phase of the frame, along the corners
// of its polygon corridor, accelerating toward `speed` and braking so that it stops
// `stoppingDistance` short of the end.
//
// Position ownership: while enabled (and updatePosition is on) the agent writes its node's
// world position every navigation phase: the foot point on the mesh plus `baseOffset` up.
// Anything else that moves the node (a script, a physics body) is taken as a move of the
// agent: a small move slides the agent along the mesh from where it stood; a move of more
// than a metre teleports it like warp(). A non-kinematic rigid body on the same object is
// therefore overruled, not fought: the physics world takes the node the agent wrote as a
// teleport of the body, simulates from there (gravity, contacts), and the agent puts the
// result back onto the mesh surface in the next navigation phase. The body's own velocity is
// left as the simulation made it, except that each write takes out its downward part (the mesh
// holds the body up, so it gathers no speed of fall); freeze its rotation (or make it
// kinematic) while an agent drives it.

#include "engine/nav/nav_path.h"
#include "engine/scene/component.h"

#include <memory>
#include <optional>

namespace engine {

class NavCorridor;
class NavMesh;
class RigidBody;

class NavAgent : public Reflect<NavAgent, Component> {
public:
    static constexpr const char* kTypeName = "NavAgent";
    static void describe(TypeBuilder<NavAgent>& t);

    float speed = 3.5f;            // top speed along the path, m/s
    float acceleration = 8.0f;     // m/s^2, for speeding up and braking
    float angularSpeed = 120.0f;   // turning rate of the node toward its motion, degrees/s
    float stoppingDistance = 0.0f; // the agent stops this far (along the path) before the end, metres
    bool autoBraking = true;       // slow down before the end instead of stopping dead
    float radius = 0.5f;           // metres, for keeping agents apart (the mesh is built for one radius)
    float height = 2.0f;           // metres; agents whose feet are further apart vertically ignore each other
    float baseOffset = 0.0f;       // node height above the agent's foot point, metres
    bool updatePosition = true;    // write the node's position
    bool updateRotation = true;    // turn the node toward its motion, only while it moves

    NavAgent();
    ~NavAgent() override;

    // Plans a path to `target` and starts walking it. A goal off the mesh, or one that cannot
    // be reached, is replaced by the reachable point nearest to it. False (the previous path
    // kept) when the agent is disabled or not on a mesh.
    bool setDestination(const Vec3& target);
    // The end point of the current (or last) path: the goal as snapped to the mesh.
    Vec3 destination() const { return destination_; }
    // The path from here to `target`, without changing anything about the agent.
    NavPath calculatePath(const Vec3& target) const;
    // True when a complete path to `target` exists.
    bool pathExists(const Vec3& target) const {
        return calculatePath(target).status == NavPathStatus::Complete;
    }
    void resetPath();

    bool hasPath() const { return hasPath_; }
    bool pathPending() const { return false; }
    NavPathStatus pathStatus() const { return pathStatus_; }
    // Metres left along the path; 0 without a path or once arrived.
    float remainingDistance() const { return hasPath_ ? remainingDistance_ : 0.0f; }

    bool isStopped() const { return isStopped_; }
    // A stopped agent brakes and stands, keeping its path.
    void setStopped(bool stopped) { isStopped_ = stopped; }

    // The velocity of the last move (or the one just written), m/s.
    Vec3 velocity() const { return velocity_; }
    // Moves the agent by `v` in this frame's navigation phase instead of its own steering;
    // steering resumes from this velocity next frame.
    void setVelocity(const Vec3& v);
    // Where the steering wants to go this frame, at full speed.
    Vec3 desiredVelocity() const { return desiredVelocity_; }

    // Moves the agent to the mesh point nearest `position` (within a couple of metres) and
    // re-plans to its destination if it had a path. False when no mesh is near.
    bool warp(const Vec3& position);
    // The agent's foot point on the mesh (the node is here plus baseOffset when updatePosition).
    Vec3 nextPosition() const { return footPosition_; }
    bool isOnNavMesh() const { return onMesh_; }

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    friend class NavigationSystem;

    // ---- the navigation phase, called by the system in this order each frame ----------
    void followMesh(NavMesh& mesh, uint64_t meshVersion);
    void steer(float deltaTime);
    void move(NavMesh& mesh, const Vec3& separation, float deltaTime);

    NavMesh* currentMesh() const;
    bool relocate(NavMesh& mesh, const Vec3& foot);
    bool replan(NavMesh& mesh);
    void refreshLookAhead(NavMesh& mesh);
    void clearPath();
    void writeNode();
    void stopBodyFalling();
    RigidBody* body();
    void turnTowardMotion(float deltaTime);
    Vec3 nodeFoot() const;

    std::unique_ptr<NavCorridor> corridor_;
    uint64_t meshVersion_ = 0;
    bool onMesh_ = false;
    bool hasPath_ = false;
    bool isStopped_ = false;
    NavPathStatus pathStatus_ = NavPathStatus::None;
    Vec3 requestedTarget_{0.0f};
    Vec3 destination_{0.0f};
    Vec3 footPosition_{0.0f};
    Vec3 writtenNodePosition_{0.0f};
    Vec3 nextCorner_{0.0f};
    float remainingDistance_ = 0.0f;
    Vec3 velocity_{0.0f};
    Vec3 desiredVelocity_{0.0f};
    std::optional<Vec3> velocityOverride_;
    // The rigid body on the agent's object, kept so that each node write need not search the
    // object's components; looked up again while it reads empty or is being destroyed.
    Ref<RigidBody> body_;
};

} // namespace engine
