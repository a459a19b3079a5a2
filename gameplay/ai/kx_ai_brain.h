#pragma once

// The state machine that the current AI controller and the older single-object enemy both run:
// choosing between patrol, alarm, chase, aim and attack from the target held, the action of
// each state, walking to a noise, following a friend and accepting a heard noise. Each brain
// derives from this, hands the steps its own fields (it keeps their names) and supplies the
// actions its body performs; what differs between the two (where distances are measured from,
// a tower-defence walk, the animator writes) stays in those hooks.

#include "engine/core/math.h"
#include "engine/scene/object_ref.h"

#include <string>
#include <vector>

namespace engine {
class NavAgent;
class SceneObject;
class WorldText;
} // namespace engine

namespace kx {

class KxAIBrain {
public:
    enum class AIState {
        Patrol = 0,
        Wander = 1,
        ChasingPlayer = 2,
        AimingPlayer = 3,
        Attacking = 4,
        CheckingSound = 5,
        Dead = 6,
        TowerDefensePath = 7,
        FriendlyFollow = 8
    };

    static const std::vector<std::string>& stateNames(); // by AIState value

    // Distance the perception reports once it let a target go, metres.
    static constexpr float kDroppedTargetDistance = 999.0f;

    // ---- actions both bodies have, under the same names ----------------------------------------
    virtual void StopMovement() = 0;
    virtual void MoveForward(float speed, engine::Vec3 goal) = 0;
    virtual void LookToTarget(engine::Vec3 target) = 0;
    virtual void CheckPlayerVisibility(float actualLookAngle) = 0;
    virtual void GetClosestFriends() = 0;
    virtual void SetWaypoint(engine::Vec3 Pos) = 0;
    virtual void ChangeWaytpoint() = 0; // on to the next waypoint of the route, after its wait

    // Starts the route at its first waypoint: without an agent, or with one that knows its
    // path, as a step on from the last waypoint (so the index and the wait follow the route's
    // rules); while the agent knows no path yet, by heading for the first waypoint directly.
    void GetCLoserWaypoint();

protected:
    ~KxAIBrain() = default;

    // The brain's own fields that the shared steps read and write, bound afresh for each step.
    struct Fields {
        AIState& actualState;
        engine::ObjectRef& target; // the target held
        const std::vector<engine::ObjectRef>& candidates;
        const std::vector<engine::ObjectRef>& waypoints;
        int& actualWaypoint;
        const engine::Ref<engine::NavAgent>& agent;
        bool& waiting; // at a waypoint, for its randomised wait
        float& waitTimer;
        const float& actualTimeToWait;
        const engine::Vec3& finalGoal; // the current randomised destination
        const engine::ObjectRef& closestFriend;
        float& closestFriendDistance;
        float& playerActualDistance;
        const bool& playerIsVisible;
        const bool& friendlyAI;
        const bool& standInPlace;
        const bool& doNotAttackPlayer;
        const float& chasingSpeed;
        const float& normalSpeed;
        const float& aimingSpeed;
        const float& awarnessDistance;
        const float& lookAngle;
        engine::Vec3& lastNoisePos;
        const float& alarmedTimer;
        float& actualAlarmedTimer;
        float& newtAlarm;
    };
    virtual Fields brainFields() = 0;
    // The binding for a brain whose fields carry the shared names; only its target and its
    // candidates are named differently.
    template <class Brain>
    static Fields bindFields(Brain& brain, engine::ObjectRef& target,
                             const std::vector<engine::ObjectRef>& candidates) {
        return {.actualState = brain.actualState,
                .target = target,
                .candidates = candidates,
                .waypoints = brain.waypoints,
                .actualWaypoint = brain.actualWaypoint,
                .agent = brain.agent,
                .waiting = brain.waiting,
                .waitTimer = brain.waitTimer,
                .actualTimeToWait = brain.actualTimeToWait,
                .finalGoal = brain.finalGoal,
                .closestFriend = brain.closestFriend,
                .closestFriendDistance = brain.closestFriendDistance,
                .playerActualDistance = brain.playerActualDistance,
                .playerIsVisible = brain.playerIsVisible,
                .friendlyAI = brain.friendlyAI,
                .standInPlace = brain.standInPlace,
                .doNotAttackPlayer = brain.doNotAttackPlayer,
                .chasingSpeed = brain.chasingSpeed,
                .normalSpeed = brain.normalSpeed,
                .aimingSpeed = brain.aimingSpeed,
                .awarnessDistance = brain.awarnessDistance,
                .lookAngle = brain.lookAngle,
                .lastNoisePos = brain.lastNoisePos,
                .alarmedTimer = brain.alarmedTimer,
                .actualAlarmedTimer = brain.actualAlarmedTimer,
                .newtAlarm = brain.newtAlarm};
    }

    // ---- hooks: the brain's own versions of the steps --------------------------------------------
    virtual void attackTarget() = 0;  // an attack on the target held
    virtual void closestTarget() = 0; // the nearest living candidate becomes the target
    virtual void dropTarget(float distance) = 0;
    // Metres from the sensor point to the target's aim point.
    virtual float distanceToAimPoint(const engine::SceneObject& target) const = 0;
    virtual void towerDefenseWalk() = 0;
    // Where distances to a friend and to a heard noise are measured from.
    virtual engine::Vec3 measureOrigin() const = 0;
    // The animator's "Aiming" off while a friend is followed.
    virtual void lowerAim() = 0;
    virtual void alertTrigger() = 0;

    // ---- the shared steps ----------------------------------------------------------------------
    // Target and state from what the brain perceives (after the death and sensor steps); `dt`
    // is this frame's time, seconds.
    void selectTargetState(float dt);
    void applyStateAction(float dt);
    // The noise at `noisePos`, heard at game time `now`: unreachable (or, with
    // `ignoreWithoutWalk`, leaving nothing to walk) it is ignored and the walk goes on where it
    // went; otherwise it alarms a patrol, or continues an alarm heard within the last 15 s.
    void acceptNoise(engine::NavAgent& walker, engine::Vec3 noisePos, float now, bool ignoreWithoutWalk);

    // What the debug label shows: the state and its timers, and for a friendly brain the enemy
    // held (with its distance from the body) or, holding none, the friend's distance.
    struct DebugReading {
        AIState state;
        float alarmed; // seconds
        float forgetPlayer;
        bool friendly;
        const engine::SceneObject* enemy; // null: the friend's distance is shown
        engine::Vec3 bodyPosition;
        bool canAttack;
        float friendDistance;
    };
    // Rebuilds `text` (kept by the brain so the label costs no allocation per frame) and
    // writes it and the state's colour to the label.
    static void writeDebugLabel(engine::WorldText& label, const DebugReading& reading, std::string& text);
    // Flips DebugOn and shows or hides the label with it. A brain without a label gets one
    // above `head` the first time it is shown, so templates need not carry one.
    static void switchDebug(bool& DebugOn, engine::Ref<engine::WorldText>& label, engine::SceneObject* head);

private:
    void friendlySelection(Fields& f);
    void patrolWalk(Fields& f, float dt);
    bool enemySelection(Fields& f, float dt);
    void checkingSound(Fields& f);
    void friendlyFollow(Fields& f);
};

} // namespace kx
