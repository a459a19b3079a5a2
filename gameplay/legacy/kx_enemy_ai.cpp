/*
 * Registers the enemy's fields and messages, then builds its working state once at start. onStart
 * runs the set-up in a fixed order because later steps read what earlier ones stored: the weapon
 * takes over the team, audio source and animator, and the route goal needs the waypoints. The
 * effect instances made here stay in member references that the damage, death and temperature code
 * tests before use, so an effect that was not set up is simply left out. The last step tells
 * allies already running to search for targets again.
 */
#include "gameplay/legacy/kx_enemy_ai.h"

#include "engine/scene/world.h"
#include "gameplay/actors/kx_constants.h"
#include "gameplay/ai/kx_ai_shared.h"
#include "gameplay/ai/kx_waypoints_route.h"
#include "gameplay/characters/kx_character_ik.h"
#include "gameplay/legacy/kx_legacy_effects.h"
#include "gameplay/weapons/kx_blood_splatter.h"
#include "gameplay/weapons/kx_weapon.h"

namespace kx {

using namespace engine;

namespace {

// Local rotation of the weapon in its grip, euler degrees.
const Vec3 kWeaponInGrip{90.0f, 0.0f, 0.0f};

} // namespace

void KxEnemyAI::describe(TypeBuilder<KxEnemyAI>& t) {
    using E = KxEnemyAI;
    // AIState is an alias of the current controller's enum, so the state names come from that
    // class too and both brains show the same ones.
    t.enumField("actualState", &E::actualState, KxAIController::stateNames());
    t.field("stopPlaying", &E::stopPlaying);
    t.field("chasingSpeed", &E::chasingSpeed, atLeast(0));
    t.field("normalSpeed", &E::normalSpeed, atLeast(0));
    t.field("aimingSpeed", &E::aimingSpeed, atLeast(0));
    t.field("stopIfGetHit", &E::stopIfGetHit);
    // This is the share of the remaining turn closed per frame, so a value above 1 would swing
    // past the target. At 0.15, a remaining 90 degrees shrinks by 13.5 in one frame.
    t.field("rotationSpeed", &E::rotationSpeed, between(0, 1));
    t.field("randomWaypointAccuracy", &E::randomWaypointAccuracy, atLeast(0));
    t.field("useRootmotion", &E::useRootmotion);
    t.field("standInPlace", &E::standInPlace);
    t.field("lockRotation", &E::lockRotation);
    t.field("lockedRotDir", &E::lockedRotDir);
    t.field("canAttack", &E::canAttack);
    t.field("friendlyAI", &E::friendlyAI);
    t.field("friends", &E::friends);
    t.field("closestFriend", &E::closestFriend);
    t.field("closestFriendDistance", &E::closestFriendDistance);
    t.field("awarnessDistance", &E::awarnessDistance, atLeast(0));
    t.field("aimingDistance", &E::aimingDistance, atLeast(0));
    t.field("attackDistance", &E::attackDistance, atLeast(0));
    t.field("playerActualDistance", &E::playerActualDistance);
    t.field("lookAngle", &E::lookAngle, between(10, 360));
    t.field("hearingDistance", &E::hearingDistance, atLeast(0));
    t.field("eyesAndEarTransform", &E::eyesAndEarTransform);
    t.field("actualSensorTrans", &E::actualSensorTrans);
    t.field("actualSensorPos", &E::actualSensorPos);
    t.field("playerIsVisible", &E::playerIsVisible);
    t.field("playerLastTimeSeen", &E::playerLastTimeSeen);
    t.field("forgetPlayerTimer", &E::forgetPlayerTimer, atLeast(0));
    t.field("actualforgetPlayerTimer", &E::actualforgetPlayerTimer);
    t.field("lastNoisePos", &E::lastNoisePos);
    t.field("alarmedTimer", &E::alarmedTimer, atLeast(0));
    t.field("actualAlarmedTimer", &E::actualAlarmedTimer);
    t.field("newtAlarm", &E::newtAlarm);
    t.field("lookForPlayer", &E::lookForPlayer);
    t.field("waypointRoute", &E::waypointRoute);
    t.field("actualWaypoint", &E::actualWaypoint, atLeast(0));
    t.field("waypoints", &E::waypoints);
    t.field("waypointPingPong", &E::waypointPingPong);
    t.field("inverseDirection", &E::inverseDirection);
    t.field("waiting", &E::waiting);
    t.field("timeToWait", &E::timeToWait, atLeast(0));
    t.field("actualTimeToWait", &E::actualTimeToWait);
    t.field("waitTimer", &E::waitTimer);
    t.field("finalGoal", &E::finalGoal);
    t.field("attackAngle", &E::attackAngle, between(0, 180));
    t.field("meleeAttacksOptions", &E::meleeAttacksOptions, atLeast(1));
    t.field("actualMeleeAttack", &E::actualMeleeAttack, atLeast(0));
    t.field("chooseRandomMeleeAttack", &E::chooseRandomMeleeAttack);
    // Hit animations are numbered from 0 to one less than this, so at least one must exist;
    // ApplyDamage applies the same lower limit again before it draws a number.
    t.field("hitAnimsMaxTypes", &E::hitAnimsMaxTypes, atLeast(1));
    t.field("randomHitAnim", &E::randomHitAnim);
    t.field("agent", &E::agent);
    t.field("doNotAttackPlayer", &E::doNotAttackPlayer);
    t.field("DebugOn", &E::DebugOn);
    t.field("DebugText", &E::DebugText);
    // The labels follow the order of enemyType's values, Soldier 0 and Pod 1, so a new kind needs
    // its label at the matching place.
    t.enumField("type", &E::type, {"Soldier", "Pod"});
    t.field("Health", &E::Health);
    t.field("dead", &E::dead);
    t.field("useTemperature", &E::useTemperature);
    t.field("temperature", &E::temperature);
    t.field("temperatureThreshold", &E::temperatureThreshold);
    t.field("temperatureDamage", &E::temperatureDamage);
    t.field("onFireSpeedFactor", &E::onFireSpeedFactor);
    t.field("tempTimer", &E::tempTimer);
    t.field("team", &E::team);
    t.field("useArmIK", &E::useArmIK);
    t.field("WeaponGrip", &E::WeaponGrip);
    t.field("AssignedWeapon", &E::AssignedWeapon);
    t.field("weapon", &E::weapon);
    t.field("LastFireTimer", &E::LastFireTimer);
    t.field("FireRate", &E::FireRate, atLeast(0));
    t.field("play", &E::play);
    t.field("playerTransform", &E::playerTransform);
    t.field("spawnFX", &E::spawnFX);
    t.field("explosionFX", &E::explosionFX);
    t.field("destroyOnDead", &E::destroyOnDead);
    t.field("MeshRenderers", &E::MeshRenderers);
    t.field("destroyDeadBody", &E::destroyDeadBody);
    t.field("destroyDeadBodyTimer", &E::destroyDeadBodyTimer);
    t.field("BurnAndFrozenVFXParent", &E::BurnAndFrozenVFXParent);
    t.field("frozenVFX", &E::frozenVFX);
    t.field("burningVFX", &E::burningVFX);
    t.field("damageSplatVFX", &E::damageSplatVFX);
    t.field("deathVFX", &E::deathVFX);
    t.field("deathVFXHeightOffset", &E::deathVFXHeightOffset);
    t.field("useExplosiveDeath", &E::useExplosiveDeath);
    t.field("explosiveDeath", &E::explosiveDeath);
    t.field("damageThreshold", &E::damageThreshold);
    t.field("explosiveDeathVFX", &E::explosiveDeathVFX);
    t.field("useRagdollDeath", &E::useRagdollDeath);
    t.field("ragdollForceFactor", &E::ragdollForceFactor);
    t.field("FootStepsRate", &E::FootStepsRate, atLeast(0));
    t.field("generalFootStepsVolume", &E::generalFootStepsVolume, atLeast(0));
    t.field("Footsteps", &E::Footsteps);

    // Senders reach these handlers by message name alone, so a changed parameter type must be
    // changed at the senders as well.
    t.message(msg::ApplyDamage, &E::ApplyDamage);
    t.message(msg::ApplyDamageNoVFX, &E::ApplyDamageNoVFX);
    t.message(msg::ApplyDamagePassive, &E::ApplyDamagePassive);
    t.message(msg::ApplyTempMod, &E::ApplyTempMod);
    t.message(msg::BulletPos, &E::BulletPos);
    t.message(msg::FindPlayers, &E::FindPlayers);
    // Animation events of the animator on this object.
    t.message(msg::MeleeEvent, &E::MeleeEvent);
    t.message(msg::EndMelee, &E::EndMelee);
    // These two names are written out as text here, so they must match the event names in the
    // animation clips exactly.
    t.message("CanAttack", &E::CanAttack);
    t.message("FootStep", &E::FootStep);
}

// ---- set-up ----------------------------------------------------------------------------------

void KxEnemyAI::onStart() {
    if (WorldText* label = DebugText.get(); label && !DebugOn) label->setEnabled(false);
    SetWaypoints();
    agent = getComponent<NavAgent>();
    if (spawnFX) {
        InstantiateOptions options;
        options.position = node().position();
        options.rotation = kIdentity;
        world().instantiate(spawnFX, options);
    }
    // Contacts with other bodies could otherwise tip the enemy over; turning is left to the code.
    if (RigidBody* body = getComponent<RigidBody>()) body->setFreezeRotation(true);
    chooseSensor();
    // The countdown runs on a copy, so the setting itself stays available for the next reset.
    actualforgetPlayerTimer = forgetPlayerTimer;
    actualTimeToWait = brain::randomisedWait(random(), timeToWait);
    Audio = getComponent<AudioSource>();
    sightLayers_ = brain::sightLayers(world().layers());
    // Tag and team must be settled before InstantiateWeapon, which copies team and friendlyAI into
    // the weapon. A friendly enemy gets team 0 whatever value was set in its fields.
    if (friendlyAI) {
        object().setTag(tag::AIPlayer);
        team = 0;
    }
    // Other enemies' notifyAllies skips this one until the flag is set, so FindPlayers is not run
    // from outside before the sensor, sight layers and tag are ready.
    started_ = true;
    FindPlayers();
    enemyAnimator = getComponent<Animator>();
    // With no waypoints, or when the first one no longer exists, finalGoal keeps the value it had.
    if (!waypoints.empty()) {
        if (const SceneObject* first = waypoints.front().get()) finalGoal = first->node().position();
    }
    // This has to follow the lookups of Audio and enemyAnimator, because the weapon receives both
    // references here.
    InstantiateWeapon();
    // The first look goes all the way round instead of using lookAngle, so an enemy set to look
    // for the player can also notice one standing behind it.
    if (lookForPlayer) CheckPlayerVisibility(360.0f);
    // The component takes root motion through onAnimatorMove, so the animator must not apply it to
    // the object by itself.
    if (Animator* anim = enemyAnimator.get(); anim && useRootmotion) anim->applyRootMotion = false;
    createEffects();
    if (NavAgent* walker = agent.get()) walker->setEnabled(true);
    GetCLoserWaypoint();
    notifyAllies();
}

// Without an assigned sensor object the enemy senses from its own origin. The position is a
// snapshot of this moment, while the stored reference allows it to be read again later.
void KxEnemyAI::chooseSensor() {
    SceneObject* sensor = eyesAndEarTransform.get();
    if (!sensor) sensor = &object();
    actualSensorTrans = sensor->ref();
    actualSensorPos = sensor->node().position();
}

// Death effects wait inactive under the shared blood parent; the splatter and the temperature
// effects ride on the enemy.
void KxEnemyAI::createEffects() {
    // With useExplosiveDeath off the reference stays empty, and SoldierDestruction then takes the
    // ordinary death even after a blow over the damage threshold.
    if (useExplosiveDeath) actualExplosiveDeathVFX = legacy::spawnUnderBloodParent(*this, explosiveDeathVFX);
    // Only the splatter component is kept. If the effect has none, the reference stays empty and
    // hits pass without a splash.
    if (SceneObject* splat = legacy::spawnOnOwner(*this, damageSplatVFX, nullptr))
        actualSplatVFX = splat->getComponent<KxBloodSplatter>();
    SceneObject* temperatureParent = BurnAndFrozenVFXParent.get();
    if (SceneObject* frozen = legacy::spawnOnOwner(*this, frozenVFX, temperatureParent))
        actualFrozenVFX = frozen->ref();
    if (SceneObject* burning = legacy::spawnOnOwner(*this, burningVFX, temperatureParent))
        actualBurningVFX = burning->ref();
    actualDeathVFX = legacy::spawnUnderBloodParent(*this, deathVFX);
}

// Lets allies that started earlier pick up this enemy as a possible target. Allies that have not
// started are passed over, since their own onStart searches anyway, and a friendly enemy skips
// itself because it has just searched.
void KxEnemyAI::notifyAllies() {
    for (SceneObject* ally : world().findAllWithTag(tag::AIPlayer)) {
        KxEnemyAI* brain = ally->getComponent<KxEnemyAI>();
        if (brain && brain != this && brain->started()) brain->FindPlayers();
    }
}

// ---- weapon ----------------------------------------------------------------------------------

void KxEnemyAI::InstantiateWeapon() {
    SceneObject* grip = WeaponGrip.get();
    // An enemy without a weapon template or a grip stays unarmed: weapon remains empty and
    // FireRate keeps its own setting.
    if (!AssignedWeapon || !grip) return;
    InstantiateOptions options;
    options.parent = grip;
    options.position = grip->node().position();
    options.rotation = grip->node().rotation();
    // Position and rotation above are the grip's world values, so they must not be taken as
    // offsets from the parent.
    options.keepWorldPose = true;
    SceneObject* copy = world().instantiate(AssignedWeapon, options);
    KxWeapon* held = copy ? copy->getComponent<KxWeapon>() : nullptr;
    if (!held) return;
    // Replaces the rotation taken from the grip with the fixed one relative to it, so the weapon
    // sits the same way however the hand is turned at that moment.
    copy->node().setLocalRotation(fromEuler(kWeaponInGrip));
    weapon = held;
    held->Player = objectRef();
    held->playerAnimator = enemyAnimator;
    held->team = team;
    held->AIWeapon = true;
    held->AIFriendlyWeapon = friendlyAI;
    if (Audio) held->Audio = Audio;
    held->TurnOffLaser();
    // A melee weapon strikes as far as attackDistance, and aiming is cut to the same distance.
    // With the defaults aimingDistance drops from 15 to 8, which leaves no stretch where the enemy
    // aims at something out of reach.
    if (held->Type == KxWeapon::WT::Melee) {
        held->MeleeRadius = attackDistance;
        aimingDistance = attackDistance;
    }
    FireRate = held->FireRate;
    if (playerTransform) held->AIEnemyTarget = playerTransform;
    // The weapon is complete at this point. The returns from here on only leave the left hand
    // without a hold on it.
    if (!useArmIK) return;
    SceneObject* armGrip = copy->node().findChild("ArmIK");
    if (!armGrip) return;
    ArmIKTarget = armGrip->ref();
    KxCharacterIK* ik = getComponent<KxCharacterIK>();
    // The reference must be stored before EnableArmIK is called below, as that method works
    // through it and does nothing while it is empty.
    CharacterIKController = ik;
    if (ik) ik->leftHandTarget = ArmIKTarget;
    EnableArmIK(true);
}

// Does nothing without an IK component or with useArmIK off, so the hit and death code can call it
// without checking either.
void KxEnemyAI::EnableArmIK(bool active) {
    if (KxCharacterIK* ik = CharacterIKController.get(); ik && useArmIK) ik->ikActive = active;
}

} // namespace kx
