/*
 * Runs a character's weapon slots, grenades, pickups and reload state, and passes the holder's
 * data on to whichever weapon is active. One of the two initializers must run first: it caches the
 * character, its animator and its HUD, sizes the slots and spawns the initial weapons. Each pickup
 * or switch then ends in InitializeWeapons, which wires the active weapon to its holder, HUD, arm
 * IK and animation layers. Reloading and throwing take the left hand off its grip or rely on
 * EnableArmIK to put it back when they end. Slot index, not the cached actualWeapon, decides which
 * weapon an operation works on.
 */
#include "gameplay/characters/kx_character_inventory.h"

#include "engine/physics/rigid_body.h"
#include "engine/scene/world.h"
#include "gameplay/actors/kx_actor_utils.h"
#include "gameplay/actors/kx_constants.h"
#include "gameplay/ai/kx_ai_controller.h"
#include "gameplay/camera_hud/kx_actor_hud.h"
#include "gameplay/camera_hud/kx_top_down_camera.h"
#include "gameplay/characters/kx_character.h"
#include "gameplay/characters/kx_character_controller.h"
#include "gameplay/characters/kx_character_ik.h"
#include "gameplay/characters/kx_weapon_slots.h"
#include "gameplay/game/kx_player_info.h"
#include "gameplay/game/kx_weapon_list.h"
#include "gameplay/weapons/kx_bullet.h"

#include <algorithm>

