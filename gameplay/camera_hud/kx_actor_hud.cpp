#include "gameplay/camera_hud/kx_actor_hud.h"

#include "engine/scene/world.h"
#include "gameplay/actors/kx_constants.h"
#include "gameplay/characters/kx_character.h"
#include "gameplay/characters/kx_character_controller.h"
#include "gameplay/characters/kx_character_inventory.h"
#include "gameplay/world/kx_copy_position.h"

namespace kx {

using namespace engine;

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
}

void KxActorHUD::setHorizontalScale(SceneObject* bar, float x) {
    if (bar) bar->node().setLocalScale(Vec3(x, 1.0f, 1.0f));
}

void KxActorHUD::InitializeHUD() {
    DeactivateCompass();
    setHorizontalScale(HUDHealthBar.get(), 1.0f);
    if (HUDXpBar && HUDLvlText && HUDXpText) {
        useXP = true;
        HUDXpBar->node().setLocalScale(Vec3(0.0f, 1.0f, 1.0f));
        HUDXpText->text = "0/0";
        HUDLvlText->text = lvlText + "01";
    }
    if (SceneObject* follower = followPlayerHUD.get()) {
        KxCharacter* owner = character.get();
        auto* copy = follower->getComponent<KxCopyPosition>();
        if (!copy) copy = follower->addComponent<KxCopyPosition>();
        if (owner) copy->targetObject = owner->actualActorPrefab;
    }
    setDamageFlash(0.0f);
    if (SceneObject* counter = HUDGrenadesCount.get()) {
        auto* text = counter->getComponent<Text>();
        if (text && characterInventory) text->text = std::to_string(characterInventory->grenadesCount);
    }
}

void KxActorHUD::SetHealthBar(float value, float total) {
    setHorizontalScale(HUDHealthBar.get(), total != 0.0f ? clamp(value / total, 0.1f, 1.0f) : 0.1f);
}

void KxActorHUD::UpdateXP(int Lvl, int Xp, int XpMax) {
    if (!useXP) return;
    if (HUDXpBar) {
        const float ratio = XpMax != 0 ? static_cast<float>(Xp) / static_cast<float>(XpMax) : 0.0f;
        HUDXpBar->node().setLocalScale(Vec3(clamp(ratio, 0.0f, 1.0f), 1.0f, 1.0f));
    }
    if (HUDXpText) HUDXpText->text = std::to_string(Xp) + "/" + std::to_string(XpMax);
    if (HUDLvlText) HUDLvlText->text = lvlText + std::to_string(Lvl);
}

void KxActorHUD::ActivateCompass(ObjectRef Target) {
    if (SceneObject* compass = Compass.get()) compass->setActive(true);
    CompassActive = true;
    CompassTarget = Target;
}

void KxActorHUD::DeactivateCompass() {
    CompassActive = false;
    if (SceneObject* compass = Compass.get()) compass->setActive(false);
}

void KxActorHUD::SetCanvasesVisible(bool visibility) {
    for (const ObjectRef& canvas : Canvases) {
        if (SceneObject* object = canvas.get()) object->setActive(visibility);
    }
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
    if (current > 0.2f || ratio > current) setHorizontalScale(bar, ratio);
}

void KxActorHUD::lateUpdate() {
    KxCharacter* owner = character.get();
    if (!CompassActive || (owner && owner->isDead)) return;
    SceneObject* target = CompassTarget.get();
    SceneObject* compass = Compass.get();
    if (!target || !compass) {
        DeactivateCompass();
        return;
    }
    compass->node().lookAt(target->node().position());
    const float distance = engine::distance(compass->node().position(), target->node().position());
    if (WorldText* label = CompassDistance.get()) label->text = std::to_string(roundToInt(distance)) + " Mts";
    if (distance <= 2.0f) {
        CompassTarget.reset();
        DeactivateCompass();
    }
}

} // namespace kx
