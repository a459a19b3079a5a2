// The older enemy's frame: state selection from what it perceives, the action of the current
// state (walking with its navigation agent, turning, attacks with its own fire rate), the
// rotation lock after every frame and root motion as the agent's velocity.

#include "engine/input/input_system.h"
#include "engine/scene/world.h"
#include "gameplay/ai/kx_ai_shared.h"
#include "gameplay/legacy/kx_enemy_ai.h"
#include "gameplay/weapons/kx_weapon.h"

#include <algorithm>

namespace kx {

using namespace engine;

namespace {

constexpr float kSensorHeight = 1.6f;        // metres above the enemy without a sensor node
constexpr float kAimHeight = 1.6f;           // metres above a target's node that attacks aim at
constexpr float kAgentSpeedBonus = 0.8f;     // m/s added to a walk without root motion
constexpr float kWalkDampTime = 0.25f;       // seconds over which "Speed" follows a walk
constexpr float kRootMotionDampTime = 0.4f;  // the same with root motion
constexpr float kStopDampTime = 0.5f;        // seconds over which "Speed" falls to 0 on a stop
constexpr float kMinFrozenAnimFactor = 0.5f; // a freezing walk never animates slower than half
constexpr float kFrozenTemperature = 0.05f;  // below it the agent may not turn the enemy
constexpr float kLevelLook = 1e-5f;          // a look target closer than this keeps the rotation

} // namespace

// The frame reads as its phases; a stopped enemy does nothing.
void KxEnemyAI::update() {
    if (stopPlaying) return;
    UpdateRenderers();
    UpdateInput();
    SetState();
    ApplyState();
    ApplyRotation();
    ApplyTemperature();
    SetDebug();
}

void KxEnemyAI::lateUpdate() {
    if (lockRotation) node().setRotation(fromEuler(lockedRotDir));
}

// ---- debug label -------------------------------------------------------------------------------

void KxEnemyAI::UpdateInput() {
    if (world().system<InputSystem>().getKeyUp("F1")) SwitchDebug();
}

void KxEnemyAI::SwitchDebug() {
    switchDebug(DebugOn, DebugText, &object());
}

void KxEnemyAI::SetDebug() {
    WorldText* label = DebugText.get();
    if (!label || !DebugOn) return;
    writeDebugLabel(*label,
                    {actualState, actualAlarmedTimer, actualforgetPlayerTimer, friendlyAI,
                     playerTransform.get(), node().position(), canAttack, closestFriendDistance},
                    debugLabel_);
}

// ---- state selection ---------------------------------------------------------------------------

void KxEnemyAI::SetState() {
    if (deathStep()) return;
    refreshSensorPoint();
    selectTargetState(time().deltaTime);
}

// Dead: the state says so and, with destroyDeadBody, the body goes once its timer ran out.
bool KxEnemyAI::deathStep() {
    if (Health > 0 && !dead) return false;
    actualState = AIState::Dead;
    if (destroyDeadBody) {
        destroyDeadBodyTimer -= time().deltaTime;
        if (destroyDeadBodyTimer <= 0.0f) world().destroy(object());
    }
    return true;
}

void KxEnemyAI::refreshSensorPoint() {
    const SceneObject* sensor = actualSensorTrans.get();
    if (eyesAndEarTransform && sensor) {
        actualSensorPos = sensor->node().position();
    } else {
        actualSensorPos = node().position() + Vec3(0.0f, kSensorHeight, 0.0f);
    }
}

// ---- state actions -------------------------------------------------------------------------------

void KxEnemyAI::ApplyState() {
    applyStateAction(time().deltaTime);
}

KxAIBrain::Fields KxEnemyAI::brainFields() {
    return bindFields(*this, playerTransform, play);
}

void KxEnemyAI::ApplyRotation() {
    node().setLocalRotation(yawOnly(node().localRotation()));
    if (NavAgent* walker = agent.get())
        walker->updateRotation = !(useTemperature && temperature < kFrozenTemperature);
}

void KxEnemyAI::StopAllActivities() {
    stopPlaying = true;
    actualState = AIState::Wander;
    if (Animator* anim = enemyAnimator.get()) {
        anim->setFloat("Speed", 0.0f);
        anim->setBool("Aiming", false);
    }
    play.clear();
    if (NavAgent* walker = agent.get()) {
        walker->resetPath();
        walker->setVelocity(Vec3(0.0f));
    }
}

// ---- moving and turning ----------------------------------------------------------------------------

// Without root motion the agent walks a little faster than the animation's pace, slowed by cold;
// with root motion the animation's pace drives the agent (onAnimatorMove).
void KxEnemyAI::MoveForward(float speed, Vec3 goal) {
    NavAgent* walker = agent.get();
    if (!walker) return;
    walker->setDestination(goal);
    const bool cold = useTemperature && temperature <= 1.0f;
    if (useRootmotion) {
        setFloat("Speed", speed, kRootMotionDampTime);
        if (cold) setFloat("Temperature", clamp(temperature, 0.0f, onFireSpeedFactor));
        return;
    }
    walker->speed = (speed + kAgentSpeedBonus) * (cold ? clamp01(temperature) : 1.0f);
    setFloat("Speed", speed * (cold ? clamp(temperature, kMinFrozenAnimFactor, 1.0f) : 1.0f), kWalkDampTime);
    if (useTemperature) setFloat("Temperature", clamp01(temperature));
}

void KxEnemyAI::StopMovement() {
    NavAgent* walker = agent.get();
    if (!walker) return;
    walker->setVelocity(Vec3(0.0f));
    setFloat("Speed", 0.0f, kStopDampTime);
}

void KxEnemyAI::onAnimatorMove() {
    NavAgent* walker = agent.get();
    const Animator* anim = enemyAnimator.get();
    if (!walker || !useRootmotion || !anim || time().deltaTime <= 0.0f) return;
    brain::applyRootMotionToAgent(*anim, *walker);
}

// Turns by rotationSpeed of the way, slowed by cold whether or not temperature is in use.
void KxEnemyAI::LookToTarget(Vec3 target) {
    const Vec3 toTarget = target - node().position();
    if (magnitude(Vec3(toTarget.x, 0.0f, toTarget.z)) < kLevelLook) return;
    node().setRotation(
        slerp(node().rotation(), lookRotation(toTarget), rotationSpeed * clamp01(temperature)));
}

// ---- attacks ---------------------------------------------------------------------------------------

bool KxEnemyAI::isFacing(const SceneObject& target) const {
    const Vec3 aim = target.node().position() + Vec3(0.0f, kAimHeight, 0.0f);
    return angle(aim - actualSensorPos, node().forward()) < attackAngle;
}

void KxEnemyAI::AttackPlayer() {
    const SceneObject* target = playerTransform.get();
    if (!target || !isFacing(*target)) return;
    if (Animator* anim = enemyAnimator.get()) {
        anim->resetTrigger("Alert");
        anim->setTrigger("CancelAlert");
    }
    const KxWeapon* held = weapon.get();
    if (doNotAttackPlayer || !held) return;
    const float now = static_cast<float>(time().time);
    if (now < LastFireTimer + FireRate) return;
    LastFireTimer = now;
    if (held->Type == KxWeapon::WT::Melee)
        UseMeleeWeapon();
    else
        ShootWeapon();
}

void KxEnemyAI::ShootWeapon() {
    KxWeapon* held = weapon.get();
    if (!canAttack || !held) return;
    if (playerTransform) held->AIEnemyTarget = playerTransform;
    held->Shoot();
    if (held->Reloading) return;
    if (held->ActualBullets < 1)
        held->Reload();
    else
        setTrigger("Shoot");
}

void KxEnemyAI::UseMeleeWeapon() {
    KxWeapon* held = weapon.get();
    if (!canAttack || !held) return;
    if (playerTransform) held->AIEnemyTarget = playerTransform;
    setTrigger("MeleeAttack");
    Animator* anim = enemyAnimator.get();
    if (!anim) return;
    if (chooseRandomMeleeAttack) {
        anim->setInt("MeleeType", random().range(0, std::max(meleeAttacksOptions, 1)));
        return;
    }
    anim->setInt("MeleeType", actualMeleeAttack);
    actualMeleeAttack = actualMeleeAttack + 1 < meleeAttacksOptions ? actualMeleeAttack + 1 : 0;
}

// The blow strikes the chosen target; the weapon decides whether it reaches.
void KxEnemyAI::MeleeEvent() {
    KxWeapon* held = weapon.get();
    SceneObject* target = playerTransform.get();
    if (held && target) held->AIAttackMelee(target->node().position(), target, false);
}

void KxEnemyAI::CanAttack() {
    canAttack = true;
    EnableArmIK(true);
}

void KxEnemyAI::RandomHitAnim() {
    randomHitAnim = randomHitAnim < hitAnimsMaxTypes ? randomHitAnim + 1 : 0;
}

// ---- animator writes (nothing without an animator) ----------------------------------------------------

void KxEnemyAI::setFloat(std::string_view parameter, float value) {
    if (Animator* anim = enemyAnimator.get()) anim->setFloat(parameter, value);
}

void KxEnemyAI::setFloat(std::string_view parameter, float value, float dampTime) {
    const float dt = time().deltaTime;
    if (dt <= 0.0f) return;
    if (Animator* anim = enemyAnimator.get()) anim->setFloat(parameter, value, dampTime, dt);
}

void KxEnemyAI::setBool(std::string_view parameter, bool value) {
    if (Animator* anim = enemyAnimator.get()) anim->setBool(parameter, value);
}

void KxEnemyAI::setTrigger(std::string_view parameter) {
    if (Animator* anim = enemyAnimator.get()) anim->setTrigger(parameter);
}

} // namespace kx
