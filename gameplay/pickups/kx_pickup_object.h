#pragma once

// Base of the objects lying in a level that a player takes: ammunition, grenades, a health pack,
// a key or a weapon. It tags itself "Pickup", lights its selection marker and shows its name
// while a player stands in its trigger, and remembers that player's actor object. The taker's
// inventory decides when to take it ("PickupObjectNow"); the pickup then hands its kind's
// effect to that inventory, sends "TargetPickedUp" and "CollectablePickup" upwards and is
// destroyed. Used on its own it is a plain collectable with no effect.
//
// A pickup is taken once: a second "PickupObjectNow" before the end-of-frame destruction is
// ignored. A take with nobody recorded in the trigger is refused and leaves the pickup in place.
// The taker (the actor object of a character, or the older single-object character itself) is
// recorded from the first contact step (enter as well as stay), so a take that
// arrives in the same step as the contact reaches a recorded taker whatever the contact order.

#include "engine/render/renderer.h"
#include "engine/scene/component.h"
#include "engine/ui/world_text.h"
#include "gameplay/game/kx_player_settings.h"
#include "gameplay/pickups/kx_pickup_taker.h"

#include <string>
#include <string_view>
#include <vector>

namespace kx {

class KxPickupObject : public engine::Reflect<KxPickupObject, engine::Component> {
public:
    static constexpr const char* kTypeName = "KxPickupObject";
    static void describe(engine::TypeBuilder<KxPickupObject>& t);

    static constexpr std::string_view kMarkerColor = "_TintColor"; // the marker material's colour
    static constexpr float kTextLineSpacing = 1.0f;

    engine::ObjectRef Player;                   // actor object of the player in the trigger
    engine::Ref<engine::Renderer> MeshSelector; // the selection marker
    bool ShowSelectorAlways = false;            // the marker shows with nobody near (from ColorSetup)
    engine::AssetRef<KxPlayerSettings> ColorSetup;
    bool activeColor = false;               // a player is near: the marker has its active colour
    bool showText = false;                  // the name shows while a player is near (from ColorSetup)
    engine::Ref<engine::WorldText> UseText; // the name label, the first text among the descendants
    std::string itemName = "item";
    std::vector<std::string> weaponNames; // weapon-list names by weapon type

    virtual void SetName();
    // Called by the director at level start and by an item spawner on each pickup it places,
    // after they set ColorSetup and weaponNames.
    virtual void Initialize();
    virtual void ChangeColor();
    virtual void PickupObjectNow(int ActiveWeapon);

    bool taken() const { return taken_; }

    void onStart() override;
    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerStay(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;

protected:
    // The kind's effect on the taker's inventory; ActiveWeapon is the taker's active slot.
    virtual void applyEffect(KxPickupTaker& inventory, int ActiveWeapon);

private:
    void setUpSelector();
    void setUpText(engine::WorldText& text);
    void setTextVisible(bool visible);
    void notePlayer(engine::Collider& other);
    engine::WorldText* findText() const;
    KxPickupTaker* takerInventory() const;

    bool taken_ = false; // taken; the object goes at the end of the frame
};

} // namespace kx
