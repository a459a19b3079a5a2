#pragma once

// The humanoid actor: every human player and every AI soldier, robot or ally. It adds to the
// actor core the wiring of the model's relay and companions, the animation controller
// choice, footsteps and their noise, hit reactions of AI characters and the three death
// variants (player, humanoid AI, robot AI).

#include "engine/anim/animator.h"
#include "gameplay/actors/kx_actor.h"

#include <string>
#include <vector>

namespace kx {

class KxActorUtils;
class KxAIController;
class KxCharacterController;
class KxCharacterInventory;
class KxPlayerSettings;

class KxCharacter : public engine::Reflect<KxCharacter, KxActor> {
public:
    static constexpr const char* kTypeName = "KxCharacter";
    static void describe(engine::TypeBuilder<KxCharacter>& t);

    bool useRagdollDeath = false;
    float ragdollForceFactor = 1.0f;
    engine::Vec3 ragdollDirection{0.0f};
    float FootStepsRate = 0.4f;
    float GeneralFootStepsVolume = 1.0f;
    std::vector<std::string> Footsteps; // audio clip names
    engine::Ref<KxCharacterController> characterController;
    engine::Ref<KxAIController> AIController;
    engine::Ref<KxCharacterInventory> characterInventory;
    engine::Ref<KxActorUtils> actualCharUtils;
    engine::Ref<engine::Animator> charAnimator;

    void FootStep(std::string stepType);
    void MakeNoise(float volume) { actualNoise = volume; }
    void SetPlayerColors(int mode, int team, const KxPlayerSettings* playerSettings);
    void RollSound(std::string SFX);
    void SpawnTeleportFX() { startDamageFlash(); }
    void DestroyHUD();
    void AIUpdatePlayerCount();

    void AIDie(bool temperatureDeath);
    void BotDestruction(engine::Vec3 hitDir);
    void HumanoidDestruction(bool temperatureDeath);
    void PlayerDie(bool temperatureDeath);

    void ApplyDamagePassive(int damage) override;
    void ApplyDamage(int Damage, float temperatureMod, int enTeam, engine::Vec3 bulletPosition, bool useVFX,
                     float hitForce, int plyrNmb) override;
    void Die(bool temperatureDeath, bool addXP) override;

    void onCreate() override;

protected:
    void InitializeCharacterComponents() override;
    void CreateCharacter() override;

private:
    void initializePlayer();
    void initializeAI();
    template <class Controller>
    void wireCompanions(Controller* controller, void (KxCharacterInventory::*initializeInventory)(),
                        bool usesRootMotion);
    void chooseAnimController(bool usesRootMotion);
    void hitReaction(engine::Vec3 bulletPosition, bool useVFX);
    // Places the ordinary death effect on the ground under the model, facing the last hit.
    void showDeathEffect(float height);
    void showExplosiveDeath();

    float LastFootStepTime = 0.0f;
};

} // namespace kx
