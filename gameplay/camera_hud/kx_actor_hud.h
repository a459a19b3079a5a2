#pragma once

// An actor's heads-up display, a separate root object made from the actor's HUD template.
// It only displays: the actor, the inventory, the weapons and the objectives push numbers in.
// InitializeHUD lays the panels out once, for one player on a shared screen or for a quarter
// of a split screen; lengths are the canvas units of the HUD template.

#include "engine/scene/component.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/world_text.h"

#include <string>
#include <vector>

namespace kx {

class KxCharacter;
class KxCharacterController;
class KxCharacterInventory;

class KxActorHUD : public engine::Reflect<KxActorHUD, engine::Component> {
public:
    static constexpr const char* kTypeName = "KxActorHUD";
    static void describe(engine::TypeBuilder<KxActorHUD>& t);

    // The compass target counts as reached this close, in metres.
    static constexpr float kCompassArrivalDistance = 2.0f;

    engine::ObjectRef followPlayerHUD;
    engine::ObjectRef Compass;
    engine::Ref<engine::WorldText> CompassDistance;
    bool CompassActive = false;
    engine::ObjectRef CompassTarget;
    engine::ObjectRef HUDHealthBar;
    engine::ObjectRef HUDStaminaBar;
    engine::ObjectRef HUDDamageFullScreen;
    float HUDDamage = 0.0f;
    engine::ObjectRef HUDWeaponPicture; // an image; its first child text shows the name
    engine::ObjectRef HUDWeaponBullets;
    engine::ObjectRef HUDWeaponBulletsBar; // its parent is the weapon panel that the layout moves
    engine::ObjectRef HUDWeaponClips;
    engine::ObjectRef HUDUseHelper;
    engine::ObjectRef HUDColorBar;
    engine::ObjectRef HUDGrenadesIcon;
    engine::ObjectRef HUDGrenadesCount;
    engine::ObjectRef quickReloadPanel; // 46 units long; the weapon places marker and zone on it
    engine::ObjectRef quickReloadMarker;
    engine::ObjectRef quickReloadZone;
    int playerNmb = 1;
    float multiplayerHUDOffset = 70.0f; // step between players' weapon panels on a shared screen
    // The panel of health, stamina and experience, and the horizontal step between players' status
    // panels on a shared screen (0 leaves them all where the template puts them).
    engine::ObjectRef statusPanel;
    float multiplayerStatusOffset = 0.0f;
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
    void SetSplitScreen(bool active, int tPlayers);
    void SetHealthBar(float value, float total);
    void UpdateXP(int Lvl, int Xp, int XpMax);
    void ActivateCompass(engine::ObjectRef Target);
    void DeactivateCompass();
    void QuickReloadActive(bool state);
    void SetVehicleHUD(const std::string& vehiclePicture, const std::string& vehicleName);
    // The active weapon in the picture: its sprite (empty keeps the picture's own colour) and
    // its name in the picture's first child text.
    void ShowWeapon(const std::string& name, const std::string& sprite);
    void SetCanvasesVisible(bool visibility);
    // Detaches the node to the scene root, keeping its world pose.
    void UnparentTransforms(engine::ObjectRef Target);

    // The full-screen damage flash: a white image whose alpha the actor drives each frame.
    void setDamageFlash(float alpha);
    // The stamina bar's horizontal scale; a bar shrunk to 0.2 or less regrows only as the ratio
    // rises above its scale, so it never flickers at the bottom.
    void setStaminaBar(float ratio);
    bool usesXP() const { return useXP; }

    void lateUpdate() override; // the compass step
    // The canvases were moved to the scene root; they go with the HUD.
    void onDestroy() override;

private:
    static void setHorizontalScale(engine::SceneObject* bar, float x);

    // The steps of InitializeHUD, in order.
    void resetXP();        // only with the experience bar and both of its texts
    void attachFollower(); // the world-space part of the HUD follows the model
    void layoutHUD();      // the flash, then a player's panels for a shared or a split screen
    void hideQuickReloadPanel();
    void showGrenadeCount() const;

    bool isPlayerHUD() const; // a player's controller and a player number
    // The parent of the bullets bar.
    engine::SceneObject* weaponPanel() const;
    void layoutSharedScreen() const;
    void layoutSplitScreen(engine::SceneObject* panel) const;
    void muteCameraListener() const;
    void applyPlayerColor() const;
    void showPicture(const std::string& sprite, const std::string& name) const;

    bool splitScreen = false;
    int totalPlayers = 1;
    engine::Vec2 splitOff{200.0f, 112.0f};  // canvas units between split-screen parts
    engine::Vec2 splitMargins{10.0f, 0.0f}; // canvas units taken off the weapon panel's position
    float splitScaleFactor = 0.9f;          // of the weapon panel on a split screen
    bool useXP = false;
    std::string lvlText = "Lvl";
};

} // namespace kx
