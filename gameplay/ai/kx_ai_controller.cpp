/*
 * Registers the controller's fields and message handlers by name, then turns a configured actor
 * into a brain that can run. InitializeController is the entry point, and its steps pass results
 * on through members: the companions it looks up supply the actor type, which decides the team,
 * which in turn goes to the character, its utils object and the weapon. The steps therefore depend
 * on their order. Companions that are absent are mostly skipped with a null check, so a partly
 * equipped actor still gets through set-up. SetupAIWeapon also stands alone as a public call that
 * prepares whatever weapon the inventory currently holds.
 */
#include "gameplay/ai/kx_ai_controller.h"

#include "engine/physics/capsule_collider.h"
#include "engine/scene/world.h"
#include "gameplay/actors/kx_actor_utils.h"
#include "gameplay/actors/kx_constants.h"
#include "gameplay/ai/kx_ai_controller_root_motion.h"
#include "gameplay/ai/kx_ai_shared.h"
#include "gameplay/ai/kx_waypoints_route.h"
#include "gameplay/camera_hud/kx_actor_hud.h"
#include "gameplay/characters/kx_character.h"
#include "gameplay/characters/kx_character_ik.h"
#include "gameplay/characters/kx_character_inventory.h"
#include "gameplay/weapons/kx_weapon.h"
#include "gameplay/world/kx_copy_position.h"

