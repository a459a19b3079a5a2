#pragma once

// The relay on the root of every character model. The engine delivers animation events,
// trigger contacts and hit messages to the object that owns the animation, the collider or
// the hit mesh — the model — and the relay passes each on to the character, its controllers
// or its inventory. It also gives the model its tag and layer, switches root motion and
// applies player and team colours.

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/render/renderer.h"
#include "engine/scene/component.h"

#include <optional>
#include <vector>

namespace kx {

class KxAIController;
class KxCharacter;
class KxCharacterController;
class KxCharacterInventory;
class KxPlayerSettings;

class KxActorUtils : public engine::Reflect<KxActorUtils, engine::Component> {
public:
    static constexpr const char* kTypeName = "KxActorUtils";
    static void describe(engine::TypeBuilder<KxActorUtils>& t);

    // The order of the last two differs from KxActor::CHT.
    enum class AT { player = 0, enemy = 1, friendlyAI = 2, neutralAI = 3, vehicle = 4, destroyable = 5 };

    AT Type = AT::player;
    engine::Ref<KxCharacter> character;
    int team = 0;
    engine::ObjectRef BurnAndFrozenVFXParent;
    engine::ObjectRef WeaponR;
    engine::ObjectRef WeaponL;
    std::vector<engine::Ref<engine::Renderer>> MeshRenderers;
    engine::ObjectRef EarAndEyesPosition;
    engine::Ref<engine::Animator> charAnimator;
    bool useRootMotion = false;
    engine::Ref<engine::AudioSource> Audio;

    // The character whose model `model` is (through the model's relay); null for anything else.
    static KxCharacter* characterOf(const engine::SceneObject& model);

    void SetTagAndLayer();
    // mode 0 single player, 1 deathmatch, 2 co-operative, 3 team; incomingTeam indexes the lists.
    void SetPlayerColors(int mode, int incomingTeam, const KxPlayerSettings* playerSettings);
    // The colour SetPlayerColors gives for `mode` (0 single player, 1 player, 2 co-op, 3 team)
    // and a team or player index; none for a mode without a colour or an index past its list.
    static std::optional<engine::Color> playerColorFor(int mode, int incomingTeam,
                                                       const KxPlayerSettings& settings);

    // Relayed animation events.
    void FootStep(std::string stepType);
    void RollSound(std::string SFX);
    void CantRotate();
    void CanJump(int Value);
    void CanAttack();
    void EndRoll();
    void ThrowG();
    void EndThrow();
    // Passed as the named messages "EndMelee" and "MeleeEvent" to the actor object, where the
    // player or AI controller answers them; every character kind takes part.
    void EndMelee();
    void MeleeEvent();
    void EndPickup();

    // Relayed messages.
    void PlayerTeam(int enTeam);
    void BulletPos(engine::Vec3 position);
    void ApplyTempMod(float temperatureMod);
    void ApplyDamage(int damage);
    void SetNewSpeed(float factor);

    void onCreate() override;
    void onStart() override;
    void update() override; // the root-motion switch
    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerStay(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;

private:
    bool isCharacterKind() const { return Type <= AT::neutralAI; }
    // The owner's companions, each null when the owner or the companion is missing.
    KxCharacterController* playerController() const;
    KxAIController* aiController() const;
    KxCharacterInventory* inventory() const;
    // Sends `name` to the owner's actor object, where its controller sits.
    void forwardToController(const char* name);
    // Hides the owner's HUD prompt for using a device.
    void hideUseHelper() const;
};

} // namespace kx
