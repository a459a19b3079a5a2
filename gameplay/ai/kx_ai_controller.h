#pragma once

// The brain of a computer-controlled character: perception, targeting, states and actions.
// This header holds what the character and the other companions read and call.

#include "engine/anim/animator.h"
#include "engine/nav/nav_agent.h"
#include "engine/physics/character_mover.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene/component.h"

#include <vector>

namespace kx {

class KxCharacter;

class KxAIController : public engine::Reflect<KxAIController, engine::Component> {
public:
    static constexpr const char* kTypeName = "KxAIController";
    static void describe(engine::TypeBuilder<KxAIController>& t);

    enum class enemyType { Humanoid = 0, Bot = 1 };
    enum class AIState {
        Patrol = 0,
        Wander = 1,
        ChasingPlayer = 2,
        AimingPlayer = 3,
        Attacking = 4,
        CheckingSound = 5,
        Dead = 6,
        TowerDefensePath = 7,
        FriendlyFollow = 8
    };

    engine::ObjectRef controlledCharacter; // the model, set by the character
    enemyType type = enemyType::Humanoid;
    AIState actualState = AIState::Patrol;
    bool stopIfGetHit = true;
    bool useRootmotion = true;
    bool canAttack = true;
    bool towerDefenseAI = false;
    std::vector<engine::ObjectRef> existingPossibleTargets;
    int hitAnimsMaxTypes = 1;
    engine::Ref<engine::RigidBody> AIRigidBody;
    engine::Ref<engine::CharacterMover> AIController;
    engine::Ref<engine::NavAgent> agent;
    engine::Ref<engine::Animator> charAnimator;
    engine::Ref<KxCharacter> character;

    void InitializeController();
    void CheckPlayerNoise(engine::Vec3 noisePos);
    // Gathers the targets and friends the brain can pick from (players call it when they start).
    void FindPlayers();
    void CanAttack() { canAttack = true; }
};

} // namespace kx