namespace kx {

using namespace engine;

namespace {

const Vec3 kThrowLift{0.0f, 2000.0f, 0.0f};
// Each throw way has its own factor: a BulletSpeed of 40 gives 1000 along the model's forward, but
// 800 toward the aim point, before lift, distance scale and limit are applied.
constexpr float kForwardThrowFactor = 25.0f;
constexpr float kAimThrowFactor = 20.0f;
constexpr float kGrenadeSpin = 50.0f;

// The first component of T on a HUD object, searched below it too (texts sit in widgets).
template <class T> T* hudWidget(const ObjectRef& holder) {
    // An empty holder gives null, and so does a holder without such a component, so callers need a
    // single test.
    SceneObject* object = holder.get();
    return object ? object->getComponentInChildren<T>(true) : nullptr;
}

void hideLaserSight(KxWeapon& weapon) {
    if (Renderer* sight = weapon.LaserSight.get()) sight->setEnabled(false);
}

} // namespace

void KxCharacterInventory::describe(TypeBuilder<KxCharacterInventory>& t) {
    using I = KxCharacterInventory;
    t.field("alwaysAim", &I::alwaysAim);
    t.field("playerWeaponLimit", &I::playerWeaponLimit, engine::atLeast(0));
    t.field("InitialWeapons", &I::InitialWeapons);
    t.field("lastWeaponChange", &I::lastWeaponChange);
    t.field("Armed", &I::Armed);
    t.field("Weapon", &I::Weapon);
    t.field("actualWeapon", &I::actualWeapon);
    t.field("actualWeaponTypes", &I::actualWeaponTypes);
    t.field("ActiveWeapon", &I::ActiveWeapon);
    t.field("CanShoot", &I::CanShoot);
    t.field("WeaponListObject", &I::WeaponListObject);
    t.field("WeaponList", &I::WeaponList);
    t.field("WeaponR", &I::WeaponR);
    t.field("WeaponL", &I::WeaponL);
    t.field("aimingIK", &I::aimingIK);
    t.field("useArmIK", &I::useArmIK);
    t.field("useQuickReload", &I::useQuickReload);
    t.field("meleeActive", &I::meleeActive);
    t.field("meleeRate", &I::meleeRate, engine::atLeast(0));
    t.field("meleeWeapon", &I::meleeWeapon);
    t.field("actualMeleeWeapon", &I::actualMeleeWeapon);
    t.field("waitingArmIK", &I::waitingArmIK);
    t.field("ThrowGrenadeMaxForce", &I::ThrowGrenadeMaxForce, engine::atLeast(0));
    t.field("grenadesPrefab", &I::grenadesPrefab);
    t.field("maxGrenades", &I::maxGrenades, engine::atLeast(0));
    t.field("grenadesCount", &I::grenadesCount, engine::atLeast(0));
    // The labels stand in the order of ThrowWay's values, 0 and 1. A new throw way needs its label
    // at the matching position.
    t.enumField("grenadeThrow", &I::grenadeThrow, {"CharacterForward", "AimPosition"});
    t.field("isThrowing", &I::isThrowing);
    t.field("Aiming", &I::Aiming);
    t.field("FireRateTimer", &I::FireRateTimer);
    t.field("LastFireTimer", &I::LastFireTimer);
    t.field("PickupObj", &I::PickupObj);
    t.field("BlueKeys", &I::BlueKeys);
    t.field("RedKeys", &I::RedKeys);
    t.field("YellowKeys", &I::YellowKeys);
    t.field("FullKeys", &I::FullKeys);
    t.field("charController", &I::charController);
    t.field("AIController", &I::AIController);
    t.field("charAnimator", &I::charAnimator);
    t.field("character", &I::character);
    t.field("characterUtils", &I::characterUtils);
    t.field("characterHUD", &I::characterHUD);
    t.field("AIInventory", &I::AIInventory);
    t.field("Canvases", &I::Canvases);
    t.field("ArmIKTarget", &I::ArmIKTarget);
    t.field("CharacterIKController", &I::CharacterIKController);

    // Registers EndReload as a message handler, so that the end of a reload can be reported
    // without a direct call on this class.
    t.message(msg::EndReload, &I::EndReload);
}

// ---- set-up --------------------------------------------------------------------------------

void KxCharacterInventory::InitializeInventory() {
    // The controller has to be found first: savedAmmunition takes the player number from it, and
    // the weapons spawned below take their aim point, number and camera from it.
    charController = getComponent<KxCharacterController>();
    const KxWeaponList* catalogue = WeaponListObject.get();
    std::optional<SavedAmmunition> saved = savedAmmunition();
    initializeCommon(catalogue ? catalogue->weapons : std::vector<TemplateRef>{}, saved ? &*saved : nullptr);
    // Comes after initializeCommon because the melee weapon needs the cached character and
    // animator, and meleeRate is then taken from that weapon.
    if (meleeActive) InstantiateMeleeWeapon();
    for (SceneObject* canvas : world().findAllWithTag(tag::Canvas)) {
        canvas->node().setParent(nullptr, true);
        Canvases.push_back(canvas->ref());
    }
    if (alwaysAim) {
        Aiming = true;
        if (Animator* animator = charAnimator.get()) animator->setBool("Aiming", true);
    }
    // Weapon set-up switches the arm IK on for any active weapon that has a grip node. This call
    // also takes the weapon's useIK into account and turns the IK off where that is false.
    if (useArmIK) EnableArmIK(true);
    // With a HUD, useQuickReload has by now been overwritten with the active weapon's own setting,
    // so this test has to follow the spawning of the weapons.
    KxActorHUD* hud = characterHUD.get();
    if (hud && useQuickReload && hud->quickReloadMarker && hud->quickReloadZone)
        setQuickReloadPanelVisible(false);
    showGrenadeCount();
}

void KxCharacterInventory::InitializeAIInventory() {
    // Both this flag and AIController must be set before initializeCommon: spawning a weapon names
    // it by the controller ("AI_" or "Player_"), and InitializeWeapons applies the AI settings by
    // the flag.
    AIInventory = true;
    AIController = getComponent<KxAIController>();
    const KxWeaponList* catalogue = WeaponListObject.get();
    initializeCommon(catalogue ? catalogue->AIWeapons : std::vector<TemplateRef>{}, nullptr);
    if (useArmIK) EnableArmIK(true);
    showGrenadeCount();
}

// The arrays are read from the record that player1 returns, whichever player asks. The lookup by
// object name only tests that an object for this player's number exists. Without a controller the
// number is 0.
std::optional<KxCharacterInventory::SavedAmmunition> KxCharacterInventory::savedAmmunition() const {
    const KxCharacterController* controller = charController.get();
    const int player = controller ? controller->playerNmb : 0;
    KxPlayerInfo* record = KxPlayerInfo::player1(world());
    if (!record || !world().find(KxPlayerInfo::objectName(player))) return std::nullopt;
    std::optional<KxPlayerInfo::WeaponArrays> arrays = record->weaponArrays(player);
    if (!arrays) return std::nullopt;
    return SavedAmmunition{arrays->bullets, arrays->clips};
}

void KxCharacterInventory::initializeCommon(const std::vector<TemplateRef>& catalogue,
                                            const SavedAmmunition* saved) {
    // The HUD, animator and utils are copied from the character before any weapon is spawned,
    // since InitializeWeapons hands them on. With useHUD off the HUD reference stays empty, and
    // the HUD steps then skip themselves on their null tests.
    character = getComponent<KxCharacter>();
    if (KxCharacter* owner = character.get()) {
        characterHUD = owner->useHUD ? owner->actualHUD : Ref<KxActorHUD>();
        charAnimator = owner->charAnimator;
        characterUtils = owner->actualCharUtils;
    }
    // A negative limit is raised to 0 before the cast; as a size_t it would turn into an enormous
    // slot count.
    const size_t slots = static_cast<size_t>(std::max(playerWeaponLimit, 0));
    Weapon.assign(slots, Ref<KxWeapon>());
    // Runs parallel to Weapon: the same length, and each slot is written in both together. A 0 in
    // an empty slot is only filler, although it is also a valid catalogue index.
    actualWeaponTypes.assign(slots, 0);
    WeaponList = catalogue;
    if (!InitialWeapons.empty()) InstantiateWeapons(saved);
    // Armed only with something in hand: initial weapons missing from the catalogue leave none.
    Armed = activeSlotWeapon() != nullptr;
}

// ---- weapons -------------------------------------------------------------------------------

int KxCharacterInventory::catalogueIndexOf(const TemplateRef& weaponTemplate) const {
    return slots::catalogueIndexOf(WeaponList, weaponTemplate);
}

int KxCharacterInventory::firstEmptySlot() const {
    return slots::firstEmpty(Weapon);
}

void KxCharacterInventory::InstantiateWeapons(const SavedAmmunition* saved) {
    for (const TemplateRef& initial : InitialWeapons) {
        // Tested before each spawn because PickupWeapon on a full inventory would replace the
        // active weapon instead of refusing, and later entries would push out earlier ones.
        if (firstEmptySlot() < 0) {
            log().warning("More initial weapons than weapon slots (" + std::to_string(Weapon.size()) +
                          "); the rest are not given");
            return;
        }
        const int type = catalogueIndexOf(initial);
        if (type < 0) {
            log().warning("Initial weapon " + (initial ? initial->name() : std::string("(none)")) +
                          " is not in the weapon list");
            // A missing entry takes up no slot. With two slots and the list A, missing, B, weapon
            // A goes to slot 0 and B to slot 1.
            continue;
        }
        const int slot = PickupWeapon(type);
        // The saved entry is chosen by the slot PickupWeapon returned, not by the position in
        // InitialWeapons, because skipped entries make the two differ.
        if (slot >= 0 && saved) LoadBulletsAndClipsState(slot, *saved);
    }
}

void KxCharacterInventory::LoadBulletsAndClipsState(int slot, const SavedAmmunition& saved) {
    if (slot < 0 || slot >= static_cast<int>(Weapon.size())) return;
    KxWeapon* weapon = Weapon[slot].get();
    const size_t index = static_cast<size_t>(slot);
    // Both arrays must reach this slot. If either is too short, bullets and clips both keep the
    // values the weapon was spawned with, so a half-restored pair can't occur.
    if (!weapon || index >= saved.bullets.size() || index >= saved.clips.size()) return;
    weapon->ActualBullets = saved.bullets[index];
    weapon->ActualClips = saved.clips[index];
}

// A copy of `weapon` at the right-hand node (the actor object when the model has none), as its child.
SceneObject* KxCharacterInventory::spawnInRightHand(const TemplateRef& weapon, const char* name) {
    return slots::spawnInHand(world(), weapon, WeaponR.get(), object(), name);
}

int KxCharacterInventory::PickupWeapon(int WeaponType) {
    if (WeaponType < 0 || WeaponType >= static_cast<int>(WeaponList.size()) || !WeaponList[WeaponType]) {
        log().warning("PickupWeapon: weapon type " + std::to_string(WeaponType) +
                      " is not in the weapon list");
        return -1;
    }
    // With no slots, firstEmptySlot finds none and the full-inventory branch below would index an
    // empty vector, so this case leaves before anything is spawned.
    if (Weapon.empty()) return -1;
    SceneObject* spawned = spawnInRightHand(WeaponList[WeaponType], "newWeapon");
    KxWeapon* weapon = spawned ? spawned->getComponent<KxWeapon>() : nullptr;
    if (!weapon) {
        log().warning("PickupWeapon: weapon type " + std::to_string(WeaponType) + " has no KxWeapon");
        // The copy is already attached in the scene at this point; without this it would stay
        // there with no slot referring to it.
        if (spawned) world().destroy(*spawned);
        return -1;
    }
    spawned->node().setLocalRotation(fromEuler(kWeaponInHand));
    spawned->setName(std::string(AIController ? "AI_" : "Player_") + weapon->WeaponName);

    // Has to be read before the slot is written. Afterwards the new weapon itself would count, and
    // the first pickup could not be told from a later one.
    const bool hadWeapon = activeSlotWeapon() != nullptr;
    int slot = firstEmptySlot();
    if (slot >= 0) {
        Weapon[slot] = weapon;
        actualWeaponTypes[slot] = WeaponType;
        // A weapon that lands in the slot already active needs no switch. With two slots and
        // ActiveWeapon 0, the first pickup fills slot 0 and stays there, the second fills slot 1
        // and switches to it, and a third replaces the weapon in slot 1.
        if (slot != ActiveWeapon) ChangeToWeapon(slot);
    } else {
        // Full: the new weapon takes the active slot. The old one goes out of play at once
        // and is destroyed at the end of the frame, which is safe inside contact callbacks.
        slot = ActiveWeapon;
        if (KxWeapon* old = activeSlotWeapon()) {
            old->object().setActive(false);
            world().destroy(old->object());
        }
        Weapon[slot] = weapon;
        actualWeaponTypes[slot] = WeaponType;
        actualWeapon = weapon;
    }
    // ChangeToWeapon has already done this for its weapon, and the repeat assigns the same values.
    // The first weapon and a replacement in a full inventory get their wiring only here.
    InitializeWeapons();
    if (!hadWeapon && activeSlotWeapon()) Armed = true; // the first weapon of an empty inventory is drawn
    return slot;
}

void KxCharacterInventory::selectSlot(int slot) {
    // Goes through every occupied slot, the wanted one included, so no more than one slot weapon
    // is left active whatever the state was before. Re-selecting the active weapon therefore also
    // cancels its reload.
    for (KxWeapon* weapon : slotWeapons()) {
        hideLaserSight(*weapon);
        // A hidden weapon gets no frames: a reload left running would never end, and the weapon
        // could not fire again when it comes back.
        if (weapon->Reloading) weapon->CancelReload();
        weapon->object().setActive(false);
    }
    // activeSlotWeapon and InitializeWeapons both work from this index, so it has to move before
    // either is called and after the old weapons are put away.
    ActiveWeapon = slot;
    if (KxWeapon* weapon = activeSlotWeapon()) weapon->object().setActive(true);
    InitializeWeapons();
    actualWeapon = activeSlotWeapon();
}

void KxCharacterInventory::ChangeToWeapon(int weaponInt) {
    // The time is stamped even when the request is then refused, so lastWeaponChange marks the
    // last attempt. An index out of range or an empty slot leaves the current weapon in place.
    lastWeaponChange = static_cast<float>(time().time);
    if (weaponInt < 0 || weaponInt >= static_cast<int>(Weapon.size()) || !Weapon[weaponInt]) return;
    selectSlot(weaponInt);
    updateWeaponPicture();
}

void KxCharacterInventory::ChangeWeapon() {
    lastWeaponChange = static_cast<float>(time().time);
    // A negative result means that no slot is occupied. With slots 0 and 1 filled and slot 1
    // active, the result is 0.
    const int slot = slots::nextOccupied(Weapon, ActiveWeapon);
    if (slot < 0) return;
    selectSlot(slot); // with one weapon this re-selects it
    updateWeaponPicture();
}

// Can be called repeatedly, since it assigns state and adds none apart from an IK component when
// the model lacks one. It has to run after every change of the active slot, because the weapon's
// holder, HUD and animation links are set here.
void KxCharacterInventory::InitializeWeapons() {
    KxWeapon* weapon = activeSlotWeapon();
    if (!weapon) return;
    actualWeapon = weapon;
    if (charAnimator) weapon->playerAnimator = charAnimator;
    weapon->object().setActive(true);
    applyWeaponHolderFields(*weapon);
    FireRateTimer = weapon->FireRate;
    // Passes the character's accumulated factor, so a weapon picked up after several level-ups
    // starts at the same level as those carried through them.
    weapon->UpdateWeaponLevel(damageFactor());
    applyWeaponHUD(*weapon);
    if (useArmIK) applyWeaponArmIK(*weapon);
    weapon->Audio = handAudio();
    applyWeaponLayers(*weapon);
    updateWeaponPicture();
    // Last, so that the AI settings win over what the shared steps above have assigned.
    if (AIInventory) applyAIWeapon(*weapon);
}

void KxCharacterInventory::applyWeaponHolderFields(KxWeapon& weapon) {
    if (KxCharacterController* controller = charController.get()) {
        // A player without an aim point of its own leaves the weapon's target as it is.
        if (controller->AimFinalPos) weapon.ShootTarget = controller->AimFinalPos;
        weapon.plyrController = controller->playerNmb;
        if (KxTopDownCamera* camera = controller->CamScript.get())
            weapon.playerCamera = camera->object().ref();
    }
    // The two references differ: playerController is the actor object that carries this inventory,
    // while Player is the character's model.
    weapon.playerController = objectRef();
    if (SceneObject* body = model()) weapon.Player = body->ref();
    if (KxCharacter* owner = character.get()) weapon.team = owner->team;
    weapon.SetLayer();
}

void KxCharacterInventory::applyWeaponHUD(KxWeapon& weapon) {
    KxActorHUD* hud = characterHUD.get();
    // Set in both cases, so a weapon stops updating a HUD when its present holder has none.
    weapon.updateHUD = hud != nullptr;
    if (!hud) return;
    hud->ShowWeapon(weapon.WeaponName, weapon.WeaponPicture);
    weapon.HUDWeaponBullets = hudWidget<Text>(hud->HUDWeaponBullets);
    weapon.HUDWeaponBulletsBar = hudWidget<Image>(hud->HUDWeaponBulletsBar);
    weapon.HUDWeaponClips = hudWidget<Text>(hud->HUDWeaponClips);
    // The inventory's flag follows the active weapon from here on, which keeps WeaponReload,
    // testing the weapon, and EndReload, testing this flag, in agreement. Without a HUD this line
    // isn't reached and the configured value stays.
    useQuickReload = weapon.useQuickReload;
    weapon.HUDQuickReloadMarker = hudWidget<RectTransform>(hud->quickReloadMarker);
    weapon.HUDQuickReloadZone = hudWidget<RectTransform>(hud->quickReloadZone);
    // Follows the two assignments above so that the set-up finds this HUD's marker and zone on the
    // weapon.
    weapon.SetupQuickReload();
}

// The left hand follows the weapon's "ArmIK" grip node. A weapon without one releases the hand,
// and the grip of the previous weapon is forgotten so the hand never reaches for a hidden gun.
void KxCharacterInventory::applyWeaponArmIK(KxWeapon& weapon) {
    SceneObject* grip = weapon.node().findChild("ArmIK");
    ArmIKTarget = grip ? grip->ref() : ObjectRef();
    if (grip) {
        // The IK component is looked up once, or added, and then kept for later weapons. It has to
        // sit on the model, because it looks for the animator on its own object.
        if (!CharacterIKController) {
            if (SceneObject* body = model()) {
                KxCharacterIK* ik = body->getComponent<KxCharacterIK>();
                CharacterIKController = ik ? ik : body->addComponent<KxCharacterIK>();
            }
        }
        if (KxCharacterIK* ik = CharacterIKController.get()) {
            ik->leftHandTarget = ArmIKTarget;
            ik->ikActive = true;
        }
    } else if (KxCharacterIK* ik = CharacterIKController.get()) {
        // Switching ikActive off is enough here: the inactive path releases the left hand whatever
        // its target, so the old grip may stay in leftHandTarget.
        ik->ikActive = false;
    }
}

void KxCharacterInventory::applyWeaponLayers(const KxWeapon& weapon) {
    if (Animator* animator = charAnimator.get()) slots::applyWeaponLayers(*animator, weapon.Type);
}

void KxCharacterInventory::applyAIWeapon(KxWeapon& weapon) {
    weapon.AIWeapon = true;
    const KxCharacter* owner = character.get();
    // Without a character the weapon counts as not friendly.
    weapon.AIFriendlyWeapon = owner && owner->type == KxActor::CHT::friendlyAI;
    hideLaserSight(weapon);
    FireRateTimer = weapon.FireRate;
}

void KxCharacterInventory::InstantiateMeleeWeapon() {
    if (!meleeWeapon) return;
    SceneObject* spawned = spawnInRightHand(meleeWeapon, "secondaryMelee");
    if (!spawned) return;
    // Stored before the KxWeapon test, so a melee object without that component is still kept,
    // with meleeRate unchanged. It never enters Weapon, so switching slots neither hides nor
    // selects it.
    actualMeleeWeapon = spawned->ref();
    KxWeapon* weapon = spawned->getComponent<KxWeapon>();
    if (!weapon) return;
    weapon->hiddenWeapon = true;
    weapon->updateHUD = false;
    weapon->Audio = handAudio();
    if (SceneObject* body = model()) weapon->Player = body->ref();
    weapon->playerController = objectRef();
    if (KxCharacterController* controller = charController.get()) {
        if (controller->AimFinalPos) weapon->ShootTarget = controller->AimFinalPos;
        weapon->plyrController = controller->playerNmb;
    }
    weapon->playerAnimator = charAnimator;
    // The weapon reads its team from the holder only when it updates a HUD, which a hidden
    // weapon never does; without this its blows would carry team 0.
    if (KxCharacter* owner = character.get()) weapon->team = owner->team;
    // Replaces the configured rate; that value only lasts when no melee weapon with a KxWeapon is
    // spawned.
    meleeRate = weapon->FireRate;
}

void KxCharacterInventory::EquipWeapon(bool bArmed) {
    KxWeapon* weapon = activeSlotWeapon();
    // Nothing to draw: the character stays holstered.
    const bool drawing = bArmed && weapon;
    // Asking to draw with an empty active slot gives false here and in the animator's "Armed"
    // flag, so neither claims a weapon that isn't there.
    Armed = drawing;
    Animator* animator = charAnimator.get();
    if (animator) animator->setBool("Armed", drawing);
    if (weapon) weapon->object().setActive(drawing);
    updateWeaponPicture();
    actualWeapon = weapon;

    // A null weapon stands for the holstered state and goes through the same call, so the layers
    // of the weapon put away are dealt with too.
    if (animator) slots::applyDrawnLayers(*animator, drawing ? weapon : nullptr);
    // Disables the whole IK component while holstered, not just the left hand. EnableArmIK below
    // then sets ikActive and the grip target to match.
    if (KxCharacterIK* ik = CharacterIKController.get()) ik->setEnabled(drawing);
    EnableArmIK(drawing);
}

void KxCharacterInventory::EnableArmIK(bool active) {
    // Recorded before the early return, so armIKEnabled reports the last request even when there
    // is no IK component or useArmIK is off.
    armIKEnabled_ = active;
    KxCharacterIK* ik = CharacterIKController.get();
    if (!ik || !useArmIK) return;
    const KxWeapon* weapon = activeSlotWeapon();
    if (weapon && weapon->useIK) {
        ik->ikActive = active;
        // The grip is assigned again and not assumed, because InsideVehicle overwrites
        // leftHandTarget with a vehicle's control or an empty reference.
        ik->leftHandTarget = ArmIKTarget;
    } else {
        ik->ikActive = false;
    }
}

void KxCharacterInventory::WeaponReload() {
    KxWeapon* weapon = activeSlotWeapon();
    // Refuses a reload with no weapon, a full clip, a reload already running or no clips left. It
    // has to return before CanShoot is cleared, since no EndReload would follow to set it again.
    if (!weapon || weapon->ActualBullets >= weapon->Bullets || weapon->Reloading ||
        !slots::hasClipsLeft(*weapon))
        return;
    hideLaserSight(*weapon);
    if (AIInventory) {
        weapon->AIReload();
    } else {
        weapon->Reload();
    }
    CanShoot = false;
    // Takes the left hand off the grip so that the reload animation can move it; EndReload puts it
    // back.
    EnableArmIK(false);
    if (!AIInventory && characterHUD && weapon->useQuickReload) setQuickReloadPanelVisible(true);
}

// Undoes what WeaponReload changed: firing is allowed again, the quick-reload panel is hidden and
// the arm IK returns. The hand only goes back to the grip if the active weapon has useIK set.
void KxCharacterInventory::EndReload() {
    CanShoot = true;
    if (Animator* animator = charAnimator.get()) animator->setBool("Reloading", false);
    KxActorHUD* hud = characterHUD.get();
    if (!AIInventory && hud && useQuickReload && hud->quickReloadMarker && hud->quickReloadZone) {
        setQuickReloadPanelVisible(false);
    }
    EnableArmIK(true);
}

void KxCharacterInventory::cancelReload() {
    // CancelReload is called only while a reload is running, so callers may use this at any
    // moment, with or without a weapon.
    if (KxWeapon* weapon = activeSlotWeapon(); weapon && weapon->Reloading) weapon->CancelReload();
}

void KxCharacterInventory::UpdateWeaponsLevel() {
    // Covers the weapons hidden in other slots as well as the active one. The secondary melee
    // weapon isn't in a slot and isn't reached from here.
    for (KxWeapon* weapon : slotWeapons())
        weapon->UpdateWeaponLevel(damageFactor());
}

// ---- grenades ------------------------------------------------------------------------------

Vec3 KxCharacterInventory::grenadeThrowForce(ThrowWay way, const Vec3& modelPosition,
                                             const Vec3& modelForward, const Vec3* aimPoint,
                                             float bulletSpeed, float maxForce) {
    Vec3 force;
    // AimPosition without an aim point falls through to the forward throw, so a missing target
    // still gives a usable direction.
    if (way == ThrowWay::AimPosition && aimPoint) {
        // An aim point at the model itself gives no direction: only the lift remains.
        force = normalizeOrZero(*aimPoint - modelPosition) * bulletSpeed * kAimThrowFactor + kThrowLift;
    } else {
        force = modelForward * bulletSpeed * kForwardThrowFactor + kThrowLift;
    }
    // Scales push and lift together. For AimPosition with BulletSpeed 40 and a level aim point 10
    // metres away, the push of 800 and lift of 2000 are multiplied by 10 / 20 and become 400 and
    // 1000.
    if (aimPoint) force *= glm::length(*aimPoint - modelPosition) / kThrowReferenceDistance;
    // The default maximum of 100 gives a limit of 1700 per axis. At 40 metres the same throw would
    // reach 1600 forward and 4000 up, and only the lift is cut, to 1700. Limiting axes one by one
    // can thus change the direction as well as the strength.
    const float limit = maxForce * kThrowForceScale;
    for (int axis = 0; axis < 3; ++axis)
        force[axis] = clamp(force[axis], -limit, limit);
    return force;
}

void KxCharacterInventory::ThrowG() {
    SceneObject* body = model();
    if (!grenadesPrefab || !body || grenadesCount <= 0) return;
    // Without a left-hand node the grenade starts at the model's position.
    const SceneObject* hand = WeaponL.get();
    const Node& modelNode = body->node();
    const SceneObject* aim = aimPoint();
    // The zero vector is only a filler: without an aim object a null pointer is passed below, and
    // the throw treats that as having no aim point.
    const Vec3 aimPosition = aim ? aim->node().position() : Vec3(0.0f);
    const KxCharacter* owner = character.get();
    SceneObject* grenade = launchGrenade(
        world(), grenadesPrefab, hand ? hand->node().position() : modelNode.position(), modelNode,
        grenadeThrow, aim ? &aimPosition : nullptr, owner ? owner->team : 0, ThrowGrenadeMaxForce);
    if (!grenade) return;
    // The thrower's camera shakes when the grenade goes off.
    const KxCharacterController* controller = charController.get();
    KxBullet* bullet = grenade->getComponent<KxBullet>();
    const KxTopDownCamera* camera = controller ? controller->CamScript.get() : nullptr;
    if (bullet && camera) bullet->playerCamera = camera->object().ref();
    // Counted only once a grenade exists, so a failed spawn costs none.
    grenadesCount -= 1;
    showGrenadeCount();
}

SceneObject* KxCharacterInventory::launchGrenade(World& world, const TemplateRef& grenadePrefab,
                                                 const Vec3& from, const Node& thrower, ThrowWay way,
                                                 const Vec3* aimPoint, int team, float maxForce) {
    InstantiateOptions options;
    options.position = from;
    options.rotation = lookRotation(thrower.forward());
    SceneObject* grenade = world.instantiate(grenadePrefab, options);
    if (!grenade) return nullptr;
    KxBullet* bullet = grenade->getComponent<KxBullet>();
    if (bullet) bullet->team = team;
    // A prefab without a KxBullet is still thrown, with a speed of 1 and no team assigned.
    const Vec3 force = grenadeThrowForce(way, thrower.position(), thrower.forward(), aimPoint,
                                         bullet ? bullet->BulletSpeed : 1.0f, maxForce);
    // Without a RigidBody the grenade gets neither push nor spin, but it is still returned and so
    // still counts as thrown.
    if (RigidBody* rigidBody = grenade->getComponent<RigidBody>()) {
        rigidBody->addForce(force, ForceMode::Force);
        // The spin is the grenade's forward taken in its own frame.
        const Quat rotation = grenade->node().rotation();
        rigidBody->addTorque(rotation * (grenade->node().forward() * kGrenadeSpin), ForceMode::Impulse);
    }
    return grenade;
}

void KxCharacterInventory::EndThrow() {
    // Clearing this lets lateUpdate turn the weapon arm toward the aim point again.
    isThrowing = false;
    EnableArmIK(true);
}

void KxCharacterInventory::LoadGrenades(int quantity) {
    // The sum is capped at maxGrenades: 8 in hand plus a pickup of 5 gives 10 with the default
    // maximum, and the surplus is lost.
    grenadesCount = std::min(grenadesCount + quantity, maxGrenades);
    showGrenadeCount();
}

void KxCharacterInventory::showGrenadeCount() {
    KxActorHUD* hud = characterHUD.get();
    if (Text* counter = hud ? hudWidget<Text>(hud->HUDGrenadesCount) : nullptr) {
        counter->text = std::to_string(grenadesCount);
    }
}

// ---- pickups and keys ----------------------------------------------------------------------

void KxCharacterInventory::PickupItem() {
    SceneObject* pickup = PickupObj.get();
    if (!pickup) return;
    SceneObject* body = model();
    // A player who picks up on touch keeps facing where it goes.
    const KxCharacterController* controller = charController.get();
    if (controller && !controller->AutoPickupItems && body) {
        Vec3 toPickup = pickup->node().position() - body->node().position();
        // The height difference is dropped so that the model turns about the vertical axis only
        // and doesn't tilt toward an item on the ground.
        toPickup.y = 0.0f;
        // A pickup straight above or below leaves no horizontal direction to look along, and the
        // model then keeps its rotation.
        if (normalizeOrZero(toPickup) != Vec3(0.0f)) body->node().setRotation(lookRotation(toPickup));
    }
    // The pickup decides what is given. It receives the active slot and this inventory, whose
    // taker methods can add a weapon, grenades or keys.
    world().send(*pickup, msg::PickupObjectNow, ActiveWeapon, true, this);
}

void KxCharacterInventory::EndPickup() {
    // Gives movement and object use back to the player. An AI has no such controller and only gets
    // its arm IK back.
    if (KxCharacterController* controller = charController.get()) {
        controller->m_CanMove = true;
        controller->UsingObject = false;
    }
    EnableArmIK(true);
}

void KxCharacterInventory::PickupKey(int KeyType) {
    // The counters go in the order blue, yellow, red, full, which is not their declaration order.
    // All four are ints, so swapping two would compile and count the wrong key.
    slots::addKey(KeyType, BlueKeys, YellowKeys, RedKeys, FullKeys);
}

// ---- weapon-arm aim ------------------------------------------------------------------------

void KxCharacterInventory::lateUpdate() {
    if (!aimingIK || AIInventory) return;
    const KxCharacter* owner = character.get();
    const KxCharacterController* controller = charController.get();
    const KxWeapon* weapon = activeSlotWeapon();
    if (!owner || owner->isDead || !controller || !weapon) return;
    // Reads the controller's aiming state, not the inventory's own Aiming field. The arm is left
    // to the animation during a reload or a throw, and during the movements tested below.
    if (!controller->Aiming || weapon->Reloading || isThrowing) return;
    if (controller->Rolling || controller->Jumping || controller->Sprinting) return;
    const SceneObject* hand = WeaponR.get();
    // The node turned is the parent of the right-hand node, so the hand and the weapon attached to
    // it swing along.
    SceneObject* arm = hand ? hand->node().parentObject() : nullptr;
    const SceneObject* aim = aimPoint();
    if (arm && aim) arm->node().lookAt(aim->node().position(), kUp);
}

// ---- helpers -------------------------------------------------------------------------------

void KxCharacterInventory::restoreFullHealth() {
    // Health is the maximum here, not the current value, so passing it to SetHealth fills the
    // character up.
    if (KxCharacter* owner = character.get()) owner->SetHealth(owner->Health);
}

KxWeapon* KxCharacterInventory::weaponInSlot(int slot) const {
    return slots::weaponIn(Weapon, slot);
}

KxWeapon* KxCharacterInventory::activeSlotWeapon() const {
    // Looked up from the slots on each call, so it can't lag behind a switch as the cached
    // actualWeapon might. The result is null while the active slot is empty.
    return slots::weaponIn(Weapon, ActiveWeapon);
}

std::vector<KxWeapon*> KxCharacterInventory::slotWeapons() const {
    return slots::occupied(Weapon);
}

void KxCharacterInventory::updateWeaponPicture() {
    KxActorHUD* hud = characterHUD.get();
    KxWeapon* weapon = activeSlotWeapon();
    if (hud && weapon) weapon->UpdateWeaponGUI(hud->HUDWeaponPicture.get());
}

void KxCharacterInventory::setQuickReloadPanelVisible(bool visible) {
    KxActorHUD* hud = characterHUD.get();
    if (SceneObject* panel = hud ? hud->quickReloadPanel.get() : nullptr) panel->setActive(visible);
}

// The player's aim point; without one (AI, or a player template that has none) the active
// weapon's target.
SceneObject* KxCharacterInventory::aimPoint() const {
    // The controller's point comes first because the active weapon's ShootTarget may be unset, and
    // there may be no weapon at all. The result can therefore be null, and callers test for it.
    if (const KxCharacterController* controller = charController.get(); controller && controller->AimFinalPos)
        return controller->AimFinalPos.get();
    const KxWeapon* weapon = activeSlotWeapon();
    return weapon ? weapon->ShootTarget.get() : nullptr;
}

SceneObject* KxCharacterInventory::model() const {
    const KxCharacter* owner = character.get();
    // Null without a character, which makes the steps that need a body skip themselves.
    return owner ? owner->model() : nullptr;
}

AudioSource* KxCharacterInventory::handAudio() const {
    const SceneObject* hand = WeaponR.get();
    // The sound source belongs to the hand node, so successive weapons share it; without a hand
    // node or a source on it, weapons are given null.
    return hand ? hand->getComponent<AudioSource>() : nullptr;
}

// The character's accumulated level factor: 1 until the first level-up.
float KxCharacterInventory::damageFactor() const {
    const KxCharacter* owner = character.get();
    return owner ? owner->damageFactor() : 1.0f;
}

} // namespace kx
