#pragma once

// An actor's heads-up display, a separate root object made from the actor's HUD template.
// It only displays: the actor, the inventory, the weapons and the objectives push numbers in.

#include "engine/scene/component.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/world_text.h"

#include <vector>

namespace kx {

class KxCharacter;
class KxCharacterController;
class KxCharacterInventory;

class KxActorHUD : public engine::Reflect<KxActorHUD, engine::Component> {
public:
    static constexpr const char* kTypeName = "KxActorHUD";
    static void describe(engine::TypeBuilder<KxActorHUD>& t);

    engine::ObjectRef followPlayerHUD;
    engine::ObjectRef Compass;
    engine::Ref<engine::WorldText> CompassDistance;
    bool CompassActive = false;
    engine::ObjectRef CompassTarget;
    engine::ObjectRef HUDHealthBar;
    engine::ObjectRef HUDStaminaBar;
    engine::ObjectRef HUDDamageFullScreen;
    float HUDDamage = 0.0f;
    engine::ObjectRef HUDWeaponPicture;
    engine::ObjectRef HUDWeaponBullets;
    engine::ObjectRef HUDWeaponBulletsBar;
    engine::ObjectRef HUDWeaponClips;
    engine::ObjectRef HUDUseHelper;
    engine::ObjectRef HUDColorBar;
    engine::ObjectRef HUDGrenadesIcon;
    engine::ObjectRef HUDGrenadesCount;
    engine::ObjectRef quickReloadPanel;
    engine::ObjectRef quickReloadMarker;
    engine::ObjectRef quickReloadZone;
    int playerNmb = 1;
    float multiplayerHUDOffset = 70.0f;
    engine::Ref<engine::Text> HUDXpText;
    engine::Ref<engine::Text> HUDLvlText;
    engine::Ref<engine::Image> HUDXpBar;
    engine::Ref<engine::Image> SpeedBar;
    engine::Ref<engine::Text> speedText;
    std::vector<engine::ObjectRef> Canvases;
    engine::Ref<KxCharacterController> charController;
    engine::Ref<KxCharacter> character;
    engine::Ref<KxCharacterInventory> characterInventory;
    engine::Ref<engine::Image> weaponAimTarget;

    void InitializeHUD();
    void SetHealthBar(float value, float total);
    void UpdateXP(int Lvl, int Xp, int XpMax);
    void ActivateCompass(engine::ObjectRef Target);
    void DeactivateCompass();
    void SetCanvasesVisible(bool visibility);

    // The full-screen damage flash: a white image whose alpha the actor drives each frame.
    void setDamageFlash(float alpha);
    // The stamina bar's horizontal scale; a bar shrunk to 0.2 or less regrows only as the ratio
    // rises above its scale, so it never flickers at the bottom.
    void setStaminaBar(float ratio);
    bool usesXP() const { return useXP; }

    void lateUpdate() override; // the compass step

private:
    static void setHorizontalScale(engine::SceneObject* bar, float x);

    bool useXP = false;
    std::string lvlText = "Lvl";
};

} // namespace kx
