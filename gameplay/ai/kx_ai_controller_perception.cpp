// Perception of the AI controller: candidate targets and the nearest one, friends, sight (a
// view cone and a throttled sight ray), hearing, the patrol route and the debug label.

#include "engine/input/input_system.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/world.h"
#include "gameplay/actors/kx_actor_utils.h"
#include "gameplay/actors/kx_constants.h"
#include "gameplay/ai/kx_ai_controller.h"
#include "gameplay/ai/kx_ai_shared.h"
#include "gameplay/ai/kx_waypoints_route.h"
#include "gameplay/characters/kx_character.h"
#include "gameplay/vehicles/kx_vehicle.h"

namespace kx {

using namespace engine;

namespace {

constexpr float kAimHeight = 1.6f;        // metres above a target's node for distances and attacks
constexpr float kSightHeight = 0.5f;      // metres above a target's node that the sight ray aims at
constexpr float kSightRayInterval = 0.1f; // seconds between two sight rays

// Set once and destroyed (or never set): a handle that held something and reads empty now.
template <class R> bool wentAway(const R& handle) {
    return handle.world() != nullptr && !handle.get();
}

bool isDead(const KxCharacter* character) {
    return character && character->isDead;
}

// A candidate whose model carries the relay of a dead character.
bool isDeadCandidate(const SceneObject& candidate) {
    const KxActorUtils* utils = candidate.getComponent<KxActorUtils>();
    return utils && isDead(utils->character.get());
}

} // namespace

Vec3 KxAIController::aimPoint(const SceneObject& target) {
    return target.node().position() + Vec3(0.0f, kAimHeight, 0.0f);
}

float KxAIController::distanceToAimPoint(const SceneObject& target) const {
    return distance(actualSensorPos, aimPoint(target));
}

// ---- candidates and the nearest target ----------------------------------------------------------

void KxAIController::FindPlayers() {
    auto listOf = [this](const char* tagName) {
        std::vector<ObjectRef> list;
        for (SceneObject* found : world().findAllWithTag(tagName))
            list.push_back(found->ref());
        return list;
    };
    if (friendlyAI) {
        friends = listOf(tag::Player);
        GetClosestFriends();
        existingPossibleTargets = listOf(tag::Enemy);
    } else {
        existingPossibleTargets = listOf(tag::Player);
    }
    GetClosestTarget();
}

void KxAIController::GetClosestTarget() {
    dropLostTarget();
    if (existingPossibleTargets.empty()) {
        dropTarget(kNoCandidatesDistance);
        actualState = AIState::Patrol;
        return;
    }
    // The current target's distance is the bar: only a strictly nearer candidate replaces it.
    for (const ObjectRef& ref : existingPossibleTargets) {
        SceneObject* candidate = ref.get();
        if (!candidate || isDeadCandidate(*candidate)) continue;
        const float d = distanceToAimPoint(*candidate);
        if (d < playerActualDistance) chooseTarget(*candidate, d);
    }
}

void KxAIController::chooseTarget(SceneObject& candidate, float d) {
    charTargetTransform = candidate.ref();
    charTargetUtils = candidate.getComponent<KxActorUtils>();
    SceneObject* parent = candidate.node().parentObject();
    charTargetConstroller = parent ? parent->getComponent<KxAIController>() : nullptr;
    playerActualDistance = d;
}

void KxAIController::dropTarget(float d) {
    charTargetTransform.reset();
    charTargetUtils.reset();
    charTargetConstroller.reset();
    playerActualDistance = d;
}

bool KxAIController::targetLost() const {
    if (wentAway(charTargetTransform) || wentAway(charTargetUtils) || wentAway(charTargetConstroller))
        return true;
    const KxActorUtils* utils = charTargetUtils.get();
    const KxAIController* brain = charTargetConstroller.get();
    return (utils && isDead(utils->character.get())) || (brain && isDead(brain->character.get()));
}

void KxAIController::dropLostTarget() {
    if (!targetLost()) return;
    dropTarget(kNoCandidatesDistance);
    playerIsVisible = false;
}

void KxAIController::GetClosestFriends() {
    dropLostFriend();
    for (const ObjectRef& ref : friends) {
        const SceneObject* candidate = ref.get();
        if (!candidate) continue;
        const float d = distance(actualSensorPos, candidate->node().position());
        if (d < closestFriendDistance) {
            closestFriend = candidate->ref();
            closestFriendDistance = d;
        }
    }
}

void KxAIController::dropLostFriend() {
    const SceneObject* followed = closestFriend.get();
    if (!wentAway(closestFriend) && !(followed && isDeadCandidate(*followed))) return;
    closestFriend.reset();
    closestFriendDistance = kNoFriendDistance;
}

// ---- sight ----------------------------------------------------------------------------------------

void KxAIController::CheckPlayerVisibility(float actualLookAngle) {
    const SceneObject* target = charTargetTransform.get();
    const SceneObject* body = model();
    if (!target || !body) return;
    const Vec3 dir = target->node().position() + Vec3(0.0f, kSightHeight, 0.0f) - actualSensorPos;
    const bool inCone = angle(dir, body->node().forward()) < actualLookAngle;
    if (inCone && !doNotAttackPlayer && !isDead(character.get())) {
        const float now = static_cast<float>(time().time);
        if (now >= playerLastTimeSeen) {
            PlayerVisibilityRay(dir);
            playerLastTimeSeen = now + kSightRayInterval;
        }
        if (!playerIsVisible || !charTargetTransform) return;
        playerActualDistance = distanceToAimPoint(*charTargetTransform);
        applySightResult();
        return;
    }
    // An ally whose nearest enemy is out of view goes back to its friend: keeping an aiming
    // state without a visible target would leave it standing for good.
    if (friendlyAI)
        actualState = AIState::FriendlyFollow;
    else
        actualState = actualAlarmedTimer > 0.0f ? AIState::CheckingSound : AIState::Patrol;
    SetBoolToAnimator("Aiming", false);
}

bool KxAIController::targetAlive() const {
    if (friendlyAI) {
        const KxAIController* brain = charTargetConstroller.get();
        return brain && !isDead(brain->character.get());
    }
    const KxActorUtils* utils = charTargetUtils.get();
    return utils && !isDead(utils->character.get());
}

// The state a visible target at playerActualDistance gives, and the animator's "Aiming".
void KxAIController::applySightResult() {
    const float d = playerActualDistance;
    if (d > aimingDistance) {
        actualState = AIState::ChasingPlayer;
        SetBoolToAnimator("Aiming", false);
        return;
    }
    if (targetAlive()) {
        actualState = d > attackDistance ? AIState::AimingPlayer : AIState::Attacking;
    } else if (friendlyAI) {
        FindPlayers();
        actualState = AIState::FriendlyFollow;
    } else if (charTargetUtils) {
        FindPlayers();
        actualState = AIState::Patrol;
    } else if (d > attackDistance) {
        actualState = AIState::Patrol; // a target without a relay is not fought from afar
    }
    SetBoolToAnimator("Aiming", true);
}

void KxAIController::PlayerVisibilityRay(Vec3 targetDir) {
    auto* physics = world().findSystem<PhysicsWorld>();
    if (!physics) return;
    const std::optional<RayHit> hit =
        physics->raycast(Ray{actualSensorPos, normalizeOrZero(targetDir)}, awarnessDistance, sightLayers_);
    SceneObject* seen = hit ? hit->object.get() : nullptr;
    if (!seen) return; // nothing hit: the last result stands
    if (friendlyAI)
        friendlyRayHit(*seen);
    else
        enemyRayHit(*seen);
}

void KxAIController::friendlyRayHit(SceneObject& hit) {
    const KxActorUtils* utils = hit.compareTag(tag::Enemy) ? hit.getComponent<KxActorUtils>() : nullptr;
    const KxCharacter* enemy = utils ? utils->character.get() : nullptr;
    if (enemy && !enemy->isDead) {
        playerIsVisible = true;
        currentTarget = charTargetTransform;
        clearAlarm();
        return;
    }
    currentTarget.reset();
    playerIsVisible = false;
    actualState = AIState::FriendlyFollow;
}

// A driven vehicle in the line is fought like its driver; an empty one blocks the view like a
// wall.
void KxAIController::enemyRayHit(SceneObject& hit) {
    const bool character = hit.compareTag(tag::Player) || hit.compareTag(tag::AIPlayer);
    const KxVehicle* vehicle = hit.compareTag(tag::Vehicles) ? hit.getComponent<KxVehicle>() : nullptr;
    if (character || (vehicle && vehicle->driver)) {
        currentTarget = hit.ref();
        attackingVehicle = !character;
        playerIsVisible = true;
        clearAlarm();
        return;
    }
    currentTarget = charTargetTransform;
    attackingVehicle = false;
    playerIsVisible = false;
    actualState = AIState::Patrol;
}

void KxAIController::clearAlarm() {
    actualAlarmedTimer = 0.0f;
    newtAlarm = 0.0f;
}

// ---- hearing ---------------------------------------------------------------------------------------

void KxAIController::CheckPlayerNoise(Vec3 noisePos) {
    if (!initialized_ || stopPlaying || doNotAttackPlayer || towerDefenseAI || friendlyAI) return;
    if (isDead(character.get())) return;
    NavAgent* walker = agent.get();
    if (!walker) return;
    acceptNoise(*walker, noisePos, static_cast<float>(time().time), false);
}

void KxAIController::onTriggerEnter(Collider& other) {
    if (other.object().compareTag(tag::Noise)) CheckPlayerNoise(other.node().position());
}

// ---- waypoints ------------------------------------------------------------------------------------

void KxAIController::SetWaypoints() {
    if (const KxWaypointsRoute* route = waypointRoute.get()) {
        waypoints = route->waypoints;
        timeToWait = route->timeToWait;
        if (!waypoints.empty()) seedFinalGoal();
        // An enemy created without a route stood still; handed one later (by a spawner), it walks it.
        if (!waypoints.empty() && !friendlyAI && actualState == AIState::FriendlyFollow)
            actualState = AIState::Patrol;
    } else if (actualState == AIState::Patrol) {
        actualState = AIState::FriendlyFollow;
    }
}

void KxAIController::SetRandomPosVar(Vec3 goal) {
    const float rx = random().range(-randomWaypointAccuracy, randomWaypointAccuracy);
    const float rz = random().range(-randomWaypointAccuracy, randomWaypointAccuracy);
    finalGoal = goal + Vec3(rx, 0.0f, rz);
}

void KxAIController::SetWaypoint(Vec3 Pos) {
    SetRandomPosVar(Pos);
    if (NavAgent* walker = agent.get()) walker->setDestination(finalGoal);
}

float KxAIController::randomisedWait() {
    return brain::randomisedWait(random(), timeToWait);
}

void KxAIController::SetTimeToWait() {
    actualTimeToWait = randomisedWait();
}

// Loop, tower defence (stays on the last, which ends the path) or ping-pong. A route of one
// waypoint stays on it in every mode.
int KxAIController::nextWaypointIndex() {
    return brain::nextWaypointIndex(static_cast<int>(waypoints.size()), actualWaypoint, towerDefenseAI,
                                    waypointPingPong, inverseDirection, pathEnded);
}

void KxAIController::ChangeWaytpoint() {
    waiting = false;
    if (waypoints.empty()) return; // no route: stand still
    actualWaypoint = nextWaypointIndex();
    waitTimer = 0.0f;
    SetTimeToWait();
    if (const SceneObject* next = waypoints[actualWaypoint].get()) SetWaypoint(next->node().position());
}

// ---- debug label -------------------------------------------------------------------------------------

void KxAIController::UpdateInput() {
    if (world().system<InputSystem>().getKeyUp("F1")) SwitchDebug();
}

void KxAIController::SwitchDebug() {
    switchDebug(DebugOn, DebugText, model());
}

void KxAIController::SetDebug() {
    WorldText* label = DebugText.get();
    if (!label || !DebugOn) return;
    const SceneObject* body = model();
    writeDebugLabel(*label,
                    {actualState, actualAlarmedTimer, actualforgetPlayerTimer, friendlyAI,
                     body ? charTargetTransform.get() : nullptr, body ? body->node().position() : Vec3(0.0f),
                     canAttack, closestFriendDistance},
                    debugLabel_);
}

} // namespace kx
