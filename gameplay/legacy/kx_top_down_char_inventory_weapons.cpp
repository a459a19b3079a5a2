// Weapons, grenades, pickups and keys of the older character's inventory. The slots, the cycle
// through them, the animation layers per weapon kind and the keys are the current inventory's
// (kx_weapon_slots.h); the older one holds its weapons on its own object and references its HUD
// widgets itself.

#include "engine/physics/rigid_body.h"
#include "engine/scene/world.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "gameplay/actors/kx_constants.h"
#include "gameplay/characters/kx_character_inventory.h"
#include "gameplay/characters/kx_weapon_slots.h"
#include "gameplay/legacy/kx_top_down_char_controller.h"
#include "gameplay/legacy/kx_top_down_char_inventory.h"
#include "gameplay/weapons/kx_bullet.h"

namespace kx {

using namespace engine;

namespace {

// Looks the widget up among the holder's children, inactive ones included, so a HUD element that
// is switched off is still found. A missing holder gives null, and callers must allow for that.
template <class T> T* widget(const ObjectRef& holder) {
    SceneObject* object = holder.get();
    return object ? object->getComponentInChildren<T>(true) : nullptr;
}

} // namespace

// ---- set-up ----------------------------------------------------------------------------------

// Initial weapons in order; missing catalogue entries are skipped, extra ones beyond the slots
// dropped (both logged). Each weapon takes its ammunition back from this player's own arrays of
// the record when one exists.
void KxTopDownCharInventory::instantiateInitialWeapons() {
    const KxTopDownCharController* controller = charController.get();
    KxPlayerInfo* record = hasPlayerRecord() ? KxPlayerInfo::player1(world()) : nullptr;
    const std::vector<int>* savedBullets = nullptr;
    const std::vector<int>* savedClips = nullptr;
    if (std::optional<KxPlayerInfo::WeaponArrays> arrays =
            record && controller ? record->weaponArrays(controller->playerNmb) : std::nullopt) {
        savedBullets = &arrays->bullets;
        savedClips = &arrays->clips;
    }
    for (const TemplateRef& initial : InitialWeapons) {
        // This test has to come before PickupWeapon, which does not refuse when the slots are full
        // but replaces the active weapon. With two slots and three initial weapons, the second
        // pickup leaves slot 1 active, and without this stop the third would destroy the weapon
        // just put there.
        if (slots::firstEmpty(Weapon) < 0) {
            log().warning("More initial weapons than weapon slots (" + std::to_string(Weapon.size()) +
                          "); the rest are not given");
            break;
        }
        const int type = slots::catalogueIndexOf(WeaponList, initial);
        if (type < 0) {
            log().warning("Initial weapon " + (initial ? initial->name() : std::string("(none)")) +
                          " is not in the weapon list");
            continue;
        }
        // Each pickup also selects its slot, so the last initial weapon that is given ends up as
        // the active one.
        const int slot = PickupWeapon(type);
        KxWeapon* weapon = slots::weaponIn(Weapon, slot);
        const size_t index = static_cast<size_t>(slot);
        // The saved ammunition is matched by slot, not by weapon type. A record with fewer entries
        // than there are slots leaves the remaining weapons with the ammunition they spawned with.
        // A failed pickup returns -1, which turns into a huge index and would not pass the size
        // tests either.
        if (weapon && savedBullets && index < savedBullets->size() && index < savedClips->size()) {
            weapon->ActualBullets = (*savedBullets)[index];
            weapon->ActualClips = (*savedClips)[index];
        }
    }
    // PickupWeapon sets Armed on success, so this line matters when nothing was given: the
    // character then starts unarmed whatever Armed held before.
    Armed = activeSlotWeapon() != nullptr;
}

SceneObject* KxTopDownCharInventory::spawnInRightHand(const TemplateRef& weapon, const std::string& name) {
    return slots::spawnInHand(world(), weapon, WeaponR.get(), object(), name);
}

// The secondary melee weapon is kept outside the Weapon slots, so selectSlot never deactivates it
// and cycling through the slots cannot reach it. It therefore gets its holder, target and team
// here instead of in InitializeWeapons, and no HUD widgets.
void KxTopDownCharInventory::instantiateMeleeWeapon() {
    if (!meleeWeapon) return;
    SceneObject* spawned = spawnInRightHand(meleeWeapon, "secondaryMelee");
    if (!spawned) return;
    actualMeleeWeapon = spawned->ref();
    KxWeapon* weapon = spawned->getComponent<KxWeapon>();
    if (!weapon) return;
    spawned->setActive(true);
    weapon->hiddenWeapon = true;
    weapon->updateHUD = false;
    weapon->Audio = handAudio();
    weapon->ShootTarget = AimTarget;
    weapon->Player = objectRef();
    weapon->playerController = objectRef();
    weapon->playerAnimator = charAnimator;
    weapon->team = team;
    meleeRate = weapon->FireRate;
}

// ---- weapons ---------------------------------------------------------------------------------

int KxTopDownCharInventory::PickupWeapon(int type) {
    // Returns the slot that received the weapon, or -1 on failure. All failing paths leave before
    // a slot is written, so the weapons already carried and the active slot stay as they were.
    if (type < 0 || type >= static_cast<int>(WeaponList.size()) || !WeaponList[type]) {
        log().warning("PickupWeapon: weapon type " + std::to_string(type) + " is not in the weapon list");
        return -1;
    }
    // Without slots there is no active slot to fall back on below. Checking before the spawn means
    // there is no object to clean up.
    if (Weapon.empty()) return -1;
    SceneObject* spawned = spawnInRightHand(WeaponList[type], "newWeapon");
    KxWeapon* weapon = spawned ? spawned->getComponent<KxWeapon>() : nullptr;
    if (!weapon) {
        log().warning("PickupWeapon: weapon type " + std::to_string(type) + " has no KxWeapon");
        // No slot refers to the object yet, so it would otherwise stay in the hand with nothing to
        // remove it.
        if (spawned) world().destroy(*spawned);
        return -1;
    }
    spawned->node().setLocalRotation(fromEuler(kWeaponInHand));
    spawned->setName("Player_" + weapon->WeaponName);
    int slot = slots::firstEmpty(Weapon);
    if (slot >= 0) {
        // The slot is filled before selectSlot runs, because InitializeWeapons finds the weapon
        // through the active slot and does nothing if that slot is empty.
        Weapon[slot] = weapon;
        actualWeaponTypes[slot] = type;
        selectSlot(slot);
    } else {
        // Full: the new weapon takes the active slot and the old one goes at once.
        slot = ActiveWeapon;
        if (KxWeapon* old = activeSlotWeapon()) {
            old->object().setActive(false);
            world().destroy(old->object());
        }
        Weapon[slot] = weapon;
        actualWeaponTypes[slot] = type;
        // The active slot number has not changed, so only the new weapon needs setting up and the
        // pass over the other slots is left out.
        InitializeWeapons();
    }
    Armed = true;
    return slot;
}

void KxTopDownCharInventory::selectSlot(int slot) {
    // The loop includes the weapon that is currently active. Selecting the same slot again
    // therefore also cancels its reload and switches it off, and InitializeWeapons switches it
    // back on.
    for (KxWeapon* weapon : slotWeapons()) {
        weapon->TurnOffLaser();
        if (weapon->Reloading) weapon->CancelReload();
        weapon->object().setActive(false);
    }
    ActiveWeapon = slot;
    InitializeWeapons();
}

// The active weapon takes this character as its holder, its HUD widgets and the animation
// layers of its kind.
void KxTopDownCharInventory::InitializeWeapons() {
    // An empty active slot leaves the fire timer, the HUD and the animation layers as the previous
    // weapon set them.
    KxWeapon* weapon = activeSlotWeapon();
    if (!weapon) return;
    weapon->object().setActive(true);
    weapon->playerAnimator = charAnimator;
    weapon->Player = objectRef();
    weapon->playerController = objectRef();
    weapon->ShootTarget = AimTarget;
    weapon->team = team;
    if (const KxTopDownCharController* controller = charController.get())
        weapon->plyrController = controller->playerNmb;
    FireRateTimer = weapon->FireRate;
    weapon->Audio = handAudio();
    weapon->HUDWeaponPicture = HUDWeaponPicture;
    weapon->HUDWeaponBullets = widget<Text>(HUDWeaponBullets);
    weapon->HUDWeaponBulletsBar = widget<Image>(HUDWeaponBulletsBar);
    weapon->HUDWeaponClips = widget<Text>(HUDWeaponClips);
    weapon->HUDQuickReloadMarker = widget<RectTransform>(quickReloadMarker);
    weapon->HUDQuickReloadZone = widget<RectTransform>(quickReloadZone);
    // The weapon updates the HUD only if a bullet or clip counter was found; a picture or a bar
    // alone does not turn this on.
    weapon->updateHUD = weapon->HUDWeaponBullets || weapon->HUDWeaponClips;
    useQuickReload = weapon->useQuickReload;
    if (Animator* anim = charAnimator.get()) slots::applyWeaponLayers(*anim, weapon->Type);
    updateWeaponPicture();
}

void KxTopDownCharInventory::ChangeToWeapon(int slot) {
    // The time is stamped before the slot is checked, so a request for an empty slot counts as a
    // change too.
    lastWeaponChange = static_cast<float>(time().time);
    if (!slots::weaponIn(Weapon, slot)) return;
    selectSlot(slot);
}

void KxTopDownCharInventory::ChangeWeapon() {
    lastWeaponChange = static_cast<float>(time().time);
    const int slot = slots::nextOccupied(Weapon, ActiveWeapon);
    if (slot >= 0) selectSlot(slot);
}

void KxTopDownCharInventory::EquipWeapon(bool bArmed) {
    KxWeapon* weapon = activeSlotWeapon();
    // Drawing with an empty active slot counts as being unarmed. The animator, the layers and the
    // arm IK all follow this combined value, not the request.
    const bool drawing = bArmed && weapon;
    Armed = drawing;
    Animator* anim = charAnimator.get();
    if (anim) anim->setBool("Armed", drawing);
    if (weapon) weapon->object().setActive(drawing);
    updateWeaponPicture();
    if (anim) slots::applyDrawnLayers(*anim, drawing ? weapon : nullptr);
    EnableArmIK(drawing);
}

void KxTopDownCharInventory::EnableArmIK(bool active) {
    armIKEnabled_ = active;
}

void KxTopDownCharInventory::WeaponReload() {
    KxWeapon* weapon = activeSlotWeapon();
    // A reload is refused when the magazine is full, when one is already running, or when no clips
    // are left. With Bullets at 30, a weapon holding 30 does nothing here, while one holding 29
    // may reload.
    if (!weapon || weapon->ActualBullets >= weapon->Bullets || weapon->Reloading ||
        !slots::hasClipsLeft(*weapon))
        return;
    weapon->TurnOffLaser();
    weapon->Reload();
    // Shooting and arm IK stay off until EndReload turns both on again, so a reload that runs its
    // course has to end in that call.
    CanShoot = false;
    EnableArmIK(false);
    // Both flags must be set. The character's own copy is taken from the weapon in
    // InitializeWeapons, so clearing it afterwards hides the panel until a weapon is next set up.
    if (weapon->useQuickReload && useQuickReload) setQuickReloadPanelVisible(true);
}

void KxTopDownCharInventory::EndReload() {
    CanShoot = true;
    if (Animator* anim = charAnimator.get()) anim->setBool("Reloading", false);
    setQuickReloadPanelVisible(false);
    EnableArmIK(true);
}

void KxTopDownCharInventory::cancelReload() {
    if (KxWeapon* weapon = activeSlotWeapon(); weapon && weapon->Reloading) weapon->CancelReload();
}

KxWeapon* KxTopDownCharInventory::weaponInSlot(int slot) const {
    return slots::weaponIn(Weapon, slot);
}

KxWeapon* KxTopDownCharInventory::activeSlotWeapon() const {
    return slots::weaponIn(Weapon, ActiveWeapon);
}

std::vector<KxWeapon*> KxTopDownCharInventory::slotWeapons() const {
    return slots::occupied(Weapon);
}

void KxTopDownCharInventory::updateWeaponPicture() {
    if (KxWeapon* weapon = activeSlotWeapon(); weapon && HUDWeaponPicture)
        weapon->UpdateWeaponGUI(HUDWeaponPicture.get());
}

void KxTopDownCharInventory::setQuickReloadPanelVisible(bool visible) {
    if (SceneObject* panel = quickReloadPanel.get()) panel->setActive(visible);
}

// Prefers the audio source on the right hand and falls back to the character's own, which may be
// null as well.
AudioSource* KxTopDownCharInventory::handAudio() const {
    const SceneObject* hand = WeaponR.get();
    AudioSource* source = hand ? hand->getComponent<AudioSource>() : nullptr;
    return source ? source : Audio.get();
}

// ---- melee -------------------------------------------------------------------------------------

// A melee weapon in hand strikes with its effects; otherwise the secondary melee weapon strikes
// without them.
void KxTopDownCharInventory::MeleeEvent() {
    KxWeapon* weapon = activeSlotWeapon();
    if (weapon && weapon->Type == KxWeapon::WT::Melee) {
        weapon->AttackMelee(true);
        return;
    }
    SceneObject* secondary = actualMeleeWeapon.get();
    if (KxWeapon* melee = secondary ? secondary->getComponent<KxWeapon>() : nullptr)
        melee->AttackMelee(false);
}

void KxTopDownCharInventory::EndMelee() {
    if (KxTopDownCharController* controller = charController.get()) {
        controller->useRootMotion = false;
        controller->Rolling = false;
        controller->EndRoll();
    }
    if (waitingArmIK) EnableArmIK(true);
    if (KxWeapon* weapon = activeSlotWeapon()) {
        if (const SceneObject* hand = WeaponR.get()) weapon->node().setRotation(hand->node().rotation());
        // Puts the weapon back to the same grip PickupWeapon gives it, so a turn left over from
        // the strike does not stay.
        weapon->node().setLocalRotation(fromEuler(kWeaponInHand));
    }
}

// ---- grenades ------------------------------------------------------------------------------------

// The grenade leaves the left hand along the character's forward direction.
void KxTopDownCharInventory::ThrowG() {
    if (!grenadesPrefab || grenadesCount <= 0) return;
    const SceneObject* hand = WeaponL.get();
    const SceneObject* aim = AimTarget.get();
    const Vec3 aimPosition = aim ? aim->node().position() : Vec3(0.0f);
    // Without a left hand the grenade starts at the character's position, and without an aim
    // target null is passed, so the zero vector above is never used as a target. A launch that
    // fails returns before the count drops and costs no grenade.
    if (!KxCharacterInventory::launchGrenade(world(), grenadesPrefab,
                                             hand ? hand->node().position() : node().position(), node(),
                                             KxCharacterInventory::ThrowWay::CharacterForward,
                                             aim ? &aimPosition : nullptr, team, ThrowGrenadeMaxForce))
        return;
    grenadesCount -= 1;
    showGrenadeCount();
}

void KxTopDownCharInventory::EndThrow() {
    isThrowing_ = false;
    EnableArmIK(true);
}

void KxTopDownCharInventory::LoadGrenades(int quantity) {
    // Whatever exceeds maxGrenades is lost: with a maximum of 10, holding 8 and loading 5 gives
    // 10.
    grenadesCount = std::min(grenadesCount + quantity, maxGrenades);
    showGrenadeCount();
}

void KxTopDownCharInventory::showGrenadeCount() {
    if (Text* counter = widget<Text>(HUDGrenadesCount)) counter->text = std::to_string(grenadesCount);
}

// ---- pickups and keys -----------------------------------------------------------------------------

// The character turns to the pickup and asks it to hand over its effect; a pickup destroyed
// since it came into reach is let go.
void KxTopDownCharInventory::PickupItem() {
    SceneObject* pickup = PickupObj.get();
    if (!pickup) {
        PickupObj.reset();
        // No pickup is left to receive the message, so the pickup action is ended here.
        EndPickup();
        return;
    }
    Vec3 toPickup = pickup->node().position() - node().position();
    // Dropping the height keeps the character upright: an offset of (3, 1, 4) becomes (3, 0, 4), a
    // turn about the vertical axis only. A pickup straight above or below leaves a zero vector,
    // which has no direction, so the rotation is then kept.
    toPickup.y = 0.0f;
    if (normalizeOrZero(toPickup) != Vec3(0.0f)) node().setRotation(lookRotation(toPickup));
    // The message carries the active slot and this inventory, so the receiver knows which slot is
    // in use and whom to supply.
    world().send(*pickup, msg::PickupObjectNow, ActiveWeapon, true, this);
}

void KxTopDownCharInventory::PickupKey(int KeyType) {
    slots::addKey(KeyType, BlueKeys, YellowKeys, RedKeys, FullKeys);
}

} // namespace kx
