#pragma once

// The second half of the older top-down player character, on the same object as its
// KxTopDownCharController. It merges what the current generation splits over four components:
// the actor's numbers and damage (health, stamina, temperature, noise, damage flash), the
// character's death, the inventory of weapons, melee weapon, grenades and keys together with the
// weapon and use input, and the player's HUD elements, which it references directly.
//
// Its parts live in separate source files: fields, start-up and the frame (this header's .cpp),
// weapons, grenades, pickups and devices (kx_top_down_char_inventory_weapons.cpp), damage, death,
// the HUD and trigger contacts (kx_top_down_char_inventory_damage.cpp).
//
// The older actor has no relay: bullets, blades, traps and blasts reach it by the named damage
// messages, with the attacker's team ("PlayerTeam") and the hit position ("BulletPos") sent
// before the damage. Every HUD reference is optional.

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/content/asset.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/renderer.h"
#include "engine/scene/component.h"
#include "gameplay/pickups/kx_pickup_taker.h"
#include "gameplay/weapons/kx_message_target.h"
#include "gameplay/weapons/kx_weapon.h"

#include <string>
#include <vector>

namespace kx {

class KxBloodSplatter;
class KxPlayerSettings;
class KxTopDownCharController;
class KxWeaponList;

class KxTopDownCharInventory : public engine::Reflect<KxTopDownCharInventory, engine::Component>,
                               public KxMessageTarget,
                               public KxPickupTaker {
public:
    static constexpr const char* kTypeName = "KxTopDownCharInventory";
    static void describe(engine::TypeBuilder<KxTopDownCharInventory>& t);
    static constexpr const char* kCompassTestTarget = "PickupExample_RocketLauncher";

    // Local rotation of a weapon in the right hand, euler degrees.
    static inline const engine::Vec3 kWeaponInHand{90.0f, 0.0f, 0.0f};

    // ---- actor numbers ------------------------------------------------------------------------
    std::string characterName = "Humanoid";
    bool changeColorsInMultiplayer = true;
    int Health = 100;
    int ActualHealth = 100;
    bool oneShotHealth = false; // dies at the first hit: health 1 and the health bar hidden
    float Stamina = 1.0f;
    float StaminaRecoverSpeed = 0.5f;
    float ActualStamina = 1.0f;
    float StaminaRecoverLimit = 0.5f;
    bool UsingStamina = false;
    bool isDead = false;
    float actualNoise = 0.0f; // current noise radius, metres
    bool useTemperature = true;
    float temperature = 1.0f; // 1 normal, below freezing, above burning
    float temperatureThreshold = 2.0f;
    int temperatureDamage = 5; // per second while the temperature is not 1
    float onFireSpeedFactor = 0.5f;

    // ---- weapons ------------------------------------------------------------------------------
    bool alwaysAim = false;
    int playerWeaponLimit = 2; // number of weapon slots
    std::vector<engine::TemplateRef> InitialWeapons;
    bool Armed = true;
    std::vector<engine::Ref<KxWeapon>> Weapon; // the weapon slots
    std::vector<int> actualWeaponTypes;        // catalogue index of the weapon in each slot
    int ActiveWeapon = 0;
    engine::AssetRef<KxWeaponList> WeaponListObject;
    engine::ObjectRef WeaponR; // right hand
    engine::ObjectRef WeaponL; // left hand, where grenades start
    bool aimingIK = false;
    bool useArmIK = true;
    int team = 0;
    bool meleeActive = false; // carries a secondary melee weapon
    engine::TemplateRef meleeWeapon;
    engine::ObjectRef actualMeleeWeapon;
    float ThrowGrenadeMaxForce = 100.0f;
    engine::TemplateRef grenadesPrefab;
    int maxGrenades = 10;
    int grenadesCount = 5;
    bool Aiming = false;

    // ---- effects ------------------------------------------------------------------------------
    engine::TemplateRef DamageFX;
    std::vector<engine::Ref<engine::Renderer>> MeshRenderers;
    engine::ObjectRef BurnAndFrozenVFXParent;
    engine::TemplateRef frozenVFX;
    engine::TemplateRef burningVFX;
    engine::TemplateRef damageSplatVFX;
    engine::TemplateRef deathVFX;
    engine::TemplateRef explosiveDeathVFX;
    bool useExplosiveDeath = true;
    bool explosiveDeath = false;
    int damageThreshold = 50; // a killing hit of at least this much explodes the character
    float FootStepsRate = 0.4f;
    float GeneralFootStepsVolume = 1.0f;
    std::vector<std::string> Footsteps; // clip names

    // ---- use and pickups ----------------------------------------------------------------------
    engine::ObjectRef UsableObject; // the usable device in reach
    bool UsingObject = false;
    int BlueKeys = 0;
    int RedKeys = 0;
    int YellowKeys = 0;
    int FullKeys = 0;

    // ---- HUD ----------------------------------------------------------------------------------
    engine::ObjectRef Compass;
    float CompassDistance = 0.0f;
    bool CompassActive = false;
    engine::ObjectRef CompassTarget;
    engine::ObjectRef HUDHealthBar;        // its x scale is the health ratio
    engine::ObjectRef HUDStaminaBar;       // its x scale is the stamina ratio
    engine::ObjectRef HUDDamageFullScreen; // the full-screen flash image
    engine::ObjectRef HUDWeaponPicture;
    engine::ObjectRef HUDWeaponBullets;
    engine::ObjectRef HUDWeaponBulletsBar;
    engine::ObjectRef HUDWeaponClips;
    engine::ObjectRef HUDUseHelper; // the use hint over a device in reach
    engine::ObjectRef HUDColorBar;  // takes the player colour
    engine::ObjectRef HUDGrenadesCount;
    engine::ObjectRef quickReloadPanel;
    engine::ObjectRef quickReloadMarker;
    engine::ObjectRef quickReloadZone;
    bool useQuickReload = true;
    float multiplayerHUDOffset = 0.0f; // step between players' weapon panels on a shared screen

    // ---- messages and animation events ------------------------------------------------------
    void ApplyDamage(int damage);
    void ApplyDamageNoVFX(int damage);
    void ApplyDamagePassive(int damage);
    void ApplyTempMod(float change);
    void BulletPos(engine::Vec3 position);
    void PlayerTeam(int attackerTeam);
    void SetNewSpeed(float factor);
    void EndReload();
    void QuickReloadActive(bool active);
    void MakeNoise(float volume);
    void FootStep(std::string stepType);
    void RollSound(std::string clip);
    void ThrowG();
    void EndThrow();
    void MeleeEvent();
    void EndMelee();
    void StopUse();
    void EndPickup();
    void SpawnTeleportFX(); // a damage flash at full strength

    // ---- called by pickups and devices ------------------------------------------------------
    // Spawns catalogue entry `type` into the first empty slot, or in place of the active weapon
    // when every slot is full. Returns the slot, or -1 for a type outside the catalogue.
    int PickupWeapon(int type) override;
    void LoadGrenades(int quantity) override;
    void PickupKey(int KeyType) override;
    void restoreFullHealth() override { SetHealth(Health); }
    KxWeapon* weaponInSlot(int slot) const override;

    // ---- others -------------------------------------------------------------------------------
    void SetHealth(int health);
    void Die(bool temperatureDeath);
    void DestroyHUD();
    // Read by the HUD layout at start-up: a split screen for `tPlayers` players.
    void SetSplitScreen(bool active, int tPlayers);
    void ActivateCompass(engine::ObjectRef target);
    void DeactivateCompass();
    // Points the compass at the scene object named kCompassTestTarget; nothing when there is none.
    void TestAssignTarget();
    // Detaches the node to the scene root, keeping its world pose.
    void UnparentTransforms(engine::ObjectRef node);
    void SetPlayerColors(int mode, int teamNumber, const KxPlayerSettings& settings);
    void EquipWeapon(bool bArmed);
    void ChangeToWeapon(int slot);
    void ChangeWeapon();
    void WeaponReload();
    void EnableArmIK(bool active);
    void PickupItem();
    void StartUsingGeneric(const std::string& type);
    // The weapon in the active slot, or null.
    KxWeapon* activeSlotWeapon() const;
    std::vector<KxWeapon*> slotWeapons() const;
    void cancelReload();

    // ---- state for tests ----------------------------------------------------------------------
    bool damaged() const { return Damaged; }
    float damagedTimer() const { return DamagedTimer; }
    engine::Vec3 lastHitPos() const { return LastHitPos; }
    int attackerTeam() const { return enemyTeam; }
    bool isThrowing() const { return isThrowing_; }
    engine::SceneObject* pickupInReach() const { return PickupObj.get(); }
    engine::SphereCollider* noiseTrigger() const { return NoiseTrigger.get(); }
    // The health bar's x scale for `health` of `maximum`: 0 below 2, else the ratio within
    // 0.1..1 (0 for a character without health).
    static float healthBarScale(int health, int maximum);

    int messageTeam() const override { return team; }
    bool messageAlive() const override { return !isDead; }

    void onStart() override;
    void update() override;
    void lateUpdate() override; // compass, weapon-arm aim
    void onTriggerStay(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;

private:
    bool splitScreen = false;
    int totalPlayers = 1;
    engine::Vec2 splitOff{200.0f, 112.0f};  // canvas units between split-screen parts
    engine::Vec2 splitMargins{10.0f, 0.0f}; // canvas units taken off the weapon panel's position
    float splitScaleFactor = 0.9f;          // of the weapon panel on a split screen

    // ---- start-up -----------------------------------------------------------------------------
    void createNoiseTrigger();
    void createEffects();
    void instantiateInitialWeapons();
    void instantiateMeleeWeapon();
    void initializeHUD();
    void layoutHUD(int player); // a shared or a split screen, and player 1's ears
    bool hasPlayerRecord() const;
    bool singlePlayer() const;

    // ---- the frame ----------------------------------------------------------------------------
    void damageFlashStep();
    void temperatureStep();
    void holsterInput();
    void meleeInput();
    void grenadeInput();
    void fireInput();
    void reloadInput();
    void aimInput();
    void useInput();
    void changeWeaponInput();
    void staminaStep();
    void turnTowardUsedObject();
    void noiseStep();
    bool isBusy() const; // rolling, sprinting or throwing
    void startMeleeBlow(int meleeType);

    // ---- weapons ------------------------------------------------------------------------------
    void InitializeWeapons();
    void selectSlot(int slot);
    void updateWeaponPicture();
    void showGrenadeCount();
    void setQuickReloadPanelVisible(bool visible);
    engine::AudioSource* handAudio() const;
    engine::SceneObject* spawnInRightHand(const engine::TemplateRef& weapon, const std::string& name);

    // ---- damage -------------------------------------------------------------------------------
    void startDamageFlash(float strength);
    void splat();
    void detachSplatter();
    void explodeOrShowDeathEffect(bool temperatureDeath);
    void notifyEnemies();
    void setRendererFloat(const char* property, float value);

    float ActualStaminaRecover = 0.5f;
    bool Damaged = false;
    float DamagedTimer = 0.0f;
    engine::Ref<engine::SphereCollider> NoiseTrigger;
    float noiseDecaySpeed = 10.0f;
    int enemyTeam = 1;
    float tempTimer = 0.0f;
    float lastWeaponChange = 0.0f;
    bool CanShoot = true;
    std::vector<engine::TemplateRef> WeaponList;
    float meleeRate = 1.0f;
    bool waitingArmIK = false;
    bool isThrowing_ = false;
    float FireRateTimer = 0.0f;
    float LastFireTimer = 0.0f;
    engine::ObjectRef AimTarget; // the controller's AimFinalPos
    engine::Vec3 LastHitPos{0.0f};
    engine::ObjectRef actualFrozenVFX;
    engine::ObjectRef actualBurningVFX;
    engine::Ref<KxBloodSplatter> actualSplatVFX;
    engine::ObjectRef actualDeathVFX;
    engine::ObjectRef actualExplosiveDeathVFX;
    float LastFootStepTime = 0.0f;
    engine::Ref<engine::AudioSource> Audio;
    engine::ObjectRef PickupObj; // the pickup in reach
    engine::Ref<KxTopDownCharController> charController;
    engine::Ref<engine::Animator> charAnimator;
    bool armIKEnabled_ = true;
};

} // namespace kx
