// Perception of the older enemy: candidates and the nearest one, friends, sight (a view cone about
// its own forward direction and a throttled sight ray), hearing and the patrol route.

#include "engine/physics/physics_world.h"
#include "engine/scene/world.h"
#include "gameplay/actors/kx_actor_utils.h"
#include "gameplay/actors/kx_constants.h"
#include "gameplay/ai/kx_ai_shared.h"
#include "gameplay/ai/kx_waypoints_route.h"
#include "gameplay/characters/kx_character.h"
#include "gameplay/legacy/kx_enemy_ai.h"

namespace kx {

using namespace engine;

namespace {

constexpr float kAimHeight = 1.6f;        // metres above a target's node for distances and sight
constexpr float kSightRayInterval = 0.1f; // seconds between two sight rays

Vec3 aimPoint(const SceneObject& target) {
    return target.node().position() + Vec3(0.0f, kAimHeight, 0.0f);
}

// Whether `candidate` is a character that died: a relay's dead character, or a dead relay-less
// actor (the older player or a legacy enemy).
bool isDeadCandidate(const SceneObject& candidate) {
    // An object with a relay is judged by the relay's character alone and its message target is
    // not asked. A relay whose character reference is empty counts as not dead, so it stays a
    // candidate.
    if (const KxActorUtils* utils = candidate.getComponent<KxActorUtils>()) {
        const KxCharacter* character = utils->character.get();
        return character && character->isDead;
    }
    const KxMessageTarget* actor = candidate.getComponent<KxMessageTarget>();
    // An object with neither component also counts as not dead. targetHasLife() exists for the
    // callers that need to tell this case apart.
    return actor && !actor->messageAlive();
}

} // namespace

// Uses actualSensorPos as refreshSensorPoint() last left it. Without a sensor node both ends sit
// 1.6 m above their nodes, so a target 3 m away on level ground measures exactly 3.
float KxEnemyAI::distanceToAimPoint(const SceneObject& target) const {
    return distance(actualSensorPos, aimPoint(target));
}

// ---- candidates ------------------------------------------------------------------------------

// A hostile enemy hunts the players and their allies; the allies (legacy enemies on the players'
// side) first update their own choice.
void KxEnemyAI::FindPlayers() {
    if (!started_) return;
    // The lists hold references rather than pointers because they outlive this call, and the loops
    // over them skip an entry that no longer resolves.
    auto listOf = [this](const char* tagName) {
        std::vector<ObjectRef> list;
        for (SceneObject* found : world().findAllWithTag(tagName))
            list.push_back(found->ref());
        return list;
    };
    if (friendlyAI) {
        friends = listOf(tag::Player);
        GetClosestFriends();
        play = listOf(tag::Enemy);
    } else {
        play = listOf(tag::Player);
        // An ally whose brain is absent or not started is still listed as a target; only the
        // refresh of its own choice is skipped. That refresh works on the ally's existing list and
        // does not call FindPlayers() on it.
        for (SceneObject* ally : world().findAllWithTag(tag::AIPlayer)) {
            if (KxEnemyAI* brain = ally->getComponent<KxEnemyAI>(); brain && brain->started())
                brain->GetClosestPlayer();
            play.push_back(ally->ref());
        }
    }
    GetClosestPlayer();
}

void KxEnemyAI::GetClosestPlayer() {
    const SceneObject* held = playerTransform.get();
    // A lost or dead target has to take its distance with it. If it died at 3 m and the 3 stayed,
    // a living candidate at 8 m would fail the comparison below and not be chosen.
    if (playerTransform.world() && (!held || isDeadCandidate(*held))) {
        dropTarget(kNoCandidatesDistance);
        playerIsVisible = false;
    }
    // With nobody listed, even a living target is let go and the enemy patrols.
    if (play.empty()) {
        dropTarget(kNoCandidatesDistance);
        actualState = AIState::Patrol;
        return;
    }
    for (const ObjectRef& ref : play) {
        SceneObject* candidate = ref.get();
        if (!candidate || isDeadCandidate(*candidate)) continue;
        const float d = distanceToAimPoint(*candidate);
        // The bar is the distance stored with the current target. With 6 stored, a candidate at 5
        // takes over and then sets the bar to 5, while one at exactly 6 changes nothing.
        if (d < playerActualDistance) {
            playerTransform = candidate->ref();
            playerActualDistance = d;
        }
    }
}

// Friends are measured from the enemy's own position.
void KxEnemyAI::GetClosestFriends() {
    for (const ObjectRef& ref : friends) {
        const SceneObject* candidate = ref.get();
        if (!candidate) continue;
        const float d = distance(node().position(), candidate->node().position());
        // Node to node, with no aim height on either side; of two equally near friends the earlier
        // in the list stays.
        if (d < closestFriendDistance) {
            closestFriend = candidate->ref();
            closestFriendDistance = d;
        }
    }
}

// Clears the target and sets the bar that the next candidate must beat. playerIsVisible is left to
// the caller.
void KxEnemyAI::dropTarget(float d) {
    playerTransform.reset();
    playerActualDistance = d;
}

// ---- sight -----------------------------------------------------------------------------------

void KxEnemyAI::CheckPlayerVisibility(float actualLookAngle) {
    const SceneObject* target = playerTransform.get();
    if (!target) return;
    const Vec3 dir = aimPoint(*target) - actualSensorPos;
    // The limit counts from the forward direction to either side, so the full cone is twice
    // actualLookAngle. The direction includes height, so a target far above or below can fall
    // outside it.
    const bool inCone = angle(dir, node().forward()) < actualLookAngle;
    if (inCone && !doNotAttackPlayer && !dead) {
        const float now = static_cast<float>(time().time);
        // Despite its name, playerLastTimeSeen holds the earliest time for the next ray. A ray at
        // 12.0 s sets it to 12.1, and a call at 12.05 works with the playerIsVisible of the
        // previous ray.
        if (now >= playerLastTimeSeen) {
            PlayerVisibilityRay(dir);
            playerLastTimeSeen = now + kSightRayInterval;
        }
        if (!playerIsVisible || !playerTransform) return;
        // Refreshed first, because applySightResult() picks the state from this distance.
        playerActualDistance = distanceToAimPoint(*playerTransform);
        applySightResult();
        return;
    }
    // Reached outside the cone, and also inside it when the enemy may not attack or is dead. A
    // running alarm timer keeps it checking the sound.
    actualState = actualAlarmedTimer > 0.0f ? AIState::CheckingSound : AIState::Patrol;
    setBool("Aiming", false);
}

bool KxEnemyAI::targetHasLife() const {
    const SceneObject* target = playerTransform.get();
    return target && (target->getComponent<KxActorUtils>() || target->getComponent<KxMessageTarget>());
}

// A friendly enemy accepts only a target with a living KxEnemyAI. For the others targetHasLife()
// is tested as well, since isDeadCandidate() alone would let an object without any life component
// pass as alive.
bool KxEnemyAI::targetAlive() const {
    const SceneObject* target = playerTransform.get();
    if (!target) return false;
    if (friendlyAI) {
        const KxEnemyAI* enemy = target->getComponent<KxEnemyAI>();
        return enemy && !enemy->dead;
    }
    return targetHasLife() && !isDeadCandidate(*target);
}

// The state a visible target at playerActualDistance gives, and the animation's "Aiming".
void KxEnemyAI::applySightResult() {
    const float d = playerActualDistance;
    // With aimingDistance 10 and attackDistance 5, a living target at 12 is chased, at 8 aimed at
    // and at 5 or less attacked.
    if (d > aimingDistance) {
        actualState = AIState::ChasingPlayer;
        setBool("Aiming", false);
        return;
    }
    if (targetAlive()) {
        actualState = d > attackDistance ? AIState::AimingPlayer : AIState::Attacking;
    } else if (friendlyAI) {
        // The search comes before the state is set, since GetClosestPlayer() may write Patrol
        // itself and would otherwise overrule FriendlyFollow.
        FindPlayers();
        actualState = AIState::FriendlyFollow;
    } else if (targetHasLife()) {
        FindPlayers();
        actualState = AIState::Patrol;
    } else if (d > attackDistance) {
        actualState = AIState::Patrol;
    }
    setBool("Aiming", true);
}

void KxEnemyAI::PlayerVisibilityRay(Vec3 targetDir) {
    auto* physics = world().findSystem<PhysicsWorld>();
    if (!physics) return;
    // The ray reaches no further than awarnessDistance and reports what it meets on sightLayers_.
    // When it meets nothing, visibility and state keep their previous values.
    const std::optional<RayHit> hit =
        physics->raycast(Ray{actualSensorPos, normalizeOrZero(targetDir)}, awarnessDistance, sightLayers_);
    SceneObject* seen = hit ? hit->object.get() : nullptr;
    if (!seen) return;
    bool visible = false;
    if (friendlyAI) {
        const KxEnemyAI* enemy = seen->compareTag(tag::Enemy) ? seen->getComponent<KxEnemyAI>() : nullptr;
        visible = enemy && !enemy->dead;
    } else {
        // The tag of the object hit decides, not whether it is the chosen target, so another
        // player or ally standing in the line also counts as seen.
        visible = seen->compareTag(tag::Player) || seen->compareTag(tag::AIPlayer);
    }
    playerIsVisible = visible;
    if (visible) {
        // Sight replaces hearing: with the timer at 0, a target that later leaves the cone leads
        // to Patrol instead of CheckingSound.
        clearAlarm();
    } else {
        actualState = friendlyAI ? AIState::FriendlyFollow : AIState::Patrol;
    }
}

void KxEnemyAI::clearAlarm() {
    actualAlarmedTimer = 0.0f;
    newtAlarm = 0.0f;
}

// ---- hearing ---------------------------------------------------------------------------------

// A noise without a path, or one that leaves the agent nothing to walk, is ignored and the walk
// goes on where it went.
void KxEnemyAI::CheckPlayerNoise(Vec3 noisePos) {
    if (!started_ || stopPlaying || doNotAttackPlayer || friendlyAI || dead) return;
    NavAgent* walker = agent.get();
    if (!walker) return;
    acceptNoise(*walker, noisePos, static_cast<float>(time().time), true);
}

void KxEnemyAI::onTriggerEnter(Collider& other) {
    if (other.object().compareTag(tag::Noise)) CheckPlayerNoise(other.node().position());
}

// ---- waypoints -------------------------------------------------------------------------------

void KxEnemyAI::SetWaypoints() {
    const KxWaypointsRoute* route = waypointRoute.get();
    // Without a route the enemy keeps its own waypoints and waiting time.
    if (!route) return;
    waypoints = route->waypoints;
    timeToWait = route->timeToWait;
}

void KxEnemyAI::SetRandomPosVar(Vec3 goal) {
    // The offset is drawn separately for each axis, so goals fill a square. With an accuracy of 2,
    // a goal at x 10 and z 5 ends between 8 and 12 and between 3 and 7, at unchanged height.
    const float rx = random().range(-randomWaypointAccuracy, randomWaypointAccuracy);
    const float rz = random().range(-randomWaypointAccuracy, randomWaypointAccuracy);
    finalGoal = goal + Vec3(rx, 0.0f, rz);
}

void KxEnemyAI::SetWaypoint(Vec3 Pos) {
    // finalGoal is updated even when there is no agent to send there.
    SetRandomPosVar(Pos);
    if (NavAgent* walker = agent.get()) walker->setDestination(finalGoal);
}

void KxEnemyAI::SetTimeToWait() {
    actualTimeToWait = brain::randomisedWait(random(), timeToWait);
}

void KxEnemyAI::ChangeWaytpoint() {
    waiting = false;
    // The wait is over even without waypoints. Past this line the list has at least one entry,
    // which the index below relies on.
    if (waypoints.empty()) return;
    bool pathEnded = false;
    actualWaypoint = brain::nextWaypointIndex(static_cast<int>(waypoints.size()), actualWaypoint, false,
                                              waypointPingPong, inverseDirection, pathEnded);
    waitTimer = 0.0f;
    SetTimeToWait();
    // If the chosen waypoint is gone, the index and the wait have moved on but the agent keeps its
    // earlier destination.
    if (const SceneObject* next = waypoints[actualWaypoint].get()) SetWaypoint(next->node().position());
}

} // namespace kx