namespace kx {

using namespace engine;

namespace {
// Speeds, counts and distances may not go negative; a zero chasing speed would divide the
// animation speed by zero.
constexpr FieldRange kPositive{0.0, std::numeric_limits<double>::infinity(), false, true};
} // namespace

// Pairs a text name with a member pointer and, where a value has limits, the range it must keep.
// The names are strings, so renaming a member does not rename its field.
void KxAIController::describe(TypeBuilder<KxAIController>& t) {
    using C = KxAIController;
    t.field("controlledCharacter", &C::controlledCharacter);
    t.field("character", &C::character);
    t.field("characterInventory", &C::characterInventory);
    t.field("characterHUD", &C::characterHUD);
    t.field("characterUtils", &C::characterUtils);
    t.field("charAnimator", &C::charAnimator);
    t.enumField("type", &C::type, {"Humanoid", "Bot"});
    t.enumField("actualState", &C::actualState, stateNames());
    t.field("stopPlaying", &C::stopPlaying);
    // MoveForward divides by this value when root motion is off: walking at normalSpeed 0.75 with
    // a chasingSpeed of 1.0 sets the animator's "Speed" to 0.75, and chasing sets it to 1.
    t.field("chasingSpeed", &C::chasingSpeed, kPositive);
    t.field("normalSpeed", &C::normalSpeed, atLeast(0));
    t.field("aimingSpeed", &C::aimingSpeed, atLeast(0));
    t.field("stopIfGetHit", &C::stopIfGetHit);
    // LookToTarget uses this as its slerp fraction, hence the limits: 0 never turns and 1 snaps to
    // the target. At 0.15 a 90 degree turn closes 13.5 degrees in the first frame, then 15 percent
    // of the remaining 76.5.
    t.field("rotationSpeed", &C::rotationSpeed, between(0, 1));
    t.field("randomWaypointAccuracy", &C::randomWaypointAccuracy, atLeast(0));
    t.field("useRootmotion", &C::useRootmotion);
    t.field("standInPlace", &C::standInPlace);
    t.field("lockRotation", &C::lockRotation);
    t.field("lockedRotDir", &C::lockedRotDir);
    t.field("canAttack", &C::canAttack);
    t.field("team", &C::team);
    t.field("friendlyAI", &C::friendlyAI);
    t.field("friends", &C::friends);
    t.field("closestFriend", &C::closestFriend);
    t.field("closestFriendDistance", &C::closestFriendDistance, atLeast(0));
    t.field("awarnessDistance", &C::awarnessDistance, atLeast(0));
    t.field("aimingDistance", &C::aimingDistance, atLeast(0));
    t.field("attackDistance", &C::attackDistance, atLeast(0));
    t.field("playerActualDistance", &C::playerActualDistance, atLeast(0));
    t.field("lookAngle", &C::lookAngle, between(10, 360));
    t.field("hearingDistance", &C::hearingDistance, atLeast(0));
    t.field("eyesAndEarTransform", &C::eyesAndEarTransform);
    t.field("actualSensorTrans", &C::actualSensorTrans);
    t.field("actualSensorPos", &C::actualSensorPos);
    t.field("Aiming", &C::Aiming);
    t.field("playerIsVisible", &C::playerIsVisible);
    t.field("playerLastTimeSeen", &C::playerLastTimeSeen);
    t.field("attackingVehicle", &C::attackingVehicle);
    t.field("forgetPlayerTimer", &C::forgetPlayerTimer, atLeast(0));
    t.field("actualforgetPlayerTimer", &C::actualforgetPlayerTimer);
    t.field("lastNoisePos", &C::lastNoisePos);
    t.field("alarmedTimer", &C::alarmedTimer, atLeast(0));
    t.field("actualAlarmedTimer", &C::actualAlarmedTimer);
    t.field("newtAlarm", &C::newtAlarm);
    t.field("lookForPlayer", &C::lookForPlayer);
    t.field("waypointRoute", &C::waypointRoute);
    t.field("actualWaypoint", &C::actualWaypoint, atLeast(0));
    t.field("waypoints", &C::waypoints);
    t.field("waypointPingPong", &C::waypointPingPong);
    t.field("inverseDirection", &C::inverseDirection);
    t.field("waiting", &C::waiting);
    t.field("timeToWait", &C::timeToWait, atLeast(0));
    t.field("actualTimeToWait", &C::actualTimeToWait);
    t.field("waitTimer", &C::waitTimer);
    t.field("finalGoal", &C::finalGoal);
    t.field("towerDefenseAI", &C::towerDefenseAI);
    t.field("towerDefenseTarget", &C::towerDefenseTarget);
    t.field("towerDefenseStage", &C::towerDefenseStage, between(0, 2));
    t.field("pathEnded", &C::pathEnded);
    t.field("attackPos", &C::attackPos);
    // isFacing compares with a strict less-than, so at 5 a target 4.9 degrees off is attacked and
    // one exactly 5 degrees off is not. A value of 0 lets no attack start.
    t.field("attackAngle", &C::attackAngle, between(0, 180));
    // UseMeleeWeapon needs at least one option, because it draws "MeleeType" from a range that
    // starts at 0 and is bounded by this count. Without the random choice it steps through them in
    // turn: 3 options give 0, 1, 2, 0.
    t.field("meleeAttacksOptions", &C::meleeAttacksOptions, atLeast(1));
    t.field("actualMeleeAttack", &C::actualMeleeAttack, atLeast(0));
    t.field("chooseRandomMeleeAttack", &C::chooseRandomMeleeAttack);
    t.field("existingPossibleTargets", &C::existingPossibleTargets);
    t.field("charTargetTransform", &C::charTargetTransform);
    t.field("charTargetUtils", &C::charTargetUtils);
    t.field("charTargetConstroller", &C::charTargetConstroller);
    t.field("currentTarget", &C::currentTarget);
    t.field("hitAnimsMaxTypes", &C::hitAnimsMaxTypes, atLeast(1));
    t.field("randomHitAnim", &C::randomHitAnim);
    t.field("agent", &C::agent);
    t.field("AIRigidBody", &C::AIRigidBody);
    t.field("AIController", &C::AIController);
    t.field("characterHeight", &C::characterHeight, kPositive);
    t.field("characterRadius", &C::characterRadius, kPositive);
    t.field("doNotAttackPlayer", &C::doNotAttackPlayer);
    t.field("DebugOn", &C::DebugOn);
    t.field("DebugText", &C::DebugText);
    t.field("CharacterIKController", &C::CharacterIKController);
    t.field("ArmIKTarget", &C::ArmIKTarget);

    t.message(msg::FindPlayers, &C::FindPlayers);
    // Sent by the model's relay for the blow animation's events.
    t.message(msg::MeleeEvent, &C::MeleeEvent);
    // UseMeleeWeapon turns standInPlace on when a blow starts; this message's handler puts back
    // the value saved at set-up.
    t.message(msg::EndMelee, &C::EndMelee);
}

// ---- set-up ----------------------------------------------------------------------------------

// Companions, body, label and route first; then the sensor, timers and team; then the first
// look for targets, the start of the walk, the allies' update and the weapon.
void KxAIController::InitializeController() {
    // Must come first: the actor type, debug label, sensor and team steps read the character and
    // characterUtils found here.
    takeCompanions();
    applyActorType();
    addAgentAndMover();
    prepareDebugLabel();
    SetWaypoints();
    chooseSensor();
    actualforgetPlayerTimer = forgetPlayerTimer;
    actualTimeToWait = randomisedWait();
    // Needs applyActorType to have run, since that step may set friendlyAI, and must precede
    // SetupAIWeapon, which copies the team to the weapon.
    shareTeam();
    buildSightLayers();
    // Saved before any blow can change standInPlace, so that EndMelee returns to the configured
    // value and not to the one a blow forced.
    designerStandInPlace_ = standInPlace;
    // Other brains' notifyAllies passes over a controller until this is set. From here on it can
    // be asked to search for targets again.
    initialized_ = true;
    FindPlayers();
    seedFinalGoal();
    // The full circle stands in for lookAngle in this one check. With the default of 90, a target
    // directly behind, 180 degrees off, would lie outside the view.
    if (lookForPlayer && !towerDefenseAI) CheckPlayerVisibility(360.0f); // a target in any direction
    if (KxActorUtils* utils = characterUtils.get(); utils && useRootmotion) utils->useRootMotion = true;
    if (NavAgent* walker = agent.get()) walker->setEnabled(true);
    if (!towerDefenseAI) GetCLoserWaypoint();
    notifyAllies();
    // Comes after the target search and the team step because it hands both charTargetTransform
    // and the team to the weapon.
    SetupAIWeapon();
}

// An animator assigned beforehand survives when the model has none, and so does characterUtils
// when there is no character. The other three are overwritten by whatever the lookup returns.
void KxAIController::takeCompanions() {
    characterInventory = getComponent<KxCharacterInventory>();
    character = getComponent<KxCharacter>();
    characterHUD = getComponent<KxActorHUD>();
    SceneObject* body = model();
    if (Animator* animator = body ? body->getComponent<Animator>() : nullptr) charAnimator = animator;
    if (const KxCharacter* owner = character.get()) characterUtils = owner->actualCharUtils;
}

// Only enemy and friendly AI characters are handled; for another type, friendlyAI and the utils
// object's Type keep their values.
void KxAIController::applyActorType() {
    const KxCharacter* owner = character.get();
    if (!owner) return;
    KxActorUtils* utils = characterUtils.get();
    if (owner->type == KxActor::CHT::enemy) {
        if (utils) utils->Type = KxActorUtils::AT::enemy;
    } else if (owner->type == KxActor::CHT::friendlyAI) {
        friendlyAI = true;
        if (utils) utils->Type = KxActorUtils::AT::friendlyAI;
    }
}

// The agent writes the model's position; the body is kept kinematic so that it follows the node
// the agent wrote instead of gathering fall speed under gravity (the capsule that would have
// stood on the floor becomes the mover, which is no part of the body). Death makes the body
// kinematic anyway and takes the agent away.
void KxAIController::addAgentAndMover() {
    SceneObject* body = model();
    if (!body) return;
    // The capsule's size is read before the capsule is destroyed, as the mover and the agent both
    // need it afterwards. A model without a capsule uses the configured height and radius.
    if (auto* capsule = body->getComponent<CapsuleCollider>()) {
        characterHeight = capsule->height;
        characterRadius = capsule->radius;
        world().destroyImmediate(*capsule);
    }
    CharacterMover* mover = body->getComponent<CharacterMover>();
    if (!mover) mover = body->addComponent<CharacterMover>();
    mover->height = characterHeight;
    // Half the height puts the capsule's bottom at the model's origin: a height of 2.0 gives a
    // centre at 1.0 and a span from 0 to 2.
    mover->center = Vec3(0.0f, characterHeight * 0.5f, 0.0f);
    mover->radius = characterRadius;
    mover->setEnabled(true);
    AIController = mover;

    NavAgent* walker = body->addComponent<NavAgent>();
    walker->radius = characterRadius;
    walker->height = characterHeight;
    agent = walker;

    AIRigidBody = body->getComponent<RigidBody>();
    if (RigidBody* rigidBody = AIRigidBody.get()) {
        // LookToTarget writes the model's rotation directly, so physics must not turn the body as
        // well.
        rigidBody->setFreezeRotation(true);
        rigidBody->setKinematic(true);
    }
    // The relay is only of use beside an animator on the model itself. One that is already there
    // is reused and pointed at this brain.
    if (useRootmotion && body->getComponent<Animator>()) {
        auto* relay = body->getComponent<KxAIControllerRootMotion>();
        if (!relay) relay = body->addComponent<KxAIControllerRootMotion>();
        relay->brain = this;
    }
}

// With DebugOn the label is left as it is. Otherwise it is hidden but still given a follower,
// aimed at the utils object, or at nothing when there is none.
void KxAIController::prepareDebugLabel() {
    WorldText* label = DebugText.get();
    if (!label || DebugOn) return;
    label->setEnabled(false);
    auto* follow = label->object().addComponent<KxCopyPosition>();
    const KxActorUtils* utils = characterUtils.get();
    follow->targetObject = utils ? utils->objectRef() : ObjectRef();
}

// Picks the first sensor node that exists: the one named by the utils object, then the configured
// one, then the model itself.
void KxAIController::chooseSensor() {
    const KxActorUtils* utils = characterUtils.get();
    SceneObject* sensor = utils ? utils->EarAndEyesPosition.get() : nullptr;
    if (!sensor) sensor = eyesAndEarTransform.get();
    if (!sensor) sensor = model();
    actualSensorTrans = sensor ? sensor->ref() : ObjectRef();
    // isFacing measures its angle from this stored point and not from the node, so it has to hold
    // a real position before the first attack test.
    if (sensor) actualSensorPos = sensor->node().position();
}

void KxAIController::shareTeam() {
    // Being friendly overrides the configured team. The result is then copied to the character and
    // the utils object, so a later change of team has to reach those copies and the weapon's too.
    if (friendlyAI) team = 0;
    if (KxCharacter* owner = character.get()) owner->team = team;
    if (KxActorUtils* utils = characterUtils.get()) utils->team = team;
}

// The route's first waypoint, or where the model stands: a brain given its route after set-up
// (a spawned enemy) gets the first waypoint from SetWaypoints, never the world origin.
void KxAIController::seedFinalGoal() {
    if (!waypoints.empty()) {
        if (const SceneObject* first = waypoints.front().get()) finalGoal = first->node().position();
    } else if (const SceneObject* body = model()) {
        finalGoal = body->node().position();
    }
}

void KxAIController::notifyAllies() {
    // The tag sits on a child object while the brain is on its parent. Brains not yet set up are
    // skipped because their own InitializeController searches anyway: if A is set up before B, A
    // passes over B, and B later makes A search again.
    for (SceneObject* ally : world().findAllWithTag(tag::AIPlayer)) {
        SceneObject* parent = ally->node().parentObject();
        KxAIController* brain = parent ? parent->getComponent<KxAIController>() : nullptr;
        if (brain && brain->initialized()) brain->FindPlayers();
    }
}

// Sight stops at characters of both sides, vehicles and the level geometry (walls on the
// default layer, the floor, props); blood decals, ragdolls and dropped weapons do not block it.
void KxAIController::buildSightLayers() {
    sightLayers_ = brain::sightLayers(world().layers());
}

// ---- weapon set-up ------------------------------------------------------------------------------

void KxAIController::SetupAIWeapon() {
    KxCharacterInventory* inventory = characterInventory.get();
    KxWeapon* held = inventory ? inventory->actualWeapon.get() : nullptr;
    if (!held) return;
    const KxActorUtils* utils = characterUtils.get();
    held->Player = utils ? utils->objectRef() : ObjectRef();
    held->team = team;
    held->AIWeapon = true;
    if (Renderer* laser = held->LaserSight.get()) laser->setEnabled(false);
    held->SetLayer();
    // With the defaults, attackDistance 8 and aimingDistance 15, the aiming distance drops to 8,
    // which removes the band between 8 and 15 metres where a target would only be aimed at.
    if (held->Type == KxWeapon::WT::Melee) {
        held->MeleeRadius = attackDistance;
        aimingDistance = attackDistance; // a melee fighter never stops to aim
    }
    // attackWithWeapon waits this long after LastFireTimer: with a FireRate of 0.5, an attack at
    // 10.0 s allows the next one at 10.5 s.
    inventory->FireRateTimer = held->FireRate;
    // Without a target the weapon keeps the one it had. ShootWeapon and UseMeleeWeapon set it
    // again before attacking, and there a tower-defence AI's tower takes the target's place.
    if (charTargetTransform) held->AIEnemyTarget = charTargetTransform;
    if (inventory->useArmIK) setupArmIK(*held);
}

// The IK component works beside the animator, so it is looked for (and added) on the model.
void KxAIController::setupArmIK(KxWeapon& held) {
    // Dereferenced without a check: the caller must already have made sure that there is an
    // inventory.
    KxCharacterInventory& inventory = *characterInventory;
    SceneObject* grip = held.node().findChild("ArmIK");
    if (!grip) {
        // A weapon with no "ArmIK" child gives the left hand nothing to hold, so IK left on from
        // an earlier weapon is switched off.
        if (CharacterIKController) inventory.EnableArmIK(false);
        return;
    }
    ArmIKTarget = grip->ref();
    if (!CharacterIKController) {
        SceneObject* body = model();
        KxCharacterIK* ik = body ? body->getComponent<KxCharacterIK>() : nullptr;
        if (!ik && body) ik = body->addComponent<KxCharacterIK>();
        CharacterIKController = ik;
    }
    // The hand gets its new target before IK is enabled, so it does not reach for the previous
    // weapon's grip.
    if (KxCharacterIK* ik = CharacterIKController.get()) ik->leftHandTarget = ArmIKTarget;
    inventory.EnableArmIK(true);
}

} // namespace kx
