// The AI controller's actions: walking with the navigation agent (root motion, temperature),
// stopping, turning, attacks on targets and towers, melee blows and the animator writes.

#include "engine/scene/world.h"
#include "gameplay/ai/kx_ai_controller.h"
#include "gameplay/ai/kx_ai_shared.h"
#include "gameplay/characters/kx_character.h"
#include "gameplay/characters/kx_character_inventory.h"
#include "gameplay/weapons/kx_weapon.h"

namespace kx {

using namespace engine;

namespace {

constexpr float kRootMotionAgentSpeed = 0.05f; // m/s; the animation's root motion carries the walk
constexpr float kSpeedDampTime = 0.2f;         // seconds over which "Speed" follows a walk
constexpr float kStopDampTime = 0.1f;          // seconds over which "Speed" falls to 0 on a stop
constexpr float kMinFrozenAnimFactor = 0.5f;   // a freezing walk never animates slower than half
constexpr float kLevelLook = 1e-5f; // metres: a look target closer than this horizontally keeps the rotation

} // namespace

KxWeapon* KxAIController::weapon() const {
    const KxCharacterInventory* inventory = characterInventory.get();
    return inventory ? inventory->actualWeapon.get() : nullptr;
}

bool KxAIController::usesTemperature() const {
    const KxCharacter* owner = character.get();
    return owner && owner->useTemperature;
}

float KxAIController::temperature() const {
    const KxCharacter* owner = character.get();
    return owner ? owner->temperature : 1.0f;
}

// ---- moving ------------------------------------------------------------------------------------

void KxAIController::MoveForward(float speed, Vec3 goal) {
    NavAgent* walker = agent.get();
    if (!walker) return;
    walker->setDestination(goal);
    const float dt = time().deltaTime;
    const bool temperatureOn = usesTemperature();
    const float t = temperature();
    if (useRootmotion) {
        walker->speed = kRootMotionAgentSpeed;
        SetFloatToAnimator("Speed", speed, kSpeedDampTime, dt);
        if (temperatureOn && t <= 1.0f) {
            const KxCharacter* owner = character.get();
            SetFloatToAnimator("Temperature", clamp(t, 0.0f, owner->onFireSpeedFactor));
        }
        return;
    }
    if (!temperatureOn) {
        walker->speed = speed;
        SetFloatToAnimator("Speed", speed / chasingSpeed, kSpeedDampTime, dt);
        return;
    }
    // Freezing slows the walk; burning (above 1) leaves it as it was.
    if (t <= 1.0f) {
        walker->speed = speed * clamp01(t);
        SetFloatToAnimator("Speed", clamp(t, kMinFrozenAnimFactor, 1.0f) * speed / chasingSpeed,
                           kSpeedDampTime, dt);
    }
    SetFloatToAnimator("Temperature", clamp01(t));
}

// A tower-defence AI stays where it first stopped until it walks on toward the tower.
void KxAIController::StopMovement() {
    NavAgent* walker = agent.get();
    if (!walker) return;
    if (!towerDefenseAI) {
        walker->setVelocity(Vec3(0.0f));
        SetFloatToAnimator("Speed", 0.0f, kStopDampTime, time().deltaTime);
        return;
    }
    SceneObject* body = model();
    if (body && attackPos == Vec3(0.0f)) attackPos = body->node().position();
    if (body) body->node().setPosition(attackPos);
    walker->setVelocity(Vec3(0.0f));
    SetFloatToAnimator("Speed", 0.0f);
}

// The root-motion step: the animation's displacement of this frame over the frame time (zero
// for a frame of no time) becomes the agent's velocity.
void KxAIController::onAnimatorMove() {
    NavAgent* walker = agent.get();
    const Animator* animator = charAnimator.get();
    if (!walker || !useRootmotion || !animator || time().deltaTime <= 0.0f) return;
    brain::applyRootMotionToAgent(*animator, *walker);
}

// ---- turning -------------------------------------------------------------------------------------

void KxAIController::LookToTarget(Vec3 target) {
    SceneObject* body = model();
    if (!body) return;
    const Vec3 toTarget = target - body->node().position();
    if (magnitude(Vec3(toTarget.x, 0.0f, toTarget.z)) < kLevelLook) return;
    float f = rotationSpeed;
    if (usesTemperature()) f *= clamp01(temperature());
    body->node().setRotation(slerp(body->node().rotation(), lookRotation(toTarget), f));
}

// ---- attacks -------------------------------------------------------------------------------------

bool KxAIController::isFacing(const SceneObject& target) const {
    const SceneObject* body = model();
    return body && angle(aimPoint(target) - actualSensorPos, body->node().forward()) < attackAngle;
}

void KxAIController::AttackTarget() {
    const SceneObject* target = charTargetTransform.get();
    if (!target || !isFacing(*target)) return;
    ResetTriggerToAnimator("Alert");
    SetTriggerToAnimator("CancelAlert");
    if (doNotAttackPlayer) return;
    attackWithWeapon();
}

void KxAIController::AttackTower() {
    const SceneObject* tower = towerDefenseTarget.get();
    if (!tower || !isFacing(*tower)) return;
    attackWithWeapon();
}

void KxAIController::attackWithWeapon() {
    KxCharacterInventory* inventory = characterInventory.get();
    const KxWeapon* held = weapon();
    if (!held || !inventory) return;
    const float now = static_cast<float>(time().time);
    if (now < inventory->LastFireTimer + inventory->FireRateTimer) return;
    inventory->LastFireTimer = now;
    if (held->Type == KxWeapon::WT::Melee)
        UseMeleeWeapon();
    else
        ShootWeapon();
}

// A tower-defence AI still holds the player its set-up found; its shots go to the tower all the
// same, or it would fire at that player from wherever it stands.
ObjectRef KxAIController::weaponTarget() const {
    return towerDefenseAI ? towerDefenseTarget : charTargetTransform;
}

void KxAIController::ShootWeapon() {
    KxWeapon* held = weapon();
    if (!canAttack || !held) return;
    if (const ObjectRef aim = weaponTarget()) held->AIEnemyTarget = aim;
    held->Shoot();
    if (held->Reloading) return;
    if (held->ActualBullets < 1)
        held->Reload();
    else
        SetTriggerToAnimator("Shoot");
}

void KxAIController::UseMeleeWeapon() {
    KxWeapon* held = weapon();
    if (!canAttack || !held) return;
    standInPlace = true;
    if (const ObjectRef aim = weaponTarget()) held->AIEnemyTarget = aim;
    SetTriggerToAnimator("MeleeAttack");
    if (chooseRandomMeleeAttack) {
        SetIntegerToAnimator("MeleeType", random().range(0, meleeAttacksOptions));
        return;
    }
    SetIntegerToAnimator("MeleeType", actualMeleeAttack);
    actualMeleeAttack = actualMeleeAttack + 1 < meleeAttacksOptions ? actualMeleeAttack + 1 : 0;
}

// The weapon decides whether the blow hits. Without a chosen target the blow aims at what the
// sight ray saw.
void KxAIController::MeleeEvent() {
    KxWeapon* held = weapon();
    if (!held) return;
    SceneObject* seen = currentTarget.get();
    if (!towerDefenseAI && seen) {
        const SceneObject* target = charTargetTransform.get();
        held->AIAttackMelee((target ? target : seen)->node().position(), seen, attackingVehicle);
    } else if (SceneObject* tower = towerDefenseTarget.get()) {
        held->AIAttackMelee(tower->node().position(), tower, attackingVehicle);
    }
}

// Hit reactions end with this event too, so a designer's standing AI keeps standing.
void KxAIController::EndMelee() {
    standInPlace = designerStandInPlace_;
}

void KxAIController::CanAttack() {
    canAttack = true;
    if (KxCharacterInventory* inventory = characterInventory.get()) inventory->EnableArmIK(true);
}

void KxAIController::RandomHitAnim() {
    randomHitAnim = randomHitAnim < hitAnimsMaxTypes ? randomHitAnim + 1 : 0;
}

// ---- animator writes (nothing without an animator) ------------------------------------------------

void KxAIController::SetFloatToAnimator(std::string_view parameter, float value) {
    if (Animator* animator = charAnimator.get()) animator->setFloat(parameter, value);
}

void KxAIController::SetFloatToAnimator(std::string_view parameter, float value, float time, float speed) {
    if (speed <= 0.0f) return; // a frame of no time moves no damped value
    if (Animator* animator = charAnimator.get()) animator->setFloat(parameter, value, time, speed);
}

void KxAIController::SetBoolToAnimator(std::string_view parameter, bool value) {
    if (Animator* animator = charAnimator.get()) animator->setBool(parameter, value);
}

void KxAIController::SetIntegerToAnimator(std::string_view parameter, int value) {
    if (Animator* animator = charAnimator.get()) animator->setInt(parameter, value);
}

void KxAIController::SetTriggerToAnimator(std::string_view parameter) {
    if (Animator* animator = charAnimator.get()) animator->setTrigger(parameter);
}

void KxAIController::ResetTriggerToAnimator(std::string_view parameter) {
    if (Animator* animator = charAnimator.get()) animator->resetTrigger(parameter);
}

} // namespace kx
