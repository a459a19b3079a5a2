/*
 * Runs an automatic gun that watches for tagged objects, turns towards the nearest visible one and
 * fires. Trigger callbacks maintain the candidate list playerGO and the targetsInRange flag;
 * update then picks a target from the list, sets the state and either turns and fires or eases
 * back to rest. The weapon is created at start on weaponSlot, and without it update neither aims
 * nor fires. Shots set the animate flag, which lateUpdate uses to play the recoil. Death, taken
 * from the destroyable body, ends the cycle before any of these steps.
 */
#include "gameplay/turrets/kx_turret.h"

#include "engine/physics/physics_world.h"
#include "engine/physics/sphere_collider.h"
#include "engine/scene/world.h"
#include "gameplay/actors/kx_actor_utils.h"
#include "gameplay/actors/kx_constants.h"
#include "gameplay/ai/kx_ai_controller.h"
#include "gameplay/characters/kx_character.h"
#include "gameplay/weapons/hit_targets.h"
#include "gameplay/weapons/kx_weapon.h"
#include "gameplay/world/kx_destroyable_actor.h"

#include <algorithm>

namespace kx {

using namespace engine;

namespace {

// A rotationLimit of 90 accepts targets up to 48.6 to either side, slightly more than the 45
// passed to the area marker.
constexpr float kConeFraction = 0.54f; // of rotationLimit: the cone test's half-width
constexpr float kRestTurnRate = 4.0f;  // per second, back to the rest rotation
constexpr float kRecoilEnd = 2.0f;     // recoil time after which the animation stops
constexpr const char* kAreaAngle = "_Angle";
constexpr const char* kAreaColor = "_BaseColor";

// The weapon teams a turret gives: enemies are team 1, players team 0, 3 stands for both.
constexpr int kTeamAgainstPlayers = 1;
constexpr int kTeamAgainstEveryone = 3;
constexpr int kTeamAgainstEnemies = 0;

} // namespace

void KxTurret::describe(TypeBuilder<KxTurret>& t) {
    using T = KxTurret;
    t.field("isActive", &T::isActive);
    t.enumField("actualState", &T::actualState, {"Idle", "ChasingTarget", "Shooting", "Dead"});
    t.field("awarnessDistance", &T::awarnessDistance, atLeast(0));
    t.field("rotationSpeed", &T::rotationSpeed, atLeast(0));
    t.field("rotationLimit", &T::rotationLimit, atLeast(0));
    t.field("timeLimit", &T::timeLimit);
    t.field("actualTimeLimit", &T::actualTimeLimit);
    t.field("initialRot", &T::initialRot);
    t.field("attackPlayers", &T::attackPlayers);
    t.field("attackEnemies", &T::attackEnemies);
    t.field("weaponSlot", &T::weaponSlot);
    t.field("weapon", &T::weapon);
    t.field("Target", &T::Target);
    t.field("weaponComp", &T::weaponComp);
    t.field("weaponGO", &T::weaponGO);
    t.field("overrideWeaponStats", &T::overrideWeaponStats);
    t.field("bulletDamage", &T::bulletDamage);
    t.field("bulletSpeed", &T::bulletSpeed, atLeast(0));
    t.field("bulletAccel", &T::bulletAccel);
    t.field("fireRate", &T::fireRate, atLeast(0));
    t.field("clipSize", &T::clipSize, atLeast(1));
    t.field("reloadTime", &T::reloadTime, atLeast(0));
    t.field("useAnimation", &T::useAnimation);
    t.field("animate", &T::animate);
    t.field("shootingMovement", &T::shootingMovement);
    t.field("movementFactor", &T::movementFactor);
    t.field("animationSpeed", &T::animationSpeed);
    t.field("animationTimer", &T::animationTimer);
    t.field("shootTimer", &T::shootTimer);
    t.field("actualTimer", &T::actualTimer);
    t.field("showArea", &T::showArea);
    t.field("areaMesh", &T::areaMesh);
    t.field("applyColors", &T::applyColors);
    t.field("attackEverythingColor", &T::attackEverythingColor);
    t.field("attackEnemiesColor", &T::attackEnemiesColor);
    t.field("attackPlayerColor", &T::attackPlayerColor);
    t.field("playerGO", &T::playerGO);
    t.field("targetsInRange", &T::targetsInRange);
    t.field("actualTargetPos", &T::actualTargetPos);
    t.field("enemyDead", &T::enemyDead);
    t.field("DebugOn", &T::DebugOn);
}

// ---- set-up --------------------------------------------------------------------------------

void KxTurret::onStart() {
    playerGO.clear();
    body_ = object().getComponentInChildren<KxDestroyableActor>();
    // Remembers that a body existed, so that an empty reference later means it was destroyed, not
    // that the turret never had one.
    hasBody_ = static_cast<bool>(body_);
    if (weaponSlot && weapon) createWeapon();
    if (areaMesh) SetAreaVisuals(showArea);
}

// The weapon's own set-up runs before its first frame, after these values are in place. Its
// first clip was filled from the template's size when it was created, so an overridden clip
// size takes effect from the first reload on.
void KxTurret::createWeapon() {
    SceneObject* slot = weaponSlot.get();
    InstantiateOptions options;
    options.parent = slot;
    options.position = slot->node().position();
    options.rotation = slot->node().rotation();
    SceneObject* gun = world().instantiate(weapon, options);
    KxWeapon* comp = gun ? gun->getComponent<KxWeapon>() : nullptr;
    // On failure weaponComp stays empty, and update stops before aiming.
    if (!comp) return;
    weaponGO = gun->ref();
    weaponComp = comp;
    // The turret object itself is entered as the weapon's Player, and Target, the node
    // chooseTarget moves onto the chosen candidate, as what it aims at.
    comp->Player = objectRef();
    comp->AIEnemyTarget = Target;
    comp->updateHUD = false;
    comp->AIWeapon = true;
    comp->turretWeapon = true;
    // weaponComp must already be set here: with neither side attacked, weaponTeam falls back to
    // the weapon's own team.
    comp->team = weaponTeam();
    initialRot = slot->node().rotation();
    // The collider takes over awarnessDistance, so the trigger callbacks and the distance test in
    // chooseTarget work from one range.
    if (auto* awareness = getComponent<SphereCollider>()) awareness->radius = awarnessDistance;
    if (overrideWeaponStats) OverrideWeaponParameters();
    // Read after the override, so the timer follows whichever rate is in force. Starting
    // actualTimer full makes the first shot wait one interval.
    actualTimer = shootTimer = comp->FireRate;
}

int KxTurret::weaponTeam() const {
    if (attackPlayers && attackEnemies) return kTeamAgainstEveryone;
    if (attackPlayers) return kTeamAgainstPlayers;
    if (attackEnemies) return kTeamAgainstEnemies;
    return weaponComp ? weaponComp->team : 0;
}

void KxTurret::OverrideWeaponParameters() {
    KxWeapon* comp = weaponComp.get();
    if (!comp) return;
    comp->FireRate = fireRate;
    comp->BulletDamage = bulletDamage;
    comp->BulletSpeed = bulletSpeed;
    comp->BulletAccel = bulletAccel;
    comp->Bullets = clipSize;
    comp->ReloadTime = reloadTime;
}

void KxTurret::SetAreaVisuals(bool active) {
    Renderer* marker = areaMesh.get();
    if (!marker) return;
    // Doubling turns the radius into a diameter: an awarnessDistance of 10 gives a scale of 20.
    marker->node().setLocalScale(Vec3(2.0f * awarnessDistance));
    marker->material().setFloat(kAreaAngle, rotationLimit * 0.5f);
    marker->object().setActive(active);
    // update compares these copies with the live flags to notice a change of side. They are stored
    // before the early returns below; otherwise a marker without colours would be refreshed every
    // frame.
    markerAttacksPlayers_ = attackPlayers;
    markerAttacksEnemies_ = attackEnemies;
    if (!applyColors) return;
    const Color* side = nullptr;
    if (attackPlayers && attackEnemies) {
        side = &attackEverythingColor;
    } else if (attackPlayers) {
        side = &attackPlayerColor;
    } else if (attackEnemies) {
        side = &attackEnemiesColor;
    }
    // A turret that attacks neither side leaves the marker's colours as they are.
    if (!side) return;
    // The engine's shaders draw the main colour; "_BaseColor" is kept for materials that read it.
    marker->material().setColor(kAreaColor, *side);
    marker->material().setColor(*side);
}

void KxTurret::ChangeState() {
    // Only a chase is ended here, so a dead turret is not brought back to Idle.
    if (actualState == turretState::ChasingTarget) actualState = turretState::Idle;
}

// ---- awareness -----------------------------------------------------------------------------

bool KxTurret::attacks(const SceneObject& candidate) const {
    return (attackPlayers && candidate.compareTag(tag::Player)) ||
           (attackEnemies && candidate.compareTag(tag::Enemy));
}

void KxTurret::onTriggerEnter(Collider& other) {
    noteCandidate(other);
}

// A hacked turret would otherwise never see the enemies that were already inside when its
// side changed: they entered while it did not attack them.
void KxTurret::onTriggerStay(Collider& other) {
    noteCandidate(other);
}

void KxTurret::noteCandidate(Collider& other) {
    const SceneObject& candidate = other.object();
    if (!listening() || !attacks(candidate)) return;
    // onTriggerStay reports the same object repeatedly, so the search keeps each candidate in the
    // list once.
    if (std::find(playerGO.begin(), playerGO.end(), candidate.ref()) == playerGO.end())
        playerGO.push_back(candidate.ref());
    targetsInRange = true;
}

void KxTurret::onTriggerExit(Collider& other) {
    const SceneObject& candidate = other.object();
    if (!listening() || !attacks(candidate)) return;
    std::erase(playerGO, candidate.ref());
    // While others remain, the next chooseTarget picks among them. When the last one leaves, the
    // state must be reset here, because update stops calling chooseTarget once targetsInRange is
    // false and the chase would go on towards the old position.
    if (!playerGO.empty()) return;
    targetsInRange = false;
    ChangeState();
}

// ---- per frame -----------------------------------------------------------------------------

void KxTurret::update() {
    if (actualState == turretState::Dead) return;
    // Checked ahead of the weapon and isActive tests, so a switched-off or unarmed turret can
    // still die and hide its marker.
    if (bodyDestroyed()) {
        die();
        return;
    }
    if (areaMesh && (markerAttacksPlayers_ != attackPlayers || markerAttacksEnemies_ != attackEnemies))
        SetAreaVisuals(showArea);
    // A timeLimit of zero or less means no limit. The clock also runs while the turret is
    // inactive, and once it has run out isActive is cleared again every frame.
    if (timeLimit > 0.0f) {
        actualTimeLimit += time().deltaTime;
        if (actualTimeLimit >= timeLimit) isActive = false;
    }
    // Without a slot or a weapon on it there is nothing to turn or fire: the turret does nothing.
    if (!weaponSlot || !weaponComp || !isActive) return;
    // Without a Target node the weapon has nothing to aim at: the turret stays at rest.
    if (!Target) {
        actualState = turretState::Idle;
    } else if (targetsInRange) {
        chooseTarget();
    }
    // The state may have been set just above, so a target found in this frame is already turned
    // towards in the same frame.
    if (actualState == turretState::ChasingTarget) {
        chaseTarget();
    } else if (actualState == turretState::Idle) {
        returnToRest();
    }
}

// The body's object goes at the end of the frame it was destroyed in; its flag tells at once.
bool KxTurret::bodyDestroyed() const {
    if (!hasBody_) return false;
    const KxDestroyableActor* body = body_.get();
    // An empty reference counts as destroyed too, which covers a body object that is already gone.
    return !body || body->Destroyed;
}

void KxTurret::die() {
    actualState = turretState::Dead;
    playerGO.clear();
    targetsInRange = false;
    // Stops the recoil where it is, since lateUpdate keeps running after death.
    animate = false;
    if (areaMesh) SetAreaVisuals(false);
}

// The nearest qualifying candidate wins; on equal distance the first in the list.
void KxTurret::chooseTarget() {
    // Starting from the awareness range rejects a candidate whose aim point lies at or beyond it,
    // even if its collider touches the trigger. With a range of 10 and candidates at 8, 6 and 6,
    // the first is taken, the second replaces it and the third loses because 6 is not below 6.
    float best = awarnessDistance;
    bool chosen = false;
    for (size_t i = 0; i < playerGO.size(); ++i) {
        SceneObject* candidate = playerGO[i].get();
        if (!candidate) {
            // Erasing shifts the later entries, so the loop ends here and they are looked at again
            // next frame. A choice made before the gap still stands.
            playerGO.erase(playerGO.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
        float d = 0.0f;
        if (!qualifies(*candidate, best, d)) continue;
        // The gun turns towards the aim point, while the Target node is put at the candidate's own
        // position.
        actualTargetPos = KxAIController::aimPoint(*candidate);
        if (SceneObject* target = Target.get()) target->node().setPosition(candidate->node().position());
        best = d;
        chosen = true;
    }
    actualState = chosen ? turretState::ChasingTarget : turretState::Idle;
}

bool KxTurret::qualifies(const SceneObject& candidate, float bestDistance, float& distanceOut) {
    if (const KxActorUtils* utils = candidate.getComponent<KxActorUtils>()) {
        const KxCharacter* character = utils->character.get();
        // An actor without a character counts as alive.
        enemyDead = character && character->isDead;
        if (enemyDead) return false;
    } else if (enemyDead) {
        return false;
    }
    const Vec3 from = weaponSlot->node().position();
    const Vec3 way = KxAIController::aimPoint(candidate) - from;
    // Measured from the turret's own forward, not the slot's, so the cone stays put while the gun
    // turns.
    if (angle(way, node().forward()) >= rotationLimit * kConeFraction) return false;
    distanceOut = magnitude(way);
    // Rejecting farther candidates first means a ray is cast only for one that would become the
    // new best. distanceOut is meaningful to the caller only when the result is true.
    if (distanceOut >= bestDistance) return false;
    auto* physics = world().findSystem<PhysicsWorld>();
    if (!physics) return false;
    const std::optional<RayHit> hit =
        physics->raycast(Ray{from, normalizeOrZero(way)}, kInfinity, hit::defaultRayLayers(world()));
    const SceneObject* first = hit ? hit->object.get() : nullptr;
    // A wall in front blocks the shot. The first object hit needs only an attacked tag; it does
    // not have to be the candidate itself, so one target standing before another does not hide it.
    return first && attacks(*first);
}

void KxTurret::chaseTarget() {
    Node& slot = weaponSlot->node();
    const Vec3 way = actualTargetPos - slot.position();
    // Covers a fraction of the remaining turn each frame: a rotationSpeed of 5 at 0.02 seconds
    // gives a tenth, so the turn slows as it nears the target.
    slot.setRotation(lerp(slot.rotation(), lookRotation(way), rotationSpeed * time().deltaTime));
    // Firing comes between the two rotations on purpose of order: the weapon hangs on the slot and
    // still has its tilt towards the target here, and the next line levels the slot, keeping only
    // its yaw.
    fireControl();
    slot.setRotation(fromEuler(0.0f, slot.eulerAngles().y, 0.0f));
}

void KxTurret::fireControl() {
    // The shot falls in the first call that finds the timer below zero. With 0.1 and frames of
    // 0.04 it goes 0.06, 0.02, -0.02 and the fourth call fires. The countdown runs only during a
    // chase and pauses when the target is lost.
    if (actualTimer >= 0.0f) {
        actualTimer -= time().deltaTime;
        return;
    }
    actualTimer = shootTimer;
    KxWeapon* comp = weaponComp.get();
    if (!comp) return;
    comp->Shoot();
    // No recoil is started when the weapon is reloading after the call; the timer has been
    // refilled all the same.
    if (comp->Reloading) return;
    animate = true;
    animationTimer = 0.0f;
}

void KxTurret::returnToRest() {
    Node& slot = weaponSlot->node();
    // The same easing as in the chase: at 0.02 seconds a frame covers 0.08 of the way back to the
    // rotation stored in createWeapon.
    slot.setRotation(lerp(slot.rotation(), initialRot, time().deltaTime * kRestTurnRate));
}

void KxTurret::lateUpdate() {
    if (!animate || !useAnimation) return;
    SceneObject* gun = weaponGO.get();
    if (!gun) return;
    Node& model = gun->node();
    const Vec3 at = model.localPosition();
    // The curve's value replaces the local z instead of being added to it, so repeated shots do
    // not make the model drift. Sampling before the timer advances shows the curve's start first.
    model.setLocalPosition(Vec3(at.x, at.y, shootingMovement.evaluate(animationTimer) * movementFactor));
    animationTimer += time().deltaTime * animationSpeed;
    // The end is measured in curve time, so an animationSpeed of 10 finishes the recoil after
    // about 0.2 seconds.
    if (animationTimer > kRecoilEnd) animate = false;
}

} // namespace kx
