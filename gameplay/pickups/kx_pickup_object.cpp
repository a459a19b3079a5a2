/*
 * Carries a pickup from set-up through highlight to the take. Initialize names it and applies the
 * settings to marker and label. Trigger contacts then record the touching player in Player and
 * switch activeColor, which ChangeColor turns into a marker colour and label visibility.
 * PickupObjectNow finds the inventory through the recorded Player, so the take depends on the
 * contacts that came before it.
 */
#include "gameplay/pickups/kx_pickup_object.h"

#include "engine/physics/collider.h"
#include "engine/scene/world.h"
#include "gameplay/actors/kx_actor_utils.h"
#include "gameplay/actors/kx_constants.h"
#include "gameplay/characters/kx_character.h"

namespace kx {

using namespace engine;

void KxPickupObject::describe(TypeBuilder<KxPickupObject>& t) {
    using P = KxPickupObject;
    t.field("Player", &P::Player);
    t.field("MeshSelector", &P::MeshSelector);
    t.field("ShowSelectorAlways", &P::ShowSelectorAlways);
    t.field("ColorSetup", &P::ColorSetup);
    t.field("activeColor", &P::activeColor);
    t.field("showText", &P::showText);
    t.field("UseText", &P::UseText);
    t.field("itemName", &P::itemName);
    t.field("weaponNames", &P::weaponNames);
    t.message(msg::PickupObjectNow, &P::PickupObjectNow);
}

// ---- set-up ----------------------------------------------------------------------------------

void KxPickupObject::onStart() {
    object().setTag(tag::Pickup);
    setUpSelector();
    UseText = findText();
}

void KxPickupObject::Initialize() {
    // The name has to be set first, because setUpText copies itemName into the label.
    SetName();
    // onStart makes the same call; with unchanged settings a repeat gives the same marker state.
    setUpSelector();
    WorldText* text = findText();
    if (ColorSetup && text) setUpText(*text);
}

void KxPickupObject::SetName() {}

// The marker takes the settings' visibility and colour, and shows only when always shown.
void KxPickupObject::setUpSelector() {
    Renderer* marker = MeshSelector.get();
    if (!marker) return;
    if (const KxPlayerSettings* settings = ColorSetup.get()) {
        ShowSelectorAlways = settings->AlwaysShowPickups;
        ChangeColor();
    }
    marker->setEnabled(ShowSelectorAlways);
}

// The label shows the name in the settings' colour, hidden until a player comes near.
void KxPickupObject::setUpText(WorldText& text) {
    UseText = &text;
    showText = ColorSetup->showPickupText;
    text.text = itemName;
    text.color = ColorSetup->PickupTextColor;
    text.lineSpacing = kTextLineSpacing;
    text.setEnabled(false);
}

WorldText* KxPickupObject::findText() const {
    return object().getComponentInChildren<WorldText>(true);
}

// ---- highlight -------------------------------------------------------------------------------

void KxPickupObject::ChangeColor() {
    const KxPlayerSettings* settings = ColorSetup.get();
    // Without settings the label is left alone too, since setTextVisible comes after this return.
    if (!settings) return;
    if (Renderer* marker = MeshSelector.get())
        marker->material().setColor(kMarkerColor, activeColor ? settings->ActivePickupColor
                                                              : settings->InactivePickupColor);
    setTextVisible(activeColor);
}

void KxPickupObject::setTextVisible(bool visible) {
    WorldText* text = UseText.get();
    if (showText && text) text->setEnabled(visible);
}

void KxPickupObject::onTriggerEnter(Collider& other) {
    notePlayer(other);
}

void KxPickupObject::onTriggerStay(Collider& other) {
    notePlayer(other);
}

// With two players inside, the one processed last in a step is the taker.
void KxPickupObject::notePlayer(Collider& other) {
    const SceneObject& touching = other.object();
    if (!touching.compareTag(tag::Player)) return;
    Renderer* marker = MeshSelector.get();
    // activeColor limits this to the first contact of a visit; later stay steps only refresh
    // Player. A pickup without a marker still records its taker below.
    if (marker && !activeColor) {
        marker->setEnabled(true);
        activeColor = true;
        ChangeColor();
    }
    // A character's own object is preferred; failing that, the touching object counts if it
    // carries an inventory itself. If neither holds, Player keeps its earlier value.
    if (const KxCharacter* character = KxActorUtils::characterOf(touching)) {
        Player = character->objectRef();
    } else if (touching.getComponent<KxPickupTaker>()) {
        Player = touching.ref();
    }
}

// Either player leaving clears the taker until the next contact step records one again.
void KxPickupObject::onTriggerExit(Collider& other) {
    if (!other.object().compareTag(tag::Player)) return;
    if (Renderer* marker = MeshSelector.get()) {
        marker->setEnabled(false);
        // Cleared before ChangeColor, which reads it to choose the inactive colour and hide the
        // label.
        activeColor = false;
        ChangeColor();
    }
    Player.reset();
}

// ---- take ------------------------------------------------------------------------------------

void KxPickupObject::PickupObjectNow(int ActiveWeapon) {
    if (taken_) return;
    KxPickupTaker* inventory = takerInventory();
    // Leaving before taken_ is set means a refused take can be tried again later.
    if (!inventory) return;
    // Set before the effect and the messages, so that a PickupObjectNow sent from inside any of
    // them returns at the first check.
    taken_ = true;
    applyEffect(*inventory, ActiveWeapon);
    sendMessageUpwards(msg::TargetPickedUp);
    sendMessageUpwards(msg::CollectablePickup);
    world().destroy(object());
}

void KxPickupObject::applyEffect(KxPickupTaker&, int) {}

// Null when no player is recorded or the recorded object has no inventory; PickupObjectNow refuses
// both.
KxPickupTaker* KxPickupObject::takerInventory() const {
    const SceneObject* taker = Player.get();
    return taker ? taker->getComponent<KxPickupTaker>() : nullptr;
}

} // namespace kx
