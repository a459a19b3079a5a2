// Fields, start-up and the frame of the older character's inventory: the actor's numbers
// (damage flash, temperature, stamina, noise), then the weapon and use input in the order the
// character reads it, and after every object's frame the compass and the weapon arm.

#include "gameplay/legacy/kx_top_down_char_inventory.h"

#include "engine/render/renderer.h"
#include "engine/scene/world.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "gameplay/actors/kx_constants.h"
#include "gameplay/actors/kx_vitals.h"
#include "gameplay/characters/kx_yaw_turn.h"
#include "gameplay/game/kx_player_info.h"
#include "gameplay/game/kx_player_settings.h"
#include "gameplay/game/kx_weapon_list.h"
#include "gameplay/legacy/kx_legacy_effects.h"
#include "gameplay/legacy/kx_top_down_char_controller.h"
#include "gameplay/weapons/kx_blood_splatter.h"
#include "gameplay/world/kx_copy_position.h"
#include "gameplay/world/kx_usable_device.h"

#include <cmath>

namespace kx {

using namespace engine;

namespace {

using Action = KxTopDownCharController::Action;

// A trigger or look axis counts as pressed beyond these values.
constexpr float kTriggerPressed = 0.5f;
// Each look axis is tested on its own by absolute value, so a push of -0.4 on one axis aims, while
// 0.25 on both at once does not.
constexpr float kLookAims = 0.3f;
// Least seconds between two weapon changes.
constexpr float kWeaponChangeInterval = 0.25f;
// Rate of the turn toward a used device, fraction per second.
constexpr float kUseTurnRate = 5.0f;
// The compass hides within this distance of its target, metres.
constexpr float kCompassReached = 2.0f;
// The noise sphere sits this far above the character, metres.
constexpr float kNoiseHeight = 1.0f;

// A null weapon or one without a sight is accepted and does nothing, so callers pass the active
// slot's weapon without testing it first.
void setLaserSight(KxWeapon* weapon, bool on) {
    if (Renderer* sight = weapon ? weapon->LaserSight.get() : nullptr) sight->setEnabled(on);
}

} // namespace

// Timers and gates such as LastFireTimer, lastWeaponChange, CanShoot and isThrowing_ are left out
// of this table. A message sent by name reaches the object only through an entry here, so a
// renamed handler needs its entry kept in step.
void KxTopDownCharInventory::describe(TypeBuilder<KxTopDownCharInventory>& t) {
    using I = KxTopDownCharInventory;
    t.field("characterName", &I::characterName);
    t.field("changeColorsInMultiplayer", &I::changeColorsInMultiplayer);
    t.field("Health", &I::Health, atLeast(0));
    t.field("ActualHealth", &I::ActualHealth);
    t.field("oneShotHealth", &I::oneShotHealth);
    t.field("Stamina", &I::Stamina, atLeast(0));
    t.field("StaminaRecoverSpeed", &I::StaminaRecoverSpeed, atLeast(0));
    // Listed, but a value set here does not survive start-up: onStart overwrites it with Health
    // and then, if there is a saved record, with the saved value. The same reset applies to
    // ActualStamina and ActualStaminaRecover.
    t.field("ActualStamina", &I::ActualStamina);
    t.field("StaminaRecoverLimit", &I::StaminaRecoverLimit, atLeast(0));
    t.field("ActualStaminaRecover", &I::ActualStaminaRecover);
    t.field("UsingStamina", &I::UsingStamina);
    t.field("isDead", &I::isDead);
    t.field("actualNoise", &I::actualNoise);
    t.field("noiseDecaySpeed", &I::noiseDecaySpeed, atLeast(0));
    t.field("enemyTeam", &I::enemyTeam);
    t.field("useTemperature", &I::useTemperature);
    t.field("temperature", &I::temperature);
    t.field("temperatureThreshold", &I::temperatureThreshold);
    t.field("temperatureDamage", &I::temperatureDamage);
    t.field("onFireSpeedFactor", &I::onFireSpeedFactor);
    t.field("alwaysAim", &I::alwaysAim);
    // onStart turns this into the length of both Weapon and actualWeaponTypes, so it fixes the
    // number of slots for the run; changing it later does not resize them there.
    t.field("playerWeaponLimit", &I::playerWeaponLimit, between(0, 16));
    // Only the starting choice: LoadPlayerInfo clears this list and refills it from the saved
    // weapon types when a record is restored.
    t.field("InitialWeapons", &I::InitialWeapons);
    t.field("Armed", &I::Armed);
    t.field("Weapon", &I::Weapon);
    t.field("actualWeaponTypes", &I::actualWeaponTypes);
    t.field("ActiveWeapon", &I::ActiveWeapon, atLeast(0));
    t.field("WeaponListObject", &I::WeaponListObject);
    t.field("WeaponR", &I::WeaponR);
    t.field("WeaponL", &I::WeaponL);
    t.field("aimingIK", &I::aimingIK);
    t.field("useArmIK", &I::useArmIK);
    t.field("team", &I::team);
    t.field("meleeActive", &I::meleeActive);
    t.field("meleeWeapon", &I::meleeWeapon);
    t.field("actualMeleeWeapon", &I::actualMeleeWeapon);
    t.field("ThrowGrenadeMaxForce", &I::ThrowGrenadeMaxForce, atLeast(0));
    t.field("grenadesPrefab", &I::grenadesPrefab);
    t.field("maxGrenades", &I::maxGrenades, atLeast(0));
    t.field("grenadesCount", &I::grenadesCount, atLeast(0));
    t.field("Aiming", &I::Aiming);
    t.field("DamageFX", &I::DamageFX);
    t.field("MeshRenderers", &I::MeshRenderers);
    t.field("BurnAndFrozenVFXParent", &I::BurnAndFrozenVFXParent);
    t.field("frozenVFX", &I::frozenVFX);
    t.field("burningVFX", &I::burningVFX);
    t.field("damageSplatVFX", &I::damageSplatVFX);
    t.field("deathVFX", &I::deathVFX);
    t.field("explosiveDeathVFX", &I::explosiveDeathVFX);
    t.field("useExplosiveDeath", &I::useExplosiveDeath);
    t.field("explosiveDeath", &I::explosiveDeath);
    t.field("damageThreshold", &I::damageThreshold);
    t.field("FootStepsRate", &I::FootStepsRate, atLeast(0));
    t.field("GeneralFootStepsVolume", &I::GeneralFootStepsVolume, atLeast(0));
    t.field("Footsteps", &I::Footsteps);
    t.field("UsableObject", &I::UsableObject);
    t.field("UsingObject", &I::UsingObject);
    t.field("BlueKeys", &I::BlueKeys);
    t.field("RedKeys", &I::RedKeys);
    t.field("YellowKeys", &I::YellowKeys);
    t.field("FullKeys", &I::FullKeys);
    t.field("Compass", &I::Compass);
    t.field("CompassDistance", &I::CompassDistance);
    t.field("CompassActive", &I::CompassActive);
    t.field("CompassTarget", &I::CompassTarget);
    t.field("HUDHealthBar", &I::HUDHealthBar);
    t.field("HUDStaminaBar", &I::HUDStaminaBar);
    t.field("HUDDamageFullScreen", &I::HUDDamageFullScreen);
    t.field("HUDWeaponPicture", &I::HUDWeaponPicture);
    t.field("HUDWeaponBullets", &I::HUDWeaponBullets);
    t.field("HUDWeaponBulletsBar", &I::HUDWeaponBulletsBar);
    t.field("HUDWeaponClips", &I::HUDWeaponClips);
    t.field("HUDUseHelper", &I::HUDUseHelper);
    t.field("HUDColorBar", &I::HUDColorBar);
    t.field("HUDGrenadesCount", &I::HUDGrenadesCount);
    t.field("quickReloadPanel", &I::quickReloadPanel);
    t.field("quickReloadMarker", &I::quickReloadMarker);
    t.field("quickReloadZone", &I::quickReloadZone);
    t.field("useQuickReload", &I::useQuickReload);
    t.field("multiplayerHUDOffset", &I::multiplayerHUDOffset);
    t.field("splitScreen", &I::splitScreen);
    t.field("totalPlayers", &I::totalPlayers, atLeast(1));
    t.field("splitOff", &I::splitOff);
    t.field("splitMargins", &I::splitMargins);
    t.field("splitScaleFactor", &I::splitScaleFactor, atLeast(0));

    t.message(msg::ApplyDamage, &I::ApplyDamage);
    t.message(msg::ApplyDamageNoVFX, &I::ApplyDamageNoVFX);
    t.message(msg::ApplyDamagePassive, &I::ApplyDamagePassive);
    t.message(msg::ApplyTempMod, &I::ApplyTempMod);
    t.message(msg::BulletPos, &I::BulletPos);
    t.message(msg::PlayerTeam, &I::PlayerTeam);
    t.message(msg::SetNewSpeed, &I::SetNewSpeed);
    t.message(msg::EndReload, &I::EndReload);
    t.message(msg::QuickReloadActive, &I::QuickReloadActive);
    t.message(msg::MakeNoise, &I::MakeNoise);
    t.message(msg::StopUse, &I::StopUse);
    t.message(msg::MeleeEvent, &I::MeleeEvent);
    t.message(msg::EndMelee, &I::EndMelee);
    // Animation events of the animator on this object.
    t.message("FootStep", &I::FootStep);
    t.message("RollSound", &I::RollSound);
    t.message("ThrowG", &I::ThrowG);
    t.message("EndThrow", &I::EndThrow);
    t.message("EndPickup", &I::EndPickup);
    t.message("SpawnTeleportFX", &I::SpawnTeleportFX);
}

// ---- start-up --------------------------------------------------------------------------------

void KxTopDownCharInventory::onStart() {
    // The references come first because the record test, the mode test and the aim target below
    // all go through charController. Later code tests them for null at each use, so an object
    // without a controller simply reads no input.
    charController = getComponent<KxTopDownCharController>();
    charAnimator = getComponent<Animator>();
    Audio = getComponent<AudioSource>();
    const KxWeaponList* catalogue = WeaponListObject.get();
    WeaponList = catalogue ? catalogue->weapons : std::vector<TemplateRef>{};
    // Clamped before use as a size, because a negative limit converted to an unsigned type would
    // ask for an enormous array.
    const size_t slotCount = static_cast<size_t>(std::max(playerWeaponLimit, 0));
    // Weapon and actualWeaponTypes are kept the same length, index by index, since the player
    // record is written from the two together.
    Weapon.assign(slotCount, Ref<KxWeapon>());
    actualWeaponTypes.assign(slotCount, 0);
    // Full values are set before the record is read, so saved health can replace them. Stamina is
    // not part of the record and therefore starts full even after a load.
    ActualHealth = Health;
    ActualStamina = Stamina;
    ActualStaminaRecover = StaminaRecoverLimit;
    DeactivateCompass();
    if (const KxTopDownCharController* controller = charController.get()) AimTarget = controller->AimFinalPos;
    if (SceneObject* bar = HUDHealthBar.get()) bar->node().setLocalScale(Vec3(1.0f));
    createNoiseTrigger();
    // Remembered now because the answer decides two things: whether to load here, and whether to
    // create a record at the end of start-up. Exactly one of the two happens in single player,
    // neither in other modes.
    const bool hadRecord = hasPlayerRecord();
    if (hadRecord && singlePlayer()) {
        if (KxTopDownCharController* controller = charController.get()) controller->LoadPlayerInfo();
        // The load writes the ActualHealth field directly; passing the same value through
        // SetHealth afterwards gives the health setter its turn too.
        SetHealth(ActualHealth);
    }
    // Must follow the load, which may have replaced InitialWeapons. Run earlier, it would hand out
    // the designer's weapons instead of the saved ones.
    instantiateInitialWeapons();
    if (meleeActive) instantiateMeleeWeapon();
    // aimInput leaves Aiming and its animator flag alone when alwaysAim is set, so the flag has to
    // be raised once here.
    if (alwaysAim) {
        Aiming = true;
        if (Animator* anim = charAnimator.get()) anim->setBool("Aiming", true);
    }
    initializeHUD();
    createEffects();
    setQuickReloadPanelVisible(false);
    notifyEnemies();
    showGrenadeCount();
    // Comes after the load so that a saved health value cannot undo the single point. The bar's
    // parent is hidden rather than the bar, which takes the whole health display away.
    if (oneShotHealth) {
        ActualHealth = 1;
        SceneObject* bar = HUDHealthBar.get();
        if (SceneObject* holder = bar ? bar->node().parentObject() : nullptr) holder->setActive(false);
    }
    // Last on purpose: the new record copies health, grenades and weapon slots as they stand, so
    // the weapons must already be in place and the one-shot health already applied.
    if (!hadRecord && singlePlayer()) {
        if (KxTopDownCharController* controller = charController.get()) controller->CreatePlayerInfo();
    }
}

// The record is recognised by its object's name, built from the player number. Without a
// controller there is no number to look for and the answer is false.
bool KxTopDownCharInventory::hasPlayerRecord() const {
    const KxTopDownCharController* controller = charController.get();
    return controller && world().find(KxPlayerInfo::objectName(controller->playerNmb)) != nullptr;
}

// A missing controller or settings asset counts as not single player, so such a character neither
// loads nor creates a record at start.
bool KxTopDownCharInventory::singlePlayer() const {
    const KxTopDownCharController* controller = charController.get();
    const KxPlayerSettings* settings = controller ? controller->playerSettings.get() : nullptr;
    return settings && settings->TypeSelected == KxPlayerSettings::GameMode::SinglePlayer;
}

// The sphere follows the character 1 m up without being part of it: as a child it would join the
// character's rigid body, and every pickup or device inside the noise would count as in reach.
void KxTopDownCharInventory::createNoiseTrigger() {
    // Created beside the character, under the same parent, and moved by the copy component set up
    // below.
    SceneObject& sphere = world().createObject("Player Noise Trigger", node().parentObject());
    sphere.node().setPosition(node().position() + Vec3(0.0f, kNoiseHeight, 0.0f));
    auto* follow = sphere.addComponent<KxCopyPosition>();
    follow->targetObject = objectRef();
    follow->floorOffset = kNoiseHeight;
    auto* collider = sphere.addComponent<SphereCollider>();
    collider->isTrigger = true;
    // Silent to begin with. noiseStep copies actualNoise into the radius, so the noise value is
    // also the reach of the sphere.
    collider->radius = 0.0f;
    sphere.setTag(tag::Noise);
    NoiseTrigger = collider;
}

// Death effects wait inactive under the shared blood parent; the splatter and temperature
// effects ride on the character.
void KxTopDownCharInventory::createEffects() {
    // Spawned only if the switch is on at this moment; turning useExplosiveDeath on later does not
    // bring this effect into being here.
    if (useExplosiveDeath) actualExplosiveDeathVFX = legacy::spawnUnderBloodParent(*this, explosiveDeathVFX);
    actualDeathVFX = legacy::spawnUnderBloodParent(*this, deathVFX);
    if (SceneObject* splat = legacy::spawnOnOwner(*this, damageSplatVFX, nullptr))
        actualSplatVFX = splat->getComponent<KxBloodSplatter>();
    // A failed spawn leaves the reference empty, which temperatureStep tolerates when it switches
    // the two effects on and off.
    if (SceneObject* frozen = legacy::spawnOnOwner(*this, frozenVFX, BurnAndFrozenVFXParent.get()))
        actualFrozenVFX = frozen->ref();
    if (SceneObject* burning = legacy::spawnOnOwner(*this, burningVFX, BurnAndFrozenVFXParent.get()))
        actualBurningVFX = burning->ref();
}

// Reaches the enemies that exist at this moment; one tagged later is not told by this call.
void KxTopDownCharInventory::notifyEnemies() {
    for (SceneObject* enemy : world().findAllWithTag(tag::Enemy))
        world().send(*enemy, msg::FindPlayers, {}, false, this);
}

// ---- every frame -------------------------------------------------------------------------------

void KxTopDownCharInventory::update() {
    // Runs before the death test so that a flash caused by the fatal hit still fades out.
    damageFlashStep();
    if (isDead) return;
    if (useTemperature) temperatureStep();
    // The order of the input steps matters. A melee blow sets Rolling and a throw sets
    // isThrowing_, and both make isBusy true, so the later steps of the same frame cannot also
    // fire or start a reload.
    holsterInput();
    meleeInput();
    grenadeInput();
    fireInput();
    reloadInput();
    // Comes after fireInput, so a gun shot relies on Aiming from an earlier frame: pressing aim
    // and fire together raises the weapon first and shoots on a following frame.
    aimInput();
    useInput();
    changeWeaponInput();
    // Recomputed each frame, so permanent aiming drops while a device is used or the character
    // sprints and returns by itself afterwards.
    if (alwaysAim) {
        const KxTopDownCharController* controller = charController.get();
        Aiming = !UsingObject && !(controller && controller->Sprinting);
    }
    // Turns the hint back to the identity rotation each frame while a device is in reach, so it
    // does not swing round with the character.
    if (SceneObject* hint = HUDUseHelper.get(); hint && UsableObject) hint->node().setRotation(kIdentity);
    staminaStep();
    turnTowardUsedObject();
    noiseStep();
}

void KxTopDownCharInventory::damageFlashStep() {
    if (!Damaged) return;
    vitals::fadeDamageFlash(Damaged, DamagedTimer, time().deltaTime * 10.0f);
    setRendererFloat("_DamageFX", DamagedTimer);
    SceneObject* flash = HUDDamageFullScreen.get();
    // The overlay is at most half as strong as the flash on the character: a DamagedTimer of 0.8
    // gives an alpha of 0.4.
    if (Image* image = flash ? flash->getComponent<Image>() : nullptr)
        image->color = Color(1.0f, 1.0f, 1.0f, DamagedTimer * 0.5f);
}

void KxTopDownCharInventory::temperatureStep() {
    if (vitals::temperatureDamageDue(temperature, tempTimer, time().deltaTime))
        ApplyDamagePassive(temperatureDamage);
    // The damage just applied can kill the character, in which case the effects are left as they
    // are.
    if (isDead) return;
    // A temperature of 1 is neutral. At 0.25 the frozen mix is 0.75 and the burning mix 0; at 1.5
    // the burning mix is 0.5 and the frozen mix 0. The clamp keeps values above 2 or below 0 at
    // full strength.
    setRendererFloat("_FrozenMix", clamp(1.0f - temperature, 0.0f, 1.0f));
    setRendererFloat("_BurningMix", clamp(temperature - 1.0f, 0.0f, 1.0f));
    // Strict comparisons on both sides, so at exactly 1 both effects are off.
    if (SceneObject* frozen = actualFrozenVFX.get()) frozen->setActive(temperature < 1.0f);
    if (SceneObject* burning = actualBurningVFX.get()) burning->setActive(temperature > 1.0f);
}

void KxTopDownCharInventory::setRendererFloat(const char* property, float value) {
    vitals::setRenderersFloat(MeshRenderers, property, value);
}

// Rolling also stands for jumps and melee blows, so one test covers them all. Using an object is
// not included; aimInput and useInput test UsingObject for themselves.
bool KxTopDownCharInventory::isBusy() const {
    const KxTopDownCharController* controller = charController.get();
    return isThrowing_ || (controller && (controller->Rolling || controller->Sprinting));
}

void KxTopDownCharInventory::holsterInput() {
    KxTopDownCharController* controller = charController.get();
    // Acts on release rather than press, so holding the key toggles once. Aiming blocks it as well
    // as the busy states.
    if (!controller || !controller->released(Action::kEquipWeapon) || Aiming || isBusy()) return;
    cancelReload();
    // Flipped before the call, so EquipWeapon receives the new state: true draws, false puts away.
    Armed = !Armed;
    EquipWeapon(Armed);
}

// A blow of the secondary melee weapon; the melee input needs the input map's 18th entry.
void KxTopDownCharInventory::meleeInput() {
    KxTopDownCharController* controller = charController.get();
    // Reads the held state, so keeping the key down repeats the blow as often as meleeRate and
    // isBusy allow.
    if (!controller || !controller->held(Action::kMelee) || isBusy() || !Armed) return;
    KxWeapon* weapon = activeSlotWeapon();
    // The secondary blow is for a character with a gun in the active slot. If that slot holds a
    // melee weapon, its swing comes from fireInput instead.
    if (!meleeActive || !meleeWeapon || !CanShoot || !weapon || weapon->Type == KxWeapon::WT::Melee) return;
    const float now = static_cast<float>(time().time);
    // LastFireTimer is shared with fireInput, so a shot also delays the blow and a blow delays the
    // next shot. With a meleeRate of 1, a shot at 10 s allows a blow from 11 s.
    if (now < LastFireTimer + meleeRate) return;
    setLaserSight(weapon, false);
    Aiming = false;
    LastFireTimer = now;
    // The value -1 tells the animator this is the secondary weapon; swings of a slot weapon pass a
    // random type from fireInput.
    startMeleeBlow(-1);
}

void KxTopDownCharInventory::startMeleeBlow(int meleeType) {
    KxTopDownCharController* controller = charController.get();
    // Marks the blow as in progress, which makes isBusy true and so blocks further blows, throws
    // and shots. Nothing in this method clears it again.
    if (controller) controller->Rolling = true;
    if (Animator* anim = charAnimator.get()) {
        anim->setTrigger("AttackMelee");
        anim->setInt("MeleeType", meleeType);
    }
    if (!controller) return;
    // While Rolling is set, the movement step moves the character by root motion or not at all, so
    // this must be on for the blow's animation to carry it forward.
    controller->useRootMotion = true;
    controller->CantRotate();
}

void KxTopDownCharInventory::grenadeInput() {
    const KxTopDownCharController* controller = charController.get();
    if (!controller || !controller->held(Action::kThrow) || grenadesCount <= 0 || isBusy() || !Armed) return;
    cancelReload();
    // Set at once because the input is read as held: without it the next frame would trigger the
    // throw again. The grenade count is not lowered here; this step only starts the animation.
    isThrowing_ = true;
    if (Animator* anim = charAnimator.get()) anim->setTrigger("ThrowG");
    setLaserSight(activeSlotWeapon(), false);
    EnableArmIK(false);
}

void KxTopDownCharInventory::fireInput() {
    KxTopDownCharController* controller = charController.get();
    if (!controller) return;
    // Two inputs count as firing, an analogue trigger pulled at least halfway or the plain fire
    // button. Both are levels, so holding either keeps firing at the pace of FireRateTimer.
    const bool fireHeld =
        controller->axis(Action::kFireTrigger) >= kTriggerPressed || controller->held(Action::kFire);
    KxWeapon* weapon = activeSlotWeapon();
    if (!fireHeld || isBusy() || !CanShoot || !weapon) return;
    const float now = static_cast<float>(time().time);
    if (now < LastFireTimer + FireRateTimer) return;
    // Handled before the aiming test, because a melee weapon never aims: aimInput refuses it.
    if (weapon->Type == KxWeapon::WT::Melee) {
        LastFireTimer = now;
        startMeleeBlow(random().range(0, 2));
        return;
    }
    // Guns need Aiming, except in the old keyboard style, where the pointer does not aim.
    // Returning before the time stamp means a refused shot costs no delay.
    if (!Aiming && !controller->WASDOldStyleAim) return;
    LastFireTimer = now;
    weapon->Shoot();
    if (weapon->Reloading) return;
    // Tested after the shot, so the one that empties the magazine goes straight into a reload and
    // skips the "Shoot" trigger.
    if (weapon->ActualBullets < 1) {
        WeaponReload();
    } else if (Animator* anim = charAnimator.get()) {
        anim->setTrigger("Shoot");
    }
}

// A second press during a reload whose quick-reload window is open finishes it at once.
void KxTopDownCharInventory::reloadInput() {
    const KxTopDownCharController* controller = charController.get();
    if (!controller || !controller->pressed(Action::kReload)) return;
    // Being busy stops a reload from starting, but not the test below: an open quick-reload window
    // can still be hit while sprinting, for example.
    if (!isBusy()) WeaponReload();
    KxWeapon* weapon = activeSlotWeapon();
    if (weapon && weapon->Reloading && weapon->quickReloadActive) {
        weapon->PositiveReload();
        // Closed right away so that another press cannot finish the same reload twice.
        weapon->quickReloadActive = false;
    }
}

void KxTopDownCharInventory::aimInput() {
    const KxTopDownCharController* controller = charController.get();
    if (!controller) return;
    const float lookX = controller->axis(Action::kLookX);
    const float lookY = controller->axis(Action::kLookY);
    const bool wantsAim =
        controller->held(Action::kAim) || std::abs(lookX) > kLookAims || std::abs(lookY) > kLookAims;
    KxWeapon* weapon = activeSlotWeapon();
    // Melee weapons and alwaysAim are excluded here, the first because they have nothing to aim,
    // the second because update sets Aiming itself.
    const bool canAim = !controller->Rolling && !controller->Sprinting && !UsingObject && Armed &&
                        !isThrowing_ && weapon && weapon->Type != KxWeapon::WT::Melee && !alwaysAim;
    Animator* anim = charAnimator.get();
    // There is a third case with no branch: aim is wanted but not possible, as in a sprint with
    // the button held. Aiming and the animator flag then keep their values.
    if (wantsAim && canAim) {
        Aiming = true;
        // The sight stays dark during a reload and comes back by itself, since this runs each
        // frame while aim is held.
        setLaserSight(weapon, !weapon->Reloading && !isThrowing_);
        if (anim) {
            anim->setBool("RunStop", false);
            anim->setBool("Aiming", true);
        }
    } else if (!wantsAim && !alwaysAim) {
        Aiming = false;
        if (anim) anim->setBool("Aiming", false);
        setLaserSight(weapon, false);
    }
}

// "Use" at an enabled device uses it; with no device in reach it takes the pickup in reach.
void KxTopDownCharInventory::useInput() {
    const KxTopDownCharController* controller = charController.get();
    if (!controller || !controller->pressed(Action::kUse) || UsingObject || isThrowing_) return;
    SceneObject* deviceObject = UsableObject.get();
    KxUsableDevice* device = deviceObject ? deviceObject->getComponent<KxUsableDevice>() : nullptr;
    // A device that is in reach but switched off fails this test and also blocks the pickup below,
    // which needs UsableObject to be empty.
    if (device && device->IsEnabled && device->isActiveAndEnabled()) {
        cancelReload();
        StartUsingGeneric("Use");
        // Set before Use so that the device already knows its user when it starts.
        device->User = objectRef();
        device->Use();
    } else if (!deviceObject && PickupObj) {
        cancelReload();
        StartUsingGeneric("Pickup");
        PickupItem();
    }
}

void KxTopDownCharInventory::changeWeaponInput() {
    const KxTopDownCharController* controller = charController.get();
    if (!controller || isThrowing_ || !Armed) return;
    // The scroll wheel counts in both directions alike: ChangeWeapon is called without a
    // direction.
    const bool wanted = controller->pressed(Action::kChangeWeapon) ||
                        controller->axis(Action::kChangeWTrigger) >= kTriggerPressed ||
                        controller->axis(Action::kScrollWheel) != 0.0f;
    // The trigger is a level, not an edge, so without this pause a held trigger would change
    // weapon each frame. After a change at 3.0 s the next is possible from 3.25 s.
    if (!wanted || static_cast<float>(time().time) < lastWeaponChange + kWeaponChangeInterval) return;
    cancelReload();
    ChangeWeapon();
}

void KxTopDownCharInventory::staminaStep() {
    vitals::stepStamina({ActualStamina, ActualStaminaRecover, Stamina, StaminaRecoverSpeed,
                         StaminaRecoverLimit, UsingStamina},
                        time().deltaTime);
    if (SceneObject* bar = HUDStaminaBar.get()) {
        Vec3 scale = bar->node().localScale();
        // The test avoids dividing by zero when the maximum is 0; the bar is then empty. With 25
        // of 100 left, the bar is a quarter wide.
        scale.x = Stamina > 0.0f ? ActualStamina / Stamina : 0.0f;
        bar->node().setLocalScale(scale);
    }
}

void KxTopDownCharInventory::turnTowardUsedObject() {
    const SceneObject* used = UsableObject.get();
    if (!UsingObject || !used) return;
    Vec3 way = used->node().position() - node().position();
    // Only the heading matters; keeping the height difference would tilt the character toward a
    // high or low device.
    way.y = 0.0f;
    // Directly above or below the device no direction is left, and a vector of nearly zero length
    // cannot be normalised.
    if (sqrMagnitude(way) < kNormalizeEpsilon) return;
    // Turns by a share of what remains: a 0.02 s frame gives 0.1. The clamp keeps a frame longer
    // than 0.2 s from overshooting.
    turnYawToward(node(), lookRotation(normalize(way)), clamp01(time().deltaTime * kUseTurnRate));
}

void KxTopDownCharInventory::noiseStep() {
    if (actualNoise <= 0.0f) return;
    // Falls in a straight line and stops at 0. Noise 10 with a decay speed of 5 is 9.5 after 0.1
    // s. The step that reaches 0 still writes the radius, so the sphere closes before the early
    // return takes over.
    actualNoise = std::max(0.0f, actualNoise - time().deltaTime * noiseDecaySpeed);
    if (SphereCollider* sphere = NoiseTrigger.get()) sphere->radius = actualNoise;
}

// ---- after every frame ---------------------------------------------------------------------------

void KxTopDownCharInventory::lateUpdate() {
    // The compass comes before the death test below, so it goes on working for a dead character.
    if (SceneObject* compass = Compass.get(); compass && CompassActive) {
        const SceneObject* target = CompassTarget.get();
        CompassDistance = target ? distance(node().position(), target->node().position()) : 0.0f;
        // A target that has vanished is treated like one that was reached.
        if (!target || CompassDistance < kCompassReached) {
            DeactivateCompass();
        } else {
            compass->node().lookAt(target->node().position());
            if (Text* label = compass->getComponentInChildren<Text>(true))
                label->text = std::to_string(roundToInt(CompassDistance)) + " Mts";
        }
    }
    if (!aimingIK || isDead) return;
    // It is the parent of WeaponR that is turned, so the weapon held there swings along with it
    // toward the aim point.
    const SceneObject* hand = WeaponR.get();
    SceneObject* arm = hand ? hand->node().parentObject() : nullptr;
    const SceneObject* aim = AimTarget.get();
    if (arm && aim) arm->node().lookAt(aim->node().position(), kUp);
}

// Replaces any target already being followed.
void KxTopDownCharInventory::ActivateCompass(ObjectRef target) {
    CompassTarget = target;
    CompassActive = true;
    if (SceneObject* compass = Compass.get()) compass->setActive(true);
}

void KxTopDownCharInventory::TestAssignTarget() {
    if (SceneObject* target = world().find(kCompassTestTarget)) ActivateCompass(target->ref());
}

void KxTopDownCharInventory::UnparentTransforms(ObjectRef node) {
    if (SceneObject* detached = node.get()) detached->node().setParent(nullptr, true);
}

// CompassTarget is left as it was; CompassActive alone decides whether lateUpdate follows it.
void KxTopDownCharInventory::DeactivateCompass() {
    CompassActive = false;
    if (SceneObject* compass = Compass.get()) compass->setActive(false);
}

// ---- animation events and small messages -------------------------------------------------------

void KxTopDownCharInventory::SetNewSpeed(float factor) {
    // Replaces the earlier factor instead of multiplying it, so a later call with 1 restores the
    // normal speed.
    if (KxTopDownCharController* controller = charController.get())
        controller->m_MoveSpeedSpecialModifier = factor;
}

void KxTopDownCharInventory::MakeNoise(float volume) {
    // The newest noise wins even if it is quieter than the one still fading.
    actualNoise = volume;
}

// Steps of the rifle walk (or untyped ones) sound, half as loud while aiming, and make noise.
void KxTopDownCharInventory::FootStep(std::string stepType) {
    if (stepType != "Rifle" && !stepType.empty()) return;
    const std::string* clip = vitals::dueFootstep(Footsteps, static_cast<float>(time().time), FootStepsRate,
                                                  LastFootStepTime, random());
    if (!clip) return;
    const Animator* anim = charAnimator.get();
    // Loudness follows the animator's speed, so a sprint, where "Speed" tends to 2, is about twice
    // as loud as a run at 1. A run with a general volume of 0.5 while aiming gives 0.25, and so a
    // noise of 2.5.
    float volume = anim ? anim->getFloat("Speed") * GeneralFootStepsVolume : 1.0f;
    if (Aiming) volume *= 0.5f;
    if (AudioSource* source = Audio.get()) source->playOneShot(*clip, volume);
    actualNoise = volume * 10.0f;
}

void KxTopDownCharInventory::RollSound(std::string clip) {
    if (AudioSource* source = Audio.get(); source && !clip.empty()) source->playOneShot(clip);
}

void KxTopDownCharInventory::SpawnTeleportFX() {
    // Borrows the damage flash as the visual effect; no object is spawned and no health is taken.
    startDamageFlash(1.0f);
}

void KxTopDownCharInventory::QuickReloadActive(bool active) {
    setQuickReloadPanelVisible(active);
}

// The type is passed on as the animator trigger's name. Movement stays locked and the arm IK off
// until StopUse or EndPickup undoes them, so each use has to end in one of the two.
void KxTopDownCharInventory::StartUsingGeneric(const std::string& type) {
    Aiming = false;
    UsingObject = true;
    if (KxTopDownCharController* controller = charController.get()) controller->m_CanMove = false;
    if (Animator* anim = charAnimator.get()) anim->setTrigger(type);
    setLaserSight(activeSlotWeapon(), false);
    EnableArmIK(false);
}

// Aiming is not restored here; aimInput raises it again on a later frame if the player still asks
// for it.
void KxTopDownCharInventory::StopUse() {
    if (KxTopDownCharController* controller = charController.get()) controller->m_CanMove = true;
    if (Animator* anim = charAnimator.get()) anim->setTrigger("StopUse");
    UsingObject = false;
    EnableArmIK(true);
}

// Undoes the same locks as StopUse but sends no trigger, as it is itself called by an animation
// event.
void KxTopDownCharInventory::EndPickup() {
    if (KxTopDownCharController* controller = charController.get()) controller->m_CanMove = true;
    UsingObject = false;
    EnableArmIK(true);
}

} // namespace kx
