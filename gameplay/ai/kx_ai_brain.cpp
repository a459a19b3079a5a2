/*
 * Splits an AI character's frame into a choice and an action: selectTargetState settles the target
 * and state, and applyStateAction carries out what the state asks for. The steps bind
 * brainFields() afresh and work through references into the deriving brain, so a value changed by
 * a hook such as closestTarget or CheckPlayerVisibility is seen at once by the step that called
 * it. acceptNoise stands beside that pair: it fills the alarm timer and noise position, which
 * enemySelection and checkingSound read later.
 */
#include "gameplay/ai/kx_ai_brain.h"

#include "engine/nav/nav_agent.h"
#include "engine/scene/world.h"
#include "engine/ui/world_text.h"
#include "gameplay/ai/kx_ai_shared.h"
#include "gameplay/world/kx_look_to_camera.h"

#include <algorithm>
#include <cstdio>

namespace kx {

using namespace engine;

namespace {

constexpr float kNoiseReached = 2.0f;         // metres from the noise at which the walk there ends
constexpr float kFriendFollowDistance = 4.0f; // metres from the friend beyond which it is followed
constexpr float kAlarmMemory = 15.0f;         // seconds within which a noise continues the last alarm
constexpr float kNoPathDistance = 999.0f;     // a remaining distance above this means no path is known

} // namespace

// The order must follow the AIState values, because writeDebugLabel uses the state as an index:
// CheckingSound is 5 and so is the sixth name.
const std::vector<std::string>& KxAIBrain::stateNames() {
    static const std::vector<std::string> names = {"Patrol",       "Wander",           "ChasingPlayer",
                                                   "AimingPlayer", "Attacking",        "CheckingSound",
                                                   "Dead",         "TowerDefensePath", "FriendlyFollow"};
    return names;
}

// ---- route -----------------------------------------------------------------------------------

void KxAIBrain::GetCLoserWaypoint() {
    Fields f = brainFields();
    if (f.waypoints.empty()) return;
    const NavAgent* walker = f.agent.get();
    if (!walker || walker->remainingDistance() <= kNoPathDistance) {
        // With four waypoints the index becomes 3, the last, so the step on made by
        // ChangeWaytpoint leads to the start of the route.
        f.actualWaypoint = static_cast<int>(f.waypoints.size()) - 1;
        ChangeWaytpoint();
    } else if (const SceneObject* first = f.waypoints.front().get()) {
        SetWaypoint(first->node().position());
    }
}

// Walks to finalGoal, slowing down for the last 2 m, waits its randomised time there and goes on.
// A wait of zero or less is over at once.
void KxAIBrain::patrolWalk(Fields& f, float dt) {
    const NavAgent* walker = f.agent.get();
    if (!walker) return;
    // patrolStep only decides; the movement is done here. Its three answers are tested separately,
    // so stopping and moving on to the next waypoint do not exclude each other.
    const brain::PatrolStep step = brain::patrolStep(walker->remainingDistance(), f.waiting, f.waitTimer,
                                                     f.actualTimeToWait, dt, f.normalSpeed, f.aimingSpeed);
    if (step.walk) MoveForward(step.walkSpeed, f.finalGoal);
    if (step.stop) StopMovement();
    if (step.nextWaypoint) ChangeWaytpoint();
}

// ---- state selection ---------------------------------------------------------------------------

void KxAIBrain::selectTargetState(float dt) {
    // Both kinds of brain reach the sight test only with something to look for: a friendly one
    // needs a target, an enemy one needs enemySelection to return true. A target that fails the
    // test is dropped with the distance set to 999 m.
    Fields f = brainFields();
    if (f.friendlyAI) {
        friendlySelection(f);
        if (!f.target) return;
    } else if (!enemySelection(f, dt)) {
        return;
    }
    CheckPlayerVisibility(f.lookAngle);
    if (!f.playerIsVisible) dropTarget(kDroppedTargetDistance);
}

void KxAIBrain::friendlySelection(Fields& f) {
    closestTarget();
    GetClosestFriends();
    // Without a friend the distance keeps its last value, which is why friendlyFollow also checks
    // that the friend exists before walking.
    if (const SceneObject* followed = f.closestFriend.get())
        f.closestFriendDistance = distance(measureOrigin(), followed->node().position());
    if (!f.target) f.actualState = AIState::FriendlyFollow;
}

// False when the selection ends here (the sight test does not run).
bool KxAIBrain::enemySelection(Fields& f, float dt) {
    // Counted down before the early return below, so an alarm runs out even while there are no
    // candidates. With 0.01 s left and a dt of 0.016 the timer stops at 0, and the distance test
    // decides in the same call.
    if (f.actualAlarmedTimer > 0.0f) f.actualAlarmedTimer = std::max(0.0f, f.actualAlarmedTimer - dt);
    if (f.candidates.empty() || f.doNotAttackPlayer) return false;
    closestTarget();
    if (const SceneObject* target = f.target.get()) f.playerActualDistance = distanceToAimPoint(*target);
    // A running alarm outranks distance, even with a target close by. The sight test skipped by
    // returning false is made by checkingSound instead.
    if (f.actualAlarmedTimer > 0.0f) {
        f.actualState = AIState::CheckingSound;
        return false;
    }
    // A target exactly at awarnessDistance still goes on to the sight test. If no target is held,
    // the distance is the last one stored, such as the 999 m of a dropped target.
    if (f.playerActualDistance > f.awarnessDistance) {
        f.actualState = AIState::Patrol;
        return false;
    }
    return true;
}

// ---- state actions -----------------------------------------------------------------------------

void KxAIBrain::applyStateAction(float dt) {
    Fields f = brainFields();
    // Read once for the whole action: a target found by closestTarget below is acted on at the
    // next call.
    const SceneObject* target = f.target.get();
    switch (f.actualState) {
    case AIState::Patrol:
        if (f.standInPlace)
            StopMovement();
        else if (!f.waypoints.empty())
            patrolWalk(f, dt);
        break;
    case AIState::Wander:
    case AIState::Dead:
        StopMovement();
        break;
    case AIState::ChasingPlayer:
        if (!target) break;
        if (f.standInPlace)
            StopMovement();
        else
            MoveForward(f.chasingSpeed, target->node().position());
        break;
    case AIState::AimingPlayer:
        if (!target) break;
        if (f.standInPlace)
            StopMovement();
        else
            MoveForward(f.aimingSpeed, target->node().position());
        LookToTarget(target->node().position());
        attackTarget();
        break;
    case AIState::Attacking:
        if (target) {
            LookToTarget(target->node().position());
            attackTarget();
            StopMovement();
        } else {
            // The distance is reset before the search, so if nothing is found the old target's
            // distance does not linger and pass the awareness test in enemySelection.
            f.playerActualDistance = kDroppedTargetDistance;
            closestTarget();
        }
        break;
    case AIState::CheckingSound:
        checkingSound(f);
        break;
    case AIState::TowerDefensePath:
        towerDefenseWalk();
        break;
    case AIState::FriendlyFollow:
        friendlyFollow(f);
        break;
    }
}

void KxAIBrain::checkingSound(Fields& f) {
    // At 5 m from the noise the brain walks on; at 1.9 m it stops and keeps looking around until
    // the alarm timer runs out. One that stands in place only looks.
    if (!f.standInPlace && distance(measureOrigin(), f.lastNoisePos) >= kNoiseReached)
        MoveForward(f.normalSpeed, f.lastNoisePos);
    else
        StopMovement();
    CheckPlayerVisibility(f.lookAngle);
}

void KxAIBrain::friendlyFollow(Fields& f) {
    lowerAim();
    const SceneObject* followed = f.closestFriend.get();
    if (!f.standInPlace && f.closestFriendDistance >= kFriendFollowDistance && followed)
        MoveForward(f.normalSpeed, followed->node().position());
    else
        StopMovement();
    // selectTargetState returns before its own sight test when a friendly brain holds no target,
    // so the look for enemies while following happens here.
    CheckPlayerVisibility(f.lookAngle);
}

// ---- hearing -----------------------------------------------------------------------------------

void KxAIBrain::acceptNoise(NavAgent& walker, Vec3 noisePos, float now, bool ignoreWithoutWalk) {
    Fields f = brainFields();
    // The path and destination must be read before SetWaypoint sends the agent towards the noise;
    // otherwise a rejected noise could not give the old walk back.
    const bool hadPath = walker.hasPath();
    const Vec3 previousDestination = walker.destination();
    SetWaypoint(noisePos);
    if (!walker.pathExists(noisePos) || (ignoreWithoutWalk && walker.remainingDistance() == 0.0f)) {
        if (hadPath)
            walker.setDestination(previousDestination);
        else
            walker.resetPath();
        return;
    }
    // A new alarm starts only on patrol; a noise within the memory of the last one goes on.
    if (f.newtAlarm == 0.0f || now >= f.newtAlarm + kAlarmMemory) {
        if (f.actualState != AIState::Patrol) return;
        // Runs only when a new alarm starts, not for noises that continue one.
        alertTrigger();
    }
    f.lastNoisePos = noisePos;
    // Each accepted noise restarts the 15 s memory. After noises at 100 s and 110 s, one at 124 s
    // still continues the alarm, since 124 is below 125; measured from the first it would count as
    // new.
    f.newtAlarm = now;
    // The state is not set here. The filled timer makes enemySelection choose CheckingSound on a
    // later pass; friendlySelection does not read it.
    f.actualAlarmedTimer = f.alarmedTimer;
    walker.setDestination(noisePos);
}

// ---- debug label -------------------------------------------------------------------------------

void KxAIBrain::switchDebug(bool& DebugOn, Ref<WorldText>& label, SceneObject* head) {
    DebugOn = !DebugOn;
    // The new label is stored through the reference, so later switches reuse it. Without a head
    // none is made and only the flag flips.
    if (!label && DebugOn && head) {
        SceneObject& made = head->world().createObject("DebugLabel", head);
        made.node().setLocalPosition(Vec3(0.0f, 2.4f, 0.0f));
        made.addComponent<KxLookToCamera>();
        WorldText* text = made.addComponent<WorldText>();
        text->characterSize = 0.2f;
        label = text;
    }
    if (WorldText* shown = label.get()) shown->setEnabled(DebugOn);
}

void KxAIBrain::writeDebugLabel(WorldText& label, const DebugReading& reading, std::string& text) {
    auto whole = [](float value) { return std::to_string(roundToInt(value)); };
    text = stateNames()[static_cast<int>(reading.state)];
    text += "\nAlarmed= " + whole(reading.alarmed);
    text += "\nForgetPlayer= " + whole(reading.forgetPlayer);
    if (reading.friendly) {
        if (const SceneObject* enemy = reading.enemy) {
            text += "\nEnemyDistance= " + whole(distance(enemy->node().position(), reading.bodyPosition));
            text += "\nactualEnemy= " + enemy->name();
            text += std::string("\nCanAttack= ") + (reading.canAttack ? "True" : "False");
        } else {
            char number[32];
            // Up to six significant digits without trailing zeros, so 4.5 shows as "4.5"; the
            // longest float written this way fits well within 32 characters.
            std::snprintf(number, sizeof number, "%g", reading.friendDistance);
            text += std::string("\nFriendDistance= ") + number;
        }
    }
    label.text = text;
    switch (reading.state) {
    case AIState::Patrol:
    case AIState::FriendlyFollow:
        label.color = Color::white;
        break;
    case AIState::ChasingPlayer:
        label.color = Color::green * 3.0f;
        break;
    case AIState::AimingPlayer:
        label.color = Color::yellow * 2.0f;
        break;
    case AIState::Attacking:
        label.color = Color::red * 2.0f;
        break;
    case AIState::CheckingSound:
        label.color = Color::cyan;
        break;
    case AIState::Dead:
        label.color = Color::grey;
        break;
    case AIState::Wander:
    case AIState::TowerDefensePath:
        // These states set no colour, so the label keeps that of the state shown before.
        break;
    }
}

} // namespace kx
