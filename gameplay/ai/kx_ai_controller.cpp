#include "gameplay/ai/kx_ai_controller.h"

#include "gameplay/characters/kx_character.h"

namespace kx {

using namespace engine;

void KxAIController::describe(TypeBuilder<KxAIController>& t) {
    t.field("controlledCharacter", &KxAIController::controlledCharacter);
    t.enumField("type", &KxAIController::type, {"Humanoid", "Bot"});
    t.enumField("actualState", &KxAIController::actualState,
                {"Patrol", "Wander", "ChasingPlayer", "AimingPlayer", "Attacking", "CheckingSound", "Dead",
                 "TowerDefensePath", "FriendlyFollow"});
    t.field("stopIfGetHit", &KxAIController::stopIfGetHit);
    t.field("useRootmotion", &KxAIController::useRootmotion);
    t.field("canAttack", &KxAIController::canAttack);
    t.field("towerDefenseAI", &KxAIController::towerDefenseAI);
    t.field("existingPossibleTargets", &KxAIController::existingPossibleTargets);
    t.field("hitAnimsMaxTypes", &KxAIController::hitAnimsMaxTypes);
    t.field("AIRigidBody", &KxAIController::AIRigidBody);
    t.field("AIController", &KxAIController::AIController);
    t.field("agent", &KxAIController::agent);
    t.field("charAnimator", &KxAIController::charAnimator);
    t.field("character", &KxAIController::character);
}

// Perception and the state machine arrive with the AI's own code.
void KxAIController::InitializeController() {}
void KxAIController::CheckPlayerNoise(Vec3) {}
void KxAIController::FindPlayers() {}

} // namespace kx
