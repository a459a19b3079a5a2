/*
 * Keeps one player's HUD widgets in step with the game. InitializeHUD() resets the bars and the
 * compass and lays out the panels for a shared or split screen; after that, other code pushes
 * health, XP, weapon and stamina values in through the setters. The compass is the only part that
 * refreshes itself, in lateUpdate(), while CompassActive is set. Widgets are optional references
 * checked before use, so a HUD that lacks some of them still runs.
 */
#include "gameplay/camera_hud/kx_actor_hud.h"

#include "engine/scene/world.h"
#include "gameplay/actors/kx_constants.h"
#include "gameplay/camera_hud/kx_split_screen_layout.h"
#include "gameplay/characters/kx_character.h"
#include "gameplay/characters/kx_character_controller.h"
#include "gameplay/characters/kx_character_inventory.h"
#include "gameplay/game/kx_player_settings.h"
#include "gameplay/world/kx_copy_position.h"

namespace kx {

using namespace engine;

namespace {

// The current HUD's split-screen places (see kx_split_screen_layout.h).
constexpr hud::SplitPlace kSplitPlaces[] = {
    {2, 1, {0, 0}, {-1, 0}, {0.5f, 1.0f}}, {2, 2, {1, 0}, {1, 0}, {0.5f, 1.0f}},
    {3, 1, {0, 1}, {0, 1}, {1.0f, 0.5f}},  {3, 2, {0, 0}, {-1, -1}, {0.5f, 0.5f}},
    {3, 3, {1, 0}, {1, -1}, {0.5f, 0.5f}}, {4, 1, {0, 1}, {-1, 1}, {0.5f, 0.5f}},
    {4, 2, {1, 1}, {1, 1}, {0.5f, 0.5f}},  {4, 3, {0, 0}, {-1, -1}, {0.5f, 0.5f}},
    {4, 4, {1, 0}, {1, -1}, {0.5f, 0.5f}},
};

} // namespace

void KxActorHUD::describe(TypeBuilder<KxActorHUD>& t) {
    t.field("followPlayerHUD", &KxActorHUD::followPlayerHUD);
    t.field("Compass", &KxActorHUD::Compass);
    t.field("CompassDistance", &KxActorHUD::CompassDistance);
    t.field("CompassActive", &KxActorHUD::CompassActive);
    t.field("CompassTarget", &KxActorHUD::CompassTarget);
    t.field("HUDHealthBar", &KxActorHUD::HUDHealthBar);
    t.field("HUDStaminaBar", &KxActorHUD::HUDStaminaBar);
    t.field("HUDDamageFullScreen", &KxActorHUD::HUDDamageFullScreen);
    t.field("HUDDamage", &KxActorHUD::HUDDamage);
    t.field("HUDWeaponPicture", &KxActorHUD::HUDWeaponPicture);
    t.field("HUDWeaponBullets", &KxActorHUD::HUDWeaponBullets);
    t.field("HUDWeaponBulletsBar", &KxActorHUD::HUDWeaponBulletsBar);
    t.field("HUDWeaponClips", &KxActorHUD::HUDWeaponClips);
    t.field("HUDUseHelper", &KxActorHUD::HUDUseHelper);
    t.field("HUDColorBar", &KxActorHUD::HUDColorBar);
    t.field("HUDGrenadesIcon", &KxActorHUD::HUDGrenadesIcon);
    t.field("HUDGrenadesCount", &KxActorHUD::HUDGrenadesCount);
    t.field("quickReloadPanel", &KxActorHUD::quickReloadPanel);
    t.field("quickReloadMarker", &KxActorHUD::quickReloadMarker);
    t.field("quickReloadZone", &KxActorHUD::quickReloadZone);
    t.field("playerNmb", &KxActorHUD::playerNmb);
    t.field("multiplayerHUDOffset", &KxActorHUD::multiplayerHUDOffset);
    t.field("statusPanel", &KxActorHUD::statusPanel);
    t.field("multiplayerStatusOffset", &KxActorHUD::multiplayerStatusOffset);
    t.field("splitScreen", &KxActorHUD::splitScreen);
    t.field("totalPlayers", &KxActorHUD::totalPlayers, engine::atLeast(0));
    t.field("splitOff", &KxActorHUD::splitOff);
    t.field("splitMargins", &KxActorHUD::splitMargins);
    t.field("splitScaleFactor", &KxActorHUD::splitScaleFactor, engine::atLeast(0));
    t.field("useXP", &KxActorHUD::useXP);
    t.field("HUDXpText", &KxActorHUD::HUDXpText);
    t.field("HUDLvlText", &KxActorHUD::HUDLvlText);
    t.field("HUDXpBar", &KxActorHUD::HUDXpBar);
    t.field("lvlText", &KxActorHUD::lvlText);
    t.field("SpeedBar", &KxActorHUD::SpeedBar);
    t.field("speedText", &KxActorHUD::speedText);
    t.field("Canvases", &KxActorHUD::Canvases);
    t.field("charController", &KxActorHUD::charController);
    t.field("character", &KxActorHUD::character);
    t.field("characterInventory", &KxActorHUD::characterInventory);
    t.field("weaponAimTarget", &KxActorHUD::weaponAimTarget);

    // Makes the quick-reload switch reachable as a message too; hideQuickReloadPanel() calls the
    // method directly.
    t.message(msg::QuickReloadActive, &KxActorHUD::QuickReloadActive);
}

// The other two axes are set to 1, so any authored scale on them is lost. A null bar is ignored,
// which lets callers pass an unchecked reference.
void KxActorHUD::setHorizontalScale(SceneObject* bar, float x) {
    if (bar) bar->node().setLocalScale(Vec3(x, 1.0f, 1.0f));
}

// The layout step reads splitScreen and totalPlayers, so SetSplitScreen() has to be called before
// this to have an effect on the layout.
void KxActorHUD::InitializeHUD() {
    DeactivateCompass();
    setHorizontalScale(HUDHealthBar.get(), 1.0f);
    resetXP();
    attachFollower();
    layoutHUD();
    hideQuickReloadPanel();
    showGrenadeCount();
}

// Resets only when all three XP widgets are set, and then switches useXP on. Otherwise useXP keeps
// its value, and UpdateXP() does nothing while it is false.
void KxActorHUD::resetXP() {
    if (!HUDXpBar || !HUDLvlText || !HUDXpText) return;
    useXP = true;
    HUDXpBar->node().setLocalScale(Vec3(0.0f, 1.0f, 1.0f));
    HUDXpText->text = "0/0";
    HUDLvlText->text = lvlText + "01";
}

// Reuses a copy component already on the follower and adds one only when there is none, so
// repeated initialisation does not stack them. Without a character the component keeps the target
// it had.
void KxActorHUD::attachFollower() {
    SceneObject* follower = followPlayerHUD.get();
    if (!follower) return;
    auto* copy = follower->getComponent<KxCopyPosition>();
    if (!copy) copy = follower->addComponent<KxCopyPosition>();
    if (KxCharacter* owner = character.get()) copy->targetObject = owner->actualActorPrefab;
}

// The damage flash is made transparent on every HUD; panel placement and colour need a controller
// and a player number above 0.
void KxActorHUD::layoutHUD() {
    setDamageFlash(0.0f);
    if (!isPlayerHUD()) return;
    if (!splitScreen) {
        layoutSharedScreen();
    } else {
        layoutSplitScreen(weaponPanel());
    }
    applyPlayerColor();
}

bool KxActorHUD::isPlayerHUD() const {
    return charController && playerNmb > 0;
}

// The weapon panel has no field of its own: it is the parent of the bullets bar, so moving that
// bar to another parent changes what the layout moves.
SceneObject* KxActorHUD::weaponPanel() const {
    SceneObject* bar = HUDWeaponBulletsBar.get();
    return bar ? bar->node().parentObject() : nullptr;
}

// Each player's panels step sideways by his number, so that on one screen they sit side by side.
void KxActorHUD::layoutSharedScreen() const {
    hud::stepForPlayer(weaponPanel(), multiplayerHUDOffset, playerNmb);
    hud::stepForPlayer(statusPanel.get(), multiplayerStatusOffset, playerNmb);
}

void KxActorHUD::layoutSplitScreen(SceneObject* panel) const {
    Image* cross = weaponAimTarget.get();
    const bool split = hud::layOutSplitScreen(
        {panel, HUDDamageFullScreen.get(), cross ? &cross->object() : nullptr},
        {splitOff, splitMargins, splitScaleFactor}, kSplitPlaces, totalPlayers, playerNmb);
    // Muting requires both that the split layout was applied and that this is not player 1, so at
    // least one listener is left on.
    if (split && playerNmb > 1) muteCameraListener();
}

// Only player 1's camera hears: the listeners of the other players' camera rigs are switched off.
void KxActorHUD::muteCameraListener() const {
    const KxCharacterController* controller = charController.get();
    hud::muteListenersBelow(controller ? controller->actualCameraPrefab.get() : nullptr);
}

void KxActorHUD::applyPlayerColor() const {
    SceneObject* bar = HUDColorBar.get();
    auto* image = bar ? bar->getComponent<Image>() : nullptr;
    const KxCharacterController* controller = charController.get();
    const KxPlayerSettings* settings = controller ? controller->playerSettings.get() : nullptr;
    if (!image || !settings) return;
    // Player 1 takes colour 0. layoutHUD() lets only numbers above 0 get here, so the subtraction
    // cannot go negative, and a player beyond the end of the list keeps the authored colour.
    const size_t index = static_cast<size_t>(playerNmb - 1);
    if (index < settings->playerColor.size()) image->color = settings->playerColor[index];
}

// The panel is switched off only if the inventory uses quick reload and the panel, marker and zone
// are all set; otherwise its active state is left alone.
void KxActorHUD::hideQuickReloadPanel() {
    const KxCharacterInventory* inventory = characterInventory.get();
    if (inventory && inventory->useQuickReload && quickReloadPanel && quickReloadMarker && quickReloadZone)
        QuickReloadActive(false);
}

// Writes the count as it stands at the moment of the call; it does not follow later changes to the
// inventory.
void KxActorHUD::showGrenadeCount() const {
    SceneObject* counter = HUDGrenadesCount.get();
    auto* text = counter ? counter->getComponent<Text>() : nullptr;
    if (const KxCharacterInventory* inventory = characterInventory.get(); text && inventory)
        text->text = std::to_string(inventory->grenadesCount);
}

// Only stores the values; nothing moves until layoutHUD() runs through InitializeHUD().
void KxActorHUD::SetSplitScreen(bool active, int tPlayers) {
    splitScreen = active;
    totalPlayers = tPlayers;
}

// A bar of no total is drawn empty; otherwise it never shrinks below a tenth.
void KxActorHUD::SetHealthBar(float value, float total) {
    // With a total of 200, a value of 100 draws 0.5, while 5 would be 0.025 and is raised to 0.1.
    // A value of 0 also draws 0.1, so only a total of zero or below empties the bar.
    setHorizontalScale(HUDHealthBar.get(), total > 0.0f ? clamp(value / total, 0.1f, 1.0f) : 0.0f);
}

// The bar is clamped but the text is not: 250 of 200 fills the bar to 1 and still reads "250/200".
// A maximum of 0 draws an empty bar instead of dividing.
void KxActorHUD::UpdateXP(int Lvl, int Xp, int XpMax) {
    if (!useXP) return;
    if (HUDXpBar) {
        const float ratio = XpMax > 0 ? static_cast<float>(Xp) / static_cast<float>(XpMax) : 0.0f;
        HUDXpBar->node().setLocalScale(Vec3(clamp(ratio, 0.0f, 1.0f), 1.0f, 1.0f));
    }
    if (HUDXpText) HUDXpText->text = std::to_string(Xp) + "/" + std::to_string(XpMax);
    if (HUDLvlText) HUDLvlText->text = lvlText + std::to_string(Lvl);
}

// The flag is set even if there is no compass object or the target is null; the next lateUpdate()
// with a living owner then switches it off again.
void KxActorHUD::ActivateCompass(ObjectRef Target) {
    if (SceneObject* compass = Compass.get()) compass->setActive(true);
    CompassActive = true;
    CompassTarget = Target;
}

void KxActorHUD::DeactivateCompass() {
    CompassActive = false;
    if (SceneObject* compass = Compass.get()) compass->setActive(false);
}

void KxActorHUD::QuickReloadActive(bool state) {
    if (SceneObject* panel = quickReloadPanel.get()) panel->setActive(state);
}

// Vehicles share the weapon picture slot, so whichever call comes last is shown. The picture comes
// first here, whereas ShowWeapon() takes the name first; both are strings, so swapped arguments
// would still compile.
void KxActorHUD::SetVehicleHUD(const std::string& vehiclePicture, const std::string& vehicleName) {
    showPicture(vehiclePicture, vehicleName);
}

void KxActorHUD::ShowWeapon(const std::string& name, const std::string& sprite) {
    showPicture(sprite, name);
}

void KxActorHUD::showPicture(const std::string& sprite, const std::string& name) const {
    SceneObject* picture = HUDWeaponPicture.get();
    if (!picture) return;
    if (auto* image = picture->getComponent<Image>()) image->sprite = sprite;
    if (auto* label = picture->getComponentInChildren<Text>(true)) label->text = name;
}

void KxActorHUD::SetCanvasesVisible(bool visibility) {
    for (const ObjectRef& canvas : Canvases) {
        if (SceneObject* object = canvas.get()) object->setActive(visibility);
    }
}

// The canvases are separate objects held by reference, so they are destroyed explicitly with the
// HUD. Those already gone resolve to null and are skipped.
void KxActorHUD::onDestroy() {
    for (const ObjectRef& canvas : Canvases) {
        if (SceneObject* object = canvas.get()) world().destroy(*object);
    }
}

void KxActorHUD::UnparentTransforms(ObjectRef Target) {
    if (SceneObject* node = Target.get()) node->node().setParent(nullptr, true);
}

void KxActorHUD::setDamageFlash(float alpha) {
    SceneObject* flash = HUDDamageFullScreen.get();
    if (auto* image = flash ? flash->getComponent<Image>() : nullptr)
        image->color = Color{1.0f, 1.0f, 1.0f, alpha};
}

void KxActorHUD::setStaminaBar(float ratio) {
    SceneObject* bar = HUDStaminaBar.get();
    if (!bar) return;
    const float current = bar->node().localScale().x;
    // Above 0.2 the bar takes any ratio, so it can drop from 0.5 straight to 0.05. At 0.2 or below
    // it only grows: at 0.15 a ratio of 0.1 is ignored and 0.3 is accepted.
    if (current > 0.2f || ratio > current) setHorizontalScale(bar, ratio);
}

void KxActorHUD::lateUpdate() {
    KxCharacter* owner = character.get();
    // While the owner is dead the compass freezes but stays active, so it carries on if he is no
    // longer dead. A HUD without a character still updates its compass.
    if (!CompassActive || (owner && owner->isDead)) return;
    SceneObject* target = CompassTarget.get();
    SceneObject* compass = Compass.get();
    // A target that no longer exists ends the compass here, before its position is needed.
    if (!target || !compass) {
        DeactivateCompass();
        return;
    }
    compass->node().lookAt(target->node().position());
    const float distance = engine::distance(compass->node().position(), target->node().position());
    // The distance is rounded to whole units, so 12.4 reads "12 Mts".
    if (WorldText* label = CompassDistance.get()) label->text = std::to_string(roundToInt(distance)) + " Mts";
    if (distance <= kCompassArrivalDistance) {
        // Arrival includes the exact limit distance. The target is cleared along with the flag, so
        // the compass stays off until ActivateCompass() supplies a new one.
        CompassTarget.reset();
        DeactivateCompass();
    }
}

} // namespace kx
