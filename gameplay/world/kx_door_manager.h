#pragma once

// A sliding door. While it is active (unlocked) and a character of an allowed kind stands in its
// trigger, its leaves slide along their local x axis to DoorX; otherwise they slide back to 0.
// Its panels (material "_EmissionColor") and lights show whether it is unlocked, a locked door
// shows the colour of the key its device needs, and while locked its leaves' navigation
// obstacles carve the mesh so that AI paths go round it. A usable device unlocks it by sending
// the name of SetActive.

#include "engine/audio/audio_source.h"
#include "engine/core/math.h"
#include "engine/render/light.h"
#include "engine/render/renderer.h"
#include "engine/scene/component.h"

#include <string>
#include <vector>

namespace kx {

class KxDoorManager : public engine::Reflect<KxDoorManager, engine::Component> {
public:
    static constexpr const char* kTypeName = "KxDoorManager";
    static void describe(engine::TypeBuilder<KxDoorManager>& t);

    // ---- fields, in declaration order ---------------------------------------------------
    bool IsActive = true;                             // unlocked: opens for allowed characters
    std::vector<engine::ObjectRef> TargetGameObjects; // the leaves
    float DoorX = 1.0f;                               // local x of an open leaf, metres
    float DoorSpeed = 2.0f;                           // slide speed factor
    bool AffectCharacters = true;                     // "Player" opens it
    bool AffectBullets = false;                       // content data; nothing reads it
    bool AffectEnemys = true;                         // "Enemy" opens it
    bool AffectFriendlyAI = true;                     // "AIPlayer" opens it
    bool Action = false;                              // an allowed character is inside
    std::string DoorSlideSFX;                         // played as the leaves start to move
    engine::Ref<engine::AudioSource> Audio;           // the door's own source, found at set-up
    std::vector<engine::Ref<engine::Renderer>> DoorPanels;
    int materialSlot = 0; // renderers carry one material: only slot 0 is coloured [Limit: >= 0]
    std::vector<engine::Ref<engine::Light>> PanelLights;
    engine::Color ActiveColor = engine::Color::green;
    engine::Color InactiveColor = engine::Color::green * 0.25f; // replaced by a key colour
    engine::Color ActualColor = engine::Color::green;
    engine::Color LightActualColor = engine::Color::green;
    engine::Color LightActiveColor{0.0f, 0.0f, 0.0f, 0.0f};
    engine::Color LightInactiveColor{0.0f, 0.0f, 0.0f, 0.0f};
    engine::Color LightLockedColor{0.0f, 0.0f, 0.0f, 0.0f};

    // ---- operations ---------------------------------------------------------------------
    void SetActive(); // toggles the lock (the usual message of the door's device)
    // Message "SetKeyColors" with a KxUsableDevice::Key value: a locked door shows the key.
    void SetKeyColors(int KeyType);
    // Message "ResetActiveColor": the key was spent, the door shows its own colours again.
    void ResetActiveColor();
    void SetPanelColors();
    void SetNavigationCarve();

    void onStart() override;
    void update() override; // the leaves slide
    void onTriggerStay(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;

private:
    bool counts(const engine::SceneObject& touching) const;
    void setAction(bool opening);

    // The inactive colours from before a key colour replaced them.
    engine::Color ownInactiveColor_;
    engine::Color ownLightInactiveColor_;
    bool keyColoured_ = false;
};

} // namespace kx
