// The AI controller's frame: the state selection from what the character perceives and the
// action of the current state; the after-frame rotation lock and the end of play.

#include "engine/scene/world.h"
#include "gameplay/ai/kx_ai_controller.h"
#include "gameplay/ai/kx_ai_shared.h"
#include "gameplay/characters/kx_character.h"

#include <algorithm>

namespace kx {

using namespace engine;

namespace {

constexpr float kSensorHeight = 1.6f;     // metres above the model without a sensor node
constexpr float kTowerPathReached = 1.5f; // metres of path left at which a tower-path waypoint is passed
constexpr float kTowerApproach = 0.8f;    // fraction of attackDistance at which the tower is attacked

} // namespace

// The frame reads as its phases; a stopped or not yet set-up brain does nothing.
void KxAIController::update() {
    if (!initialized_ || stopPlaying) return;
    UpdateInput();
    SetState();
    ApplyState();
    ApplyRotation();
    SetDebug();
}

void KxAIController::lateUpdate() {
    if (!lockRotation) return;
    if (SceneObject* body = model()) body->node().setRotation(fromEuler(lockedRotDir));
}

// ---- state selection ---------------------------------------------------------------------------------

void KxAIController::SetState() {
    if (deathStep()) return;
    refreshSensorPoint();
    if (towerDefenseAI) {
        actualState = AIState::TowerDefensePath;
        const SceneObject* tower = towerDefenseTarget.get();
        playerActualDistance = tower ? distanceToAimPoint(*tower) : 0.0f;
        return;
    }
    selectTargetState(time().deltaTime);
}

// Dead: the state says so and, with DestroyOnDead, the whole character goes once its timer ran out.
bool KxAIController::deathStep() {
    KxCharacter* owner = character.get();
    if (!owner || (owner->ActualHealth > 0 && !owner->isDead)) return false;
    actualState = AIState::Dead;
    if (owner->DestroyOnDead) {
        owner->destroyOnDeadtimer -= time().deltaTime;
        if (owner->destroyOnDeadtimer <= 0.0f) world().destroy(object());
    }
    return true;
}

// The test is on eyesAndEarTransform: a sensor node that came from the relay counts only with it.
void KxAIController::refreshSensorPoint() {
    const SceneObject* sensor = actualSensorTrans.get();
    if (eyesAndEarTransform && sensor) {
        actualSensorPos = sensor->node().position();
    } else if (const SceneObject* body = model()) {
        actualSensorPos = body->node().position() + Vec3(0.0f, kSensorHeight, 0.0f);
    }
}

// ---- state actions -----------------------------------------------------------------------------------

void KxAIController::ApplyState() {
    applyStateAction(time().deltaTime);
}

KxAIBrain::Fields KxAIController::brainFields() {
    return bindFields(*this, charTargetTransform, existingPossibleTargets);
}

void KxAIController::towerDefenseWalk() {
    const int n = static_cast<int>(waypoints.size());
    const SceneObject* tower = towerDefenseTarget.get();
    if (n > 0 && !pathEnded) {
        towerDefenseStage = 0;
        const NavAgent* walker = agent.get();
        if (walker && walker->remainingDistance() >= kTowerPathReached)
            MoveForward(normalSpeed, finalGoal);
        else
            ChangeWaytpoint();
        return;
    }
    if (n == 0 || actualWaypoint != n - 1 || !pathEnded) return;
    if (playerActualDistance > kTowerApproach * attackDistance) {
        towerDefenseStage = 1;
        attackPos = Vec3(0.0f);
        if (tower) MoveForward(normalSpeed, tower->node().position());
    } else {
        towerDefenseStage = 2;
        StopMovement();
        if (tower) {
            LookToTarget(tower->node().position());
            AttackTower();
        }
    }
}

void KxAIController::lowerAim() {
    if (const Animator* animator = charAnimator.get(); animator && animator->getBool("Aiming"))
        SetBoolToAnimator("Aiming", false);
}

// ---- turning and the end of play ------------------------------------------------------------------------

void KxAIController::ApplyRotation() {
    SceneObject* body = model();
    if (!body) return;
    body->node().setLocalRotation(yawOnly(body->node().localRotation()));
    if (NavAgent* walker = agent.get()) {
        constexpr float kFrozenTemperature = 0.05f; // below it the agent may not turn the model
        walker->updateRotation = !(usesTemperature() && temperature() < kFrozenTemperature);
    }
}

void KxAIController::StopAllActivities() {
    stopPlaying = true;
    actualState = AIState::Wander;
    SetFloatToAnimator("Speed", 0.0f);
    SetBoolToAnimator("Aiming", false);
    existingPossibleTargets = {};
    // The agent would otherwise walk on to its last destination by itself.
    if (NavAgent* walker = agent.get()) {
        walker->resetPath();
        walker->setVelocity(Vec3(0.0f));
    }
}

} // namespace kx
