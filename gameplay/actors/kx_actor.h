#pragma once

// The base of everything in a level that has health and a team: players and AI characters
// (through KxCharacter) and vehicles (KxVehicle). It owns the actor's numbers (health,
// stamina, noise, temperature, experience), creates the visible model from a template, the
// effects that damage, temperature and death show, the noise sphere by which AI hears players
// and the actor's HUD, receives damage and marks the actor dead. What dying looks like is
// added by the derived classes through the virtual operations.
//
// An actor is two scene objects: the actor object (this component and its companions) and the
// model, a copy of a template created as the actor object's child. Destroyables and vehicles
// use their own object as the model.

#include "engine/anim/animator_controller.h"
#include "engine/audio/audio_source.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/renderer.h"
#include "engine/scene/component.h"

#include <limits>
#include <vector>

namespace kx {

class KxActorHUD;
class KxBloodSplatter;

class KxActor : public engine::Reflect<KxActor, engine::Component> {
public:
    static constexpr const char* kTypeName = "KxActor";
    static void describe(engine::TypeBuilder<KxActor>& t);

    // The kind of actor: selects the model's layer, the noise sphere and the death variant.
    enum class CHT { player = 0, enemy = 1, friendlyAI = 2, neutralAI = 3, destroyable = 4, vehicle = 5 };

    // ---- fields, in declaration order ---------------------------------------------------
    CHT type = CHT::player;
    std::vector<engine::TemplateRef> actorPrefab;
    engine::ObjectRef actualActorPrefab;
    bool randomPrefab = false;
    bool overrideAnimController = true;
    engine::AssetRef<engine::AnimatorController> actorAnimController;
    engine::AssetRef<engine::AnimatorController> actorRootMotionAnimController;
    std::string Name = "Humanoid";
    bool changeColorsInMultiplayer = true;
    float scale = 1.0f;
    float scaleRandomVariation = 0.0f;
    // The smallest factor the drawn scale takes, however large the variation.
    static constexpr float kMinimumScale = 0.01f;
    bool canBeDamaged = true;
    int Health = 100;
    int ActualHealth = 100;
    bool oneShotHealth = false;
    float Stamina = 1.0f;
    float StaminaRecoverSpeed = 0.5f;
    float ActualStamina = 1.0f;
    float StaminaRecoverLimit = 0.5f;
    float ActualStaminaRecover = 0.5f;
    bool UsingStamina = false;
    bool isDead = false;
    bool DestroyOnDead = false;
    float destroyOnDeadtimer = 10.0f;
    bool Damaged = false;
    float DamagedTimer = 0.0f;
    engine::Ref<engine::SphereCollider> NoiseTrigger;
    float actualNoise = 0.0f;
    float noiseDecaySpeed = 10.0f;
    int team = 0;
    int enemyTeam = 1;
    bool useTemperature = true;
    float temperature = 1.0f;
    float temperatureThreshold = 2.0f;
    int temperatureDamage = 5;
    float onFireSpeedFactor = 0.5f;
    float tempTimer = 0.0f;
    engine::TemplateRef spawnFX;
    engine::TemplateRef DamageFX;
    engine::Vec3 LastHitPos{0.0f};
    engine::Ref<engine::AudioSource> Audio;
    std::vector<engine::Ref<engine::Renderer>> MeshRenderers;
    engine::ObjectRef BurnAndFrozenVFXParent;
    engine::TemplateRef frozenVFX;
    engine::ObjectRef actualFrozenVFX;
    engine::TemplateRef burningVFX;
    engine::ObjectRef actualBurningVFX;
    engine::TemplateRef damageSplatVFX;
    engine::Ref<KxBloodSplatter> actualSplatVFX;
    engine::TemplateRef deathVFX;
    float deathVFXHeightOffset = 0.0f;
    engine::ObjectRef actualDeathVFX;
    bool useExplosiveDeath = true;
    bool explosiveDeath = false;
    int damageThreshold = 50;
    engine::TemplateRef explosiveDeathVFX;
    engine::ObjectRef actualExplosiveDeathVFX;
    int XP = 0;
    int XPLevel = 1;
    int XPMax = 500;
    int XPReward = 50;
    bool lvlExpandHealth = true;
    bool lvlExpandDamage = true;
    float lvlHealthPlusFactor = 1.1f;
    float lvlDamagePlusFactor = 1.1f;
    bool useHUD = true;
    engine::TemplateRef HUD;
    engine::Ref<KxActorHUD> actualHUD;

    // ---- public operations --------------------------------------------------------------
    virtual void ApplyDamagePassive(int damage);
    virtual void SetHealth(int HealthInt);
    virtual void ApplyDamage(int Damage, float temperatureMod, int enTeam, engine::Vec3 bulletPosition,
                             bool useVFX, float hitForce, int plyrNmb);
    virtual void Die(bool temperatureDeath, bool addXP);

    void ApplyTempMod(float temperatureMod);
    void PlayerTeam(int enTeam);
    void BulletPos(engine::Vec3 BulletPosition);
    void AddXP(int XpPoints);
    void CreateCharacterVFX();

    // The model in use (null before creation or once destroyed).
    engine::SceneObject* model() const { return actualActorPrefab.get(); }
    engine::SceneObject* hudObject() const { return actualHUDGO.get(); }
    int experience() const { return actualXP; }
    int experienceLevel() const { return actualXPLevel; }
    float damageFactor() const { return actualLvlDamagePlusFactor; }
    int killerPlayerNumber() const { return killerPlyrNmbr; }
    bool isAIKind() const { return type == CHT::enemy || type == CHT::friendlyAI || type == CHT::neutralAI; }

    // The scene object that holds death effects, created at the scene root when missing.
    static constexpr const char* kVFXParentName = "VFXBloodParent";

    void onCreate() override; // the creation step
    void update() override;   // damage flash, then (alive) temperature, stamina, noise
    // What the actor made outside its own tree goes with it: its HUD at once, its death effects
    // once they have had time to play. A respawned player or a dead enemy left them behind.
    void onDestroy() override;

protected:
    virtual void InitializeCharacterComponents();
    virtual void CreateActorHUD();
    virtual void CreateCharacter();
    virtual void StaminaUpdate();
    virtual void DamageUpdate();

    // Detaches the blood splatter from the model so it outlives the body.
    void detachSplatter();
    // Starts a damage flash.
    void startDamageFlash();

private:
    void createNoiseTrigger();
    void temperatureStep();
    void noiseStep();
    engine::SceneObject* spawnEffect(const engine::TemplateRef& effect, bool underBloodParent,
                                     const char* name);
    void setRendererFloat(const char* property, float value);
    // The same, skipped while `value` equals what was last written through `written` (NaN
    // before the first write): the temperature mixes are at rest nearly always, and walking every
    // renderer of every actor each frame to find that out dominated large crowds.
    void setRendererFloatOnChange(const char* property, float value, float& written);

    int actualXP = 0;
    int actualXPLevel = 0;
    int killerPlyrNmbr = 0;
    float actualLvlDamagePlusFactor = 1.0f;
    engine::ObjectRef actualHUDGO;
    float writtenFrozenMix_ = std::numeric_limits<float>::quiet_NaN();
    float writtenBurningMix_ = std::numeric_limits<float>::quiet_NaN();
};

} // namespace kx
