#pragma once

// The character's weapons and grenades, on the actor object of every player and AI. It owns a
// fixed number of weapon slots filled from a designer list at start and by pickups, the active
// weapon in the model's right hand, an optional secondary melee weapon, grenades and their
// throw, keys, the reload's HUD panel, the left-arm IK that puts the hand on the weapon's grip
// and the turn of the weapon arm toward the aim point. The controllers decide when to fire,
// reload, switch or throw; the weapons fire, count ammunition and reload.
//
// Slots fill from 0 upward and are never emptied, so occupied slots form a prefix of Weapon.
// Every operation tests for the weapon it works on: an inventory without weapons is valid.

#include "engine/anim/animator.h"
#include "engine/scene/component.h"
#include "gameplay/pickups/kx_pickup_taker.h"
#include "gameplay/weapons/kx_weapon.h"

#include <optional>
#include <string>
#include <vector>

namespace kx {

class KxActorHUD;
class KxActorUtils;
class KxAIController;
class KxCharacter;
class KxCharacterController;
class KxCharacterIK;
class KxWeaponList;

class KxCharacterInventory : public engine::Reflect<KxCharacterInventory, engine::Component>,
                             public KxPickupTaker {
public:
    static constexpr const char* kTypeName = "KxCharacterInventory";
    static void describe(engine::TypeBuilder<KxCharacterInventory>& t);

    enum class ThrowWay { CharacterForward = 0, AimPosition = 1 };

    // Saved ammunition of a player, by slot: bullets in the clip and spare clips.
    struct SavedAmmunition {
        const std::vector<int>& bullets;
        const std::vector<int>& clips;
    };

    // Grenade throw tuning: the throw vector is scaled by the aim distance over this many
    // metres, and each component is limited to ThrowGrenadeMaxForce times kThrowForceScale.
    static constexpr float kThrowReferenceDistance = 20.0f;
    static constexpr float kThrowForceScale = 17.0f;
    // Local rotation of a weapon in the right hand, euler degrees.
    static inline const engine::Vec3 kWeaponInHand{90.0f, 0.0f, 0.0f};

    // ---- fields, in declaration order (describe() lists public and private together) ------
    bool alwaysAim = false;
    int playerWeaponLimit = 2; // number of weapon slots
    std::vector<engine::TemplateRef> InitialWeapons;
    float lastWeaponChange = 0.0f; // game time of the last change of active weapon
    bool Armed = true;
    std::vector<engine::Ref<KxWeapon>> Weapon; // the weapon slots
    engine::Ref<KxWeapon> actualWeapon;        // the active weapon
    std::vector<int> actualWeaponTypes;        // catalogue index of the weapon in each slot
    int ActiveWeapon = 0;                      // index of the active slot
    bool CanShoot = true;                      // false while a reload runs
    engine::AssetRef<KxWeaponList> WeaponListObject;
    engine::ObjectRef WeaponR; // the model's right-hand node
    engine::ObjectRef WeaponL; // the model's left-hand node, where grenades start
    bool aimingIK = false;
    bool useArmIK = true;
    bool useQuickReload = true;
    bool meleeActive = false;
    float meleeRate = 1.0f; // seconds between two secondary melee blows
    engine::TemplateRef meleeWeapon;
    engine::ObjectRef actualMeleeWeapon;
    bool waitingArmIK = false;
    float ThrowGrenadeMaxForce = 100.0f;
    engine::TemplateRef grenadesPrefab; // carries a KxBullet and a RigidBody
    int maxGrenades = 10;
    int grenadesCount = 5;
    ThrowWay grenadeThrow = ThrowWay::CharacterForward;
    bool isThrowing = false;
    bool Aiming = false;
    float FireRateTimer = 0.0f;  // seconds between shots of the active weapon
    float LastFireTimer = 0.0f;  // game time of the last shot or blow
    engine::ObjectRef PickupObj; // the pickup the character stands at
    int BlueKeys = 0;
    int RedKeys = 0;
    int YellowKeys = 0;
    int FullKeys = 0;
    engine::Ref<KxCharacterController> charController;
    engine::Ref<KxAIController> AIController;
    engine::Ref<engine::Animator> charAnimator;
    engine::Ref<KxCharacter> character;
    engine::Ref<KxActorUtils> characterUtils;
    engine::Ref<KxActorHUD> characterHUD;
    bool AIInventory = false;

    // ---- set-up, called by the character --------------------------------------------------
    void InitializeInventory();
    void InitializeAIInventory();

    // ---- weapons --------------------------------------------------------------------------
    // Fills the slots from InitialWeapons in order. Entries missing from the catalogue and
    // entries beyond the slot count are skipped with a warning. `saved`, when given, restores
    // each weapon's ammunition from the slot it actually went to.
    void InstantiateWeapons(const SavedAmmunition* saved = nullptr);
    void InstantiateMeleeWeapon();
    // Spawns catalogue entry `WeaponType` into the first empty slot, or in place of the
    // active weapon when every slot is full. Returns the slot filled, or -1 when the type is
    // not in the catalogue (logged) or the inventory has no slots.
    int PickupWeapon(int WeaponType) override;
    void ChangeToWeapon(int weaponInt);
    // The switch input: the next occupied slot after the active one, wrapping around.
    void ChangeWeapon();
    // Hands the active weapon its holder fields, damage, HUD, arm IK and animation layers.
    void InitializeWeapons();
    // Restores the ammunition of the weapon in `slot` from `saved` at the same index; slots
    // without a weapon or without a saved entry are left alone.
    void LoadBulletsAndClipsState(int slot, const SavedAmmunition& saved);
    void EquipWeapon(bool bArmed);
    void EnableArmIK(bool active);
    void WeaponReload();
    void EndReload(); // "EndReload" from the active weapon
    // Every occupied slot recomputes its damage from the character's damage factor.
    void UpdateWeaponsLevel();

    // ---- grenades, pickups, keys ----------------------------------------------------------
    void ThrowG();   // the throw animation's release event
    void EndThrow(); // the throw animation's end event
    void PickupItem();
    void EndPickup();
    void LoadGrenades(int quantity) override;
    void PickupKey(int KeyType) override;
    void restoreFullHealth() override; // the character's health back to its maximum
    KxWeapon* weaponInSlot(int slot) const override;

    // The throw vector of a grenade (see ThrowG). Without an aim point the vector goes along
    // the model's forward direction and is not scaled by distance.
    static engine::Vec3 grenadeThrowForce(ThrowWay way, const engine::Vec3& modelPosition,
                                          const engine::Vec3& modelForward, const engine::Vec3* aimPoint,
                                          float bulletSpeed, float maxForce);

    // Throws a copy of `grenadePrefab` from `from`, facing along `thrower`'s forward direction, with
    // the throw vector above and a spin; the grenade's projectile takes `team`. Returns the
    // grenade, null when none could be made.
    static engine::SceneObject* launchGrenade(engine::World& world, const engine::TemplateRef& grenadePrefab,
                                              const engine::Vec3& from, const engine::Node& thrower,
                                              ThrowWay way, const engine::Vec3* aimPoint, int team,
                                              float maxForce);

    // ---- queries and guarded steps for the controllers -----------------------------------
    bool armIKEnabled() const { return armIKEnabled_; } // the last state EnableArmIK asked for
    // The weapon in the active slot, or null.
    KxWeapon* activeSlotWeapon() const;
    // The weapons of the occupied slots, in slot order.
    std::vector<KxWeapon*> slotWeapons() const;
    // Cancels the active weapon's reload, if it has one running.
    void cancelReload();

    void lateUpdate() override; // the weapon-arm aim of players

private:
    engine::SceneObject* spawnInRightHand(const engine::TemplateRef& weapon, const char* name);
    // `saved`, when given, restores the initial weapons' ammunition by slot.
    void initializeCommon(const std::vector<engine::TemplateRef>& catalogue, const SavedAmmunition* saved);
    // A player's ammunition in the persistent record, when "playerInfo_" + its number exists.
    std::optional<SavedAmmunition> savedAmmunition() const;
    int catalogueIndexOf(const engine::TemplateRef& weaponTemplate) const;
    int firstEmptySlot() const;
    // Hides every laser sight and deactivates every weapon, then activates `slot`.
    void selectSlot(int slot);
    void applyWeaponHolderFields(KxWeapon& weapon);
    void applyWeaponHUD(KxWeapon& weapon);
    void applyWeaponArmIK(KxWeapon& weapon);
    void applyWeaponLayers(const KxWeapon& weapon);
    void applyAIWeapon(KxWeapon& weapon);
    void updateWeaponPicture();
    void showGrenadeCount();
    void setQuickReloadPanelVisible(bool visible);
    // Where the player aims: the active weapon shoots there and grenades are thrown toward it.
    engine::SceneObject* aimPoint() const;
    engine::SceneObject* model() const;
    engine::AudioSource* handAudio() const;
    float damageFactor() const;

    std::vector<engine::TemplateRef> WeaponList; // the catalogue's player or AI table
    std::vector<engine::ObjectRef> Canvases;     // objects tagged "Canvas", moved to the scene root
    engine::ObjectRef ArmIKTarget;               // the active weapon's "ArmIK" grip node
    engine::Ref<KxCharacterIK> CharacterIKController;
    bool armIKEnabled_ = true;
};

} // namespace kx
