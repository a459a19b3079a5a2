#pragma once

// A switch, console or terminal that a player uses with the use button. The player's controller
// sets User and calls Use(); the use takes UseDelay seconds (a bar fills) and may first need a
// coloured key from the user's inventory, spent once. When it completes the device sends
// MessageToSend to AffectedTarget (a door's "SetActive" unlocks it), and it can set off the
// target's trap, make the trap turn on the enemies in it, or hack turrets so that they attack
// enemies only. The user is released with "StopUse" when its use completes or is refused.
//
// One use at a time: a second caller while a use runs is refused (it gets "StopUse" and the
// running user keeps the device). A use whose target is missing or gone still completes, only
// without the message, so its user is never left frozen.

#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/ui/world_text.h"

#include <string>
#include <vector>

namespace kx {

class KxTurret;

class KxUsableDevice : public engine::Reflect<KxUsableDevice, engine::Component> {
public:
    static constexpr const char* kTypeName = "KxUsableDevice";
    static void describe(engine::TypeBuilder<KxUsableDevice>& t);

    enum class Key { None = 0, Blue = 1, Yellow = 2, Red = 3 };

    // ---- fields, in declaration order ---------------------------------------------------
    bool IsEnabled = true;
    engine::ObjectRef AffectedTarget;     // receives MessageToSend
    std::string MessageToSend = "Action"; // sent when a use completes (no argument)
    float UseDelay = 1.0f;                // seconds a use takes [Limit: >= 0]
    bool InUse = false;
    float InUseTimer = 0.0f;
    engine::ObjectRef User;         // the actor object of the player using it
    Key KeyType = Key::None;        // becomes None once a key was spent
    engine::ObjectRef MeshSelector; // highlight and label, shown while a player is near
    engine::ObjectRef UseBar;       // the progress bar; its x scale is the progress
    engine::Color UseBaseColor = engine::Color::white;
    engine::ObjectRef UseBarParent;         // shown during a use
    engine::Ref<engine::WorldText> UseText; // the label under MeshSelector
    bool KillSoldier = false;               // on completion the target trap turns on enemies
    bool ExplodeTrap = false;               // on completion the target trap goes off
    float timer = 0.0f;                     // seconds since a hack started; never reset
    bool HackTurret = false;                // on completion the turrets attack enemies only
    std::vector<engine::Ref<KxTurret>> turrets;
    bool StartHack = false; // a hack is pending

    // ---- operations ---------------------------------------------------------------------
    // Starts a use for User (set by the caller just before), spending a key if one is needed.
    void Use();
    // Completes the use: message to the target, "StopUse" to the user.
    void ResetUse();
    // Refuses or abandons the use: "StopUse" to the user, no message.
    void CancelUse();

    void onStart() override;
    void update() override;
    void onTriggerStay(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;

private:
    bool takeKey();
    void completeUse();
    void applyTrapEffects(engine::SceneObject& target);
    void hackTurrets();
    void showLabel(const engine::SceneObject& player);
    void setBarParentActive(bool active);
    void release(); // clears the running use and frees its user with "StopUse"

    engine::ObjectRef runningUser_; // whose use is under way
};

} // namespace kx
