// Damage, death, the HUD and trigger contacts of the older character. It has no "can be
// damaged" switch and takes the attacker's team and the hit position only from the messages
// "PlayerTeam" and "BulletPos" that come before the damage.

#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene/world.h"
#include "engine/ui/image.h"
#include "gameplay/actors/kx_actor_utils.h"
#include "gameplay/actors/kx_constants.h"
#include "gameplay/camera_hud/kx_split_screen_layout.h"
#include "gameplay/camera_hud/kx_top_down_camera.h"
#include "gameplay/game/kx_player_settings.h"
#include "gameplay/legacy/kx_legacy_effects.h"
#include "gameplay/legacy/kx_top_down_char_controller.h"
#include "gameplay/legacy/kx_top_down_char_inventory.h"
#include "gameplay/weapons/kx_blood_splatter.h"
#include "gameplay/world/kx_usable_device.h"

namespace kx {

using namespace engine;

namespace {

// The death effect lies this far above the ground, metres.
constexpr float kDeathEffectHeight = 0.05f;
// The smallest visible health bar, as a fraction of full.
constexpr float kMinHealthBar = 0.1f;

// The older HUD's split-screen places (see kx_split_screen_layout.h): unlike the current HUD's,
// player 1 of three has his weapon panel half a part to the right and a quarter-screen flash.
constexpr hud::SplitPlace kLegacySplitPlaces[] = {
    {2, 1, {0, 0}, {-1, 0}, {0.5f, 1.0f}},   {2, 2, {1, 0}, {1, 0}, {0.5f, 1.0f}},
    {3, 1, {0.5f, 1}, {0, 1}, {0.5f, 0.5f}}, {3, 2, {0, 0}, {-1, -1}, {0.5f, 0.5f}},
    {3, 3, {1, 0}, {1, -1}, {0.5f, 0.5f}},   {4, 1, {0, 1}, {-1, 1}, {0.5f, 0.5f}},
    {4, 2, {1, 1}, {1, 1}, {0.5f, 0.5f}},    {4, 3, {0, 0}, {-1, -1}, {0.5f, 0.5f}},
    {4, 4, {1, 0}, {1, -1}, {0.5f, 0.5f}},
};

} // namespace

// ---- health ------------------------------------------------------------------------------------

float KxTopDownCharInventory::healthBarScale(int health, int maximum) {
    // The test for health below 2 comes first, so the minimum bar length never applies to it: 1 of
    // 100 gives 0, 5 of 100 gives 0.05 raised to 0.1, 50 of 100 gives 0.5 and 150 of 100 is cut to
    // 1. A maximum of 0 returns here before the division.
    if (health < 2 || maximum <= 0) return 0.0f;
    return clamp(static_cast<float>(health) / static_cast<float>(maximum), kMinHealthBar, 1.0f);
}

// Stores the value as given, so a killing hit can leave it negative; only the bar is clamped. It
// never starts the death: the damage messages test ActualHealth afterwards and call Die
// themselves.
void KxTopDownCharInventory::SetHealth(int health) {
    ActualHealth = health;
    if (SceneObject* bar = HUDHealthBar.get()) {
        Vec3 scale = bar->node().localScale();
        scale.x = healthBarScale(health, Health);
        bar->node().setLocalScale(scale);
    }
}

// Overwrites the timer instead of adding to it, so a second hit during a flash restarts it at the
// given strength.
void KxTopDownCharInventory::startDamageFlash(float strength) {
    Damaged = true;
    DamagedTimer = strength;
}

// Turns the splatter toward the last hit before firing it. The position is whatever BulletPos
// stored last, so that message has to arrive before the damage.
void KxTopDownCharInventory::splat() {
    if (KxBloodSplatter* splatter = actualSplatVFX.get()) {
        splatter->node().lookAt(LastHitPos);
        splatter->Splat();
    }
}

// Moves the splatter out of the character's hierarchy, so that an explosive death, which destroys
// the character's object, does not take the blood with it.
void KxTopDownCharInventory::detachSplatter() {
    if (KxBloodSplatter* splatter = actualSplatVFX.get()) splatter->node().setParent(nullptr);
}

// ---- damage messages ---------------------------------------------------------------------------

void KxTopDownCharInventory::ApplyDamage(int damage) {
    // Hits on a character with no health left are dropped, so one death gives one flash, one splat
    // and one call of Die.
    if (ActualHealth <= 0) return;
    SetHealth(ActualHealth - damage);
    startDamageFlash(1.0f);
    splat();
    if (ActualHealth > 0) return;
    detachSplatter();
    // The size of the whole last hit counts, not the health it took away. With a threshold of 50,
    // a hit of 60 on 10 health explodes the character, while hits of 60 and then 45 on 100 health
    // do not. The flag must be set before Die, which reads it when it picks the death effect.
    if (damage >= damageThreshold) explosiveDeath = true;
    Die(false);
}

// Like ApplyDamage but without the splat. Passing true to Die holds back the blood on the ground,
// yet a hit at the threshold still explodes the character, because that case is tested first.
void KxTopDownCharInventory::ApplyDamageNoVFX(int damage) {
    if (ActualHealth <= 0) return;
    SetHealth(ActualHealth - damage);
    startDamageFlash(1.0f);
    if (ActualHealth > 0) return;
    detachSplatter();
    if (damage >= damageThreshold) explosiveDeath = true;
    Die(true);
}

// Damage without flash or splat. It does not set explosiveDeath, however large the amount is.
void KxTopDownCharInventory::ApplyDamagePassive(int damage) {
    if (isDead) return;
    SetHealth(ActualHealth - damage);
    if (ActualHealth > 0) return;
    detachSplatter();
    Die(true);
}

void KxTopDownCharInventory::ApplyTempMod(float change) {
    // With the default threshold of 2, a change of 0.5 at 1.8 stops at 2, and a change of -0.5 at
    // 0.3 stops at 0.
    temperature = clamp(temperature + change, 0.0f, temperatureThreshold);
}

void KxTopDownCharInventory::BulletPos(Vec3 position) {
    // The height is dropped, so the splat and both death effects work with a point at height 0.
    LastHitPos = Vec3(position.x, 0.0f, position.z);
}

void KxTopDownCharInventory::PlayerTeam(int attacker) {
    // The stored team is the one Die reports with the frag message. A hit that carries the
    // character's own team is stored under the complement of that team instead.
    enemyTeam = attacker == team ? teamComplement(attacker) : attacker;
}

// ---- death -------------------------------------------------------------------------------------

void KxTopDownCharInventory::Die(bool temperatureDeath) {
    // Makes death happen once. The flag is set below before any message goes out, so a call of Die
    // made in answer to one of them returns here.
    if (isDead) return;
    DeactivateCompass();
    EnableArmIK(false);
    isDead = true;
    if (Animator* anim = charAnimator.get()) anim->setBool("Dead", true);
    KxTopDownCharController* controller = charController.get();
    if (controller) {
        controller->m_isDead = true;
        if (Renderer* marker = controller->playerSelection.get()) marker->setEnabled(false);
    }
    if (KxWeapon* weapon = activeSlotWeapon()) weapon->TurnOffLaser();
    // A kinematic body is no longer moved by forces or collisions, and the disabled collider stops
    // further contacts while the death effects are chosen.
    if (RigidBody* body = getComponent<RigidBody>()) body->setKinematic(true);
    if (Collider* collider = getComponent<Collider>()) collider->setEnabled(false);
    object().setTag(tag::Untagged);
    DestroyHUD();
    // The controller supplies the player number, so it is destroyed only at the end; without one
    // the number sent is 0.
    sendMessageUpwards(msg::PlayerDied, controller ? controller->playerNmb : 0);
    sendMessageUpwards(msg::NewFrag, enemyTeam);
    notifyEnemies();
    explodeOrShowDeathEffect(temperatureDeath);
    notifyEnemies();
    if (controller) world().destroy(*controller);
    if (Collider* collider = getComponent<Collider>()) world().destroy(*collider);
}

// An explosive death replaces the whole character by its effect; otherwise the blood effect
// shows on the ground under it (not for a death by heat or cold).
void KxTopDownCharInventory::explodeOrShowDeathEffect(bool temperatureDeath) {
    // Needs both the flag and an effect object. A character flagged to explode but without that
    // effect falls through to the blood effect below.
    if (SceneObject* explosion = actualExplosiveDeathVFX.get(); explosiveDeath && explosion) {
        legacy::explode(*this, *explosion, LastHitPos);
        world().destroy(object());
        return;
    }
    SceneObject* effect = actualDeathVFX.get();
    if (effect && !temperatureDeath) legacy::showDeathEffect(*this, *effect, LastHitPos, kDeathEffectHeight);
}

// The HUD goes with the character; the active weapon stops writing into it first.
void KxTopDownCharInventory::DestroyHUD() {
    // The HUD roots are found by climbing from known elements: the parent of the flash image and
    // the grandparent of the weapon picture. A missing link in either chain skips just that part.
    if (KxWeapon* weapon = activeSlotWeapon()) weapon->updateHUD = false;
    SceneObject* flash = HUDDamageFullScreen.get();
    if (SceneObject* holder = flash ? flash->node().parentObject() : nullptr) world().destroy(*holder);
    SceneObject* picture = HUDWeaponPicture.get();
    SceneObject* parent = picture ? picture->node().parentObject() : nullptr;
    if (SceneObject* grandparent = parent ? parent->node().parentObject() : nullptr)
        world().destroy(*grandparent);
}

// ---- HUD ---------------------------------------------------------------------------------------

void KxTopDownCharInventory::initializeHUD() {
    SceneObject* flash = HUDDamageFullScreen.get();
    // White with zero alpha keeps the full-screen image invisible until a hit.
    if (Image* image = flash ? flash->getComponent<Image>() : nullptr)
        image->color = Color(1.0f, 1.0f, 1.0f, 0.0f);
    const KxTopDownCharController* controller = charController.get();
    // Without a controller, or with player number 0, the HUD keeps its authored place and colour.
    if (!controller || controller->playerNmb <= 0) return;
    layoutHUD(controller->playerNmb);
    const KxPlayerSettings* settings = controller->playerSettings.get();
    SceneObject* colourBar = HUDColorBar.get();
    Image* bar = colourBar ? colourBar->getComponent<Image>() : nullptr;
    // Player numbers start at 1 and the colour list at 0, so player 2 takes entry 1. A list too
    // short for the player leaves the bar's colour alone.
    const int index = controller->playerNmb - 1;
    if (bar && settings && index < static_cast<int>(settings->playerColor.size()))
        bar->color = settings->playerColor[index];
}

void KxTopDownCharInventory::layoutHUD(int player) {
    // The weapon panel holds the bullets bar, or the bullets count of a HUD without a bar.
    SceneObject* bullets = HUDWeaponBulletsBar ? HUDWeaponBulletsBar.get() : HUDWeaponBullets.get();
    SceneObject* weaponPanel = bullets ? bullets->node().parentObject() : nullptr;
    if (splitScreen) {
        hud::layOutSplitScreen({weaponPanel, HUDDamageFullScreen.get()},
                               {splitOff, splitMargins, splitScaleFactor}, kLegacySplitPlaces, totalPlayers,
                               player);
    } else {
        hud::stepForPlayer(weaponPanel, multiplayerHUDOffset, player);
    }
    const KxTopDownCamera* rig = charController ? charController->CamScript.get() : nullptr;
    // Only player 1 keeps his listeners, so several cameras in one scene do not each pick up the
    // sound.
    if (player > 1 && rig) hud::muteListenersBelow(&rig->object());
}

// Only stores the values. The panels are placed when initializeHUD runs layoutHUD, so this has to
// be called before that.
void KxTopDownCharInventory::SetSplitScreen(bool active, int tPlayers) {
    splitScreen = active;
    totalPlayers = tPlayers;
}

void KxTopDownCharInventory::SetPlayerColors(int mode, int teamNumber, const KxPlayerSettings& settings) {
    // Modes outside 0 to 3 leave the materials untouched, as does a mode for which no colour is
    // found.
    if (!changeColorsInMultiplayer || mode < 0 || mode > 3) return;
    const std::optional<Color> color = KxActorUtils::playerColorFor(mode, teamNumber, settings);
    if (!color) return;
    for (const Ref<Renderer>& renderer : MeshRenderers) {
        if (renderer) renderer->material().setColor("_MaskedColorA", *color);
    }
}

// ---- trigger contacts --------------------------------------------------------------------------

void KxTopDownCharInventory::onTriggerStay(Collider& other) {
    SceneObject& touching = other.object();
    if (touching.compareTag(tag::Usable)) {
        const auto* device = touching.getComponent<KxUsableDevice>();
        // The first enabled device in reach is kept until the reference is cleared. As this
        // contact repeats while colliders overlap, a device that is enabled later is still picked
        // up without leaving and entering again.
        if (device && device->IsEnabled && device->isActiveAndEnabled() && !UsableObject) {
            UsableObject = touching.ref();
            if (SceneObject* hint = HUDUseHelper.get()) hint->setActive(true);
        }
    } else if (touching.compareTag(tag::Pickup) && !PickupObj) {
        PickupObj = touching.ref();
    }
}

void KxTopDownCharInventory::onTriggerExit(Collider& other) {
    SceneObject& leaving = other.object();
    if (leaving.compareTag(tag::Usable)) {
        // Leaving a usable device clears the reference whichever device it held. If another one
        // still overlaps, its next stay contact fills the reference and shows the hint again.
        UsableObject.reset();
        if (SceneObject* hint = HUDUseHelper.get()) hint->setActive(false);
    } else if (leaving.compareTag(tag::Pickup)) {
        PickupObj.reset();
    }
}

} // namespace kx
