/*
 * Opens and closes a sliding door and shows its lock state. Trigger contacts only record in Action
 * that an allowed character is present; update() combines that with IsActive every frame and moves
 * the leaves, so locking an occupied door closes it without any trigger event. The lock and key
 * messages change IsActive or the inactive colours and then repaint through SetPanelColors(),
 * which derives both Actual colours from them.
 */
#include "gameplay/world/kx_door_manager.h"

#include "engine/nav/nav_obstacle.h"
#include "engine/physics/collider.h"
#include "engine/scene/world.h"
#include "gameplay/actors/kx_constants.h"

namespace kx {

using namespace engine;

namespace {

constexpr const char* kEmissionColor = "_EmissionColor";
constexpr float kKeyColorScale = 0.8f;
// KxUsableDevice::Key values.
constexpr int kBlueKey = 1;
constexpr int kYellowKey = 2;
constexpr int kRedKey = 3;
constexpr Color kKeyYellow{1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f};

} // namespace

void KxDoorManager::describe(TypeBuilder<KxDoorManager>& t) {
    using D = KxDoorManager;
    t.field("IsActive", &D::IsActive);
    t.field("TargetGameObjects", &D::TargetGameObjects);
    t.field("DoorX", &D::DoorX);
    t.field("DoorSpeed", &D::DoorSpeed, atLeast(0));
    t.field("AffectCharacters", &D::AffectCharacters);
    t.field("AffectBullets", &D::AffectBullets);
    t.field("AffectEnemys", &D::AffectEnemys);
    t.field("AffectFriendlyAI", &D::AffectFriendlyAI);
    t.field("Action", &D::Action);
    t.field("DoorSlideSFX", &D::DoorSlideSFX);
    t.field("Audio", &D::Audio);
    t.field("DoorPanels", &D::DoorPanels);
    t.field("materialSlot", &D::materialSlot, atLeast(0));
    t.field("PanelLights", &D::PanelLights);
    t.field("ActiveColor", &D::ActiveColor);
    t.field("InactiveColor", &D::InactiveColor);
    t.field("ActualColor", &D::ActualColor);
    t.field("LightActualColor", &D::LightActualColor);
    t.field("LightActiveColor", &D::LightActiveColor);
    t.field("LightInactiveColor", &D::LightInactiveColor);
    t.field("LightLockedColor", &D::LightLockedColor);

    t.message(msg::SetActive, &D::SetActive);
    t.message(msg::SetKeyColors, &D::SetKeyColors);
    t.message(msg::ResetActiveColor, &D::ResetActiveColor);
}

void KxDoorManager::onStart() {
    SetPanelColors();
    SetNavigationCarve();
    // Audio is replaced only when the object has a source of its own; otherwise a source assigned
    // through the field stays in use.
    if (auto* source = getComponent<AudioSource>()) Audio = source;
}

// ---- lock and colours ----------------------------------------------------------------------

void KxDoorManager::SetActive() {
    // This is a toggle, so a second message locks the door again. Carving and colours both derive
    // from IsActive and must be refreshed after the flip.
    IsActive = !IsActive;
    SetNavigationCarve();
    SetPanelColors();
}

void KxDoorManager::SetPanelColors() {
    ActualColor = IsActive ? ActiveColor : InactiveColor;
    LightActualColor = IsActive ? LightActiveColor : LightInactiveColor;
    if (DoorPanels.empty()) return;
    // The slot decides only about the panels; the lights below are coloured whatever its value.
    if (materialSlot == 0) {
        for (const Ref<Renderer>& panel : DoorPanels) {
            if (Renderer* renderer = panel.get()) renderer->material().setColor(kEmissionColor, ActualColor);
        }
    }
    for (const Ref<Light>& light : PanelLights) {
        if (Light* lamp = light.get()) lamp->color = LightActualColor;
    }
}

void KxDoorManager::SetNavigationCarve() {
    for (const ObjectRef& leaf : TargetGameObjects) {
        const SceneObject* object = leaf.get();
        // An unlocked door does not carve even while its leaves are shut, so paths may lead
        // through it and the character opens it on contact.
        if (NavObstacle* obstacle = object ? object->getComponent<NavObstacle>() : nullptr)
            obstacle->carve = !IsActive;
    }
}

// The colours it replaces are kept, so that a spent key brings the door's own colours back.
void KxDoorManager::SetKeyColors(int KeyType) {
    // Only the first key colour saves the door's own pair. Saving again on a second message before
    // a reset would store the first key's colour as the door's own.
    if (!keyColoured_) {
        ownInactiveColor_ = InactiveColor;
        ownLightInactiveColor_ = LightInactiveColor;
        keyColoured_ = true;
    }
    switch (KeyType) {
    case kRedKey:
        InactiveColor = Color::red * kKeyColorScale;
        break;
    case kYellowKey:
        InactiveColor = kKeyYellow * kKeyColorScale;
        break;
    case kBlueKey:
        InactiveColor = Color::blue * kKeyColorScale;
        break;
    // Any other value leaves InactiveColor as it is, but the lights still change to
    // LightLockedColor.
    default:
        break;
    }
    LightInactiveColor = LightLockedColor;
    SetPanelColors();
}

void KxDoorManager::ResetActiveColor() {
    if (keyColoured_) {
        InactiveColor = ownInactiveColor_;
        LightInactiveColor = ownLightInactiveColor_;
        keyColoured_ = false;
    }
    SetPanelColors();
}

// ---- opening -------------------------------------------------------------------------------

bool KxDoorManager::counts(const SceneObject& touching) const {
    return (AffectCharacters && touching.compareTag(tag::Player)) ||
           (AffectEnemys && touching.compareTag(tag::Enemy)) ||
           (AffectFriendlyAI && touching.compareTag(tag::AIPlayer));
}

void KxDoorManager::setAction(bool opening) {
    // Stay contacts repeat while a character is inside; returning early here keeps the slide sound
    // to one play per change of Action.
    if (Action == opening) return;
    if (AudioSource* source = Audio.get(); source && !DoorSlideSFX.empty()) source->playOneShot(DoorSlideSFX);
    Action = opening;
}

void KxDoorManager::onTriggerStay(Collider& other) {
    if (IsActive && counts(other.object())) setAction(true);
}

// The lock is not consulted: one character leaving closes the door until the next contact step
// of one still inside opens it again.
void KxDoorManager::onTriggerExit(Collider& other) {
    if (counts(other.object())) setAction(false);
}

// Lerp toward the goal, so the leaves slow as they near it.
void KxDoorManager::update() {
    // Locking leaves Action untouched, so if it is still true when the door is unlocked, the
    // leaves open again at once and without the sound.
    const bool opening = IsActive && Action;
    const float t = time().deltaTime * DoorSpeed;
    for (const ObjectRef& leaf : TargetGameObjects) {
        SceneObject* object = leaf.get();
        if (!object) continue;
        Node& slider = object->node();
        const Vec3 at = slider.localPosition();
        // A leaf resting at exactly 0 is not written again while the door is closed.
        if (!opening && at.x == 0.0f) continue;
        // With DoorSpeed 2 and a frame of 0.02 s, t is 0.04: a leaf at 0 heading for DoorX 1 moves
        // to 0.04, then to 0.0784. Its y and z are kept.
        slider.setLocalPosition(lerp(at, Vec3(opening ? DoorX : 0.0f, at.y, at.z), t));
    }
}

} // namespace kx
