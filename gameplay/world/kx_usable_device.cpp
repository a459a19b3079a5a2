/*
 * Runs one use at a time from key check to release. The caller sets User and calls Use(), which
 * spends a key if needed; update() then fills the timer and the bar, completeUse() applies the
 * trap and hack effects, and ResetUse() sends the message before release() clears the state.
 * runningUser_ remembers who started, because a second caller overwrites User before Use() can
 * refuse it. The trigger contacts handle the highlight, the label and a borrowed target.
 */
#include "gameplay/world/kx_usable_device.h"

#include "engine/physics/box_collider.h"
#include "engine/scene/world.h"
#include "gameplay/actors/kx_actor_utils.h"
#include "gameplay/actors/kx_constants.h"
#include "gameplay/characters/kx_character.h"
#include "gameplay/characters/kx_character_inventory.h"
#include "gameplay/turrets/kx_turret.h"
#include "gameplay/world/kx_traps.h"
#include "gameplay/world/world_bar.h"

namespace kx {

using namespace engine;

namespace {

constexpr float kHackDelay = 0.2f; // seconds from a completed use to the hacked turrets turning
constexpr float kBarHeight = 0.6f;

struct KeyLabel {
    const char* text;
    Color color;
};
// Indexed by KxUsableDevice::Key.
constexpr KeyLabel kNeedKey[] = {
    {"", Color::white},
    {"Need Blue Key", Color::blue},
    {"Need Yellow Key", Color::yellow},
    {"Need Red Key", Color::red},
};
constexpr const char* kUseLabel = "Use";

// The inventory's count of keys of the device's colour.
int* keysOf(KxCharacterInventory& inventory, KxUsableDevice::Key key) {
    switch (key) {
    case KxUsableDevice::Key::Blue:
        return &inventory.BlueKeys;
    case KxUsableDevice::Key::Yellow:
        return &inventory.YellowKeys;
    case KxUsableDevice::Key::Red:
        return &inventory.RedKeys;
    case KxUsableDevice::Key::None:
        break;
    }
    return nullptr;
}

} // namespace

void KxUsableDevice::describe(TypeBuilder<KxUsableDevice>& t) {
    using D = KxUsableDevice;
    t.field("IsEnabled", &D::IsEnabled);
    t.field("AffectedTarget", &D::AffectedTarget);
    t.field("MessageToSend", &D::MessageToSend);
    t.field("UseDelay", &D::UseDelay, atLeast(0));
    t.field("InUse", &D::InUse);
    t.field("InUseTimer", &D::InUseTimer);
    t.field("User", &D::User);
    // The names follow the enum's order; the number also indexes kNeedKey and goes out with
    // SetKeyColors, so Red is 3 in all three.
    t.enumField("KeyType", &D::KeyType, {"None", "Blue", "Yellow", "Red"});
    t.field("MeshSelector", &D::MeshSelector);
    t.field("UseBar", &D::UseBar);
    t.field("UseBaseColor", &D::UseBaseColor);
    t.field("UseBarParent", &D::UseBarParent);
    t.field("UseText", &D::UseText);
    t.field("KillSoldier", &D::KillSoldier);
    t.field("ExplodeTrap", &D::ExplodeTrap);
    t.field("timer", &D::timer);
    t.field("HackTurret", &D::HackTurret);
    t.field("turrets", &D::turrets);
    t.field("StartHack", &D::StartHack);
}

// ---- set-up --------------------------------------------------------------------------------

void KxUsableDevice::onStart() {
    if (SceneObject* selector = MeshSelector.get()) {
        selector->setActive(false);
        UseText = selector->getComponentInChildren<WorldText>(true);
        if (SceneObject* bar = UseBar.get()) {
            bar::setColor(*bar, UseBaseColor);
            UseBarParent = bar::shownPart(*bar, object()).ref();
            setBarParentActive(false);
        }
    }
    // Needs AffectedTarget to be set already; one filled in later by a trigger contact gets no key
    // colour.
    if (KeyType != Key::None) {
        if (SceneObject* target = AffectedTarget.get())
            world().send(*target, msg::SetKeyColors, static_cast<int>(KeyType), false, this);
    }
}

// ---- highlight -----------------------------------------------------------------------------

void KxUsableDevice::onTriggerStay(Collider& other) {
    SceneObject& touching = other.object();
    SceneObject* selector = MeshSelector.get();
    if (!touching.compareTag(tag::Player) || !selector || !IsEnabled) return;
    selector->setActive(true);
    // Without a target of its own the device borrows the player, who then receives MessageToSend;
    // onTriggerExit drops it again.
    if (!AffectedTarget) AffectedTarget = touching.ref();
    showLabel(touching);
}

// The label names the device's own key colour while the player holds neither that key nor a
// full key.
void KxUsableDevice::showLabel(const SceneObject& player) {
    WorldText* label = UseText.get();
    if (!label || KeyType == Key::None) return;
    const KxCharacter* character = KxActorUtils::characterOf(player);
    KxCharacterInventory* inventory = character ? character->characterInventory.get() : nullptr;
    if (!inventory) return;
    const int* keys = keysOf(*inventory, KeyType);
    // A blue device with BlueKeys 0 and FullKeys 1 gives true and shows "Use"; with both at 0 it
    // shows "Need Blue Key".
    const bool hasKey = (keys && *keys > 0) || inventory->FullKeys > 0;
    const KeyLabel& need = kNeedKey[static_cast<int>(KeyType)];
    label->text = hasKey ? kUseLabel : need.text;
    label->color = hasKey ? Color::white : need.color;
    label->lineSpacing = 1.0f;
}

void KxUsableDevice::onTriggerExit(Collider& other) {
    SceneObject& leaving = other.object();
    SceneObject* selector = MeshSelector.get();
    if (!leaving.compareTag(tag::Player) || !selector) return;
    selector->setActive(false);
    if (AffectedTarget == leaving.ref()) AffectedTarget.reset();
}

// ---- use -----------------------------------------------------------------------------------

void KxUsableDevice::Use() {
    if (InUse) {
        // A newcomer is refused; the running use keeps its user and its timer.
        if (User != runningUser_) {
            // Sent before User is put back, while it still names the newcomer. A repeated call by
            // the running user has no effect.
            if (SceneObject* newcomer = User.get()) world().send(*newcomer, msg::StopUse, {}, false, this);
            User = runningUser_;
        }
        return;
    }
    // IsEnabled is tested first, so a disabled device spends no key. A refusal still goes through
    // CancelUse() so that the caller gets its StopUse.
    if (!IsEnabled || !takeKey()) {
        CancelUse();
        return;
    }
    InUse = true;
    runningUser_ = User;
    // takeKey() leaves KeyType at None whenever it succeeds, so this message goes out at the start
    // of keyed and keyless uses alike.
    if (KeyType == Key::None) {
        if (SceneObject* target = AffectedTarget.get())
            world().send(*target, msg::ResetActiveColor, {}, false, this);
    }
    setBarParentActive(true);
    InUseTimer = 0.0f;
}

// A key of the device's colour first, else a full key; the device needs none afterwards.
bool KxUsableDevice::takeKey() {
    if (KeyType == Key::None) return true;
    const SceneObject* user = User.get();
    KxCharacterInventory* inventory = user ? user->getComponent<KxCharacterInventory>() : nullptr;
    if (!inventory) return false;
    int* keys = keysOf(*inventory, KeyType);
    if (keys && *keys > 0) {
        --*keys;
    } else if (inventory->FullKeys > 0) {
        --inventory->FullKeys;
    } else {
        return false;
    }
    // If the use is later abandoned through CancelUse(), the key stays spent and the next use is
    // free.
    KeyType = Key::None;
    return true;
}

void KxUsableDevice::update() {
    if (IsEnabled && InUse) {
        // With UseDelay 0 this test fails at once, which completes the use and keeps the division
        // below from dividing by zero. With 2.0, a timer of 0.5 scales the bar to 0.25; the last
        // step may pass 1 a little before the use completes on the following update.
        if (InUseTimer < UseDelay) {
            InUseTimer += time().deltaTime;
            if (SceneObject* bar = UseBar.get())
                bar->node().setLocalScale(Vec3(InUseTimer / UseDelay, kBarHeight, 1.0f));
        } else {
            completeUse();
        }
    }
    if (StartHack) hackTurrets();
}

// The effects need a live, active target; the use completes either way.
void KxUsableDevice::completeUse() {
    SceneObject* target = AffectedTarget.get();
    if (target && target->activeInHierarchy()) {
        applyTrapEffects(*target);
        if (HackTurret) StartHack = true;
    }
    // Runs for an inactive target too, which misses the effects above but still gets
    // MessageToSend.
    ResetUse();
}

void KxUsableDevice::applyTrapEffects(SceneObject& target) {
    KxTraps* trap = target.getComponent<KxTraps>();
    if (!trap) return;
    // Each flag is cleared as it is used, so its effect happens once. With both set the collider
    // goes off here and on again below.
    if (ExplodeTrap) {
        ExplodeTrap = false;
        trap->PlayVFX(&trap->object());
        if (auto* box = trap->getComponent<BoxCollider>()) box->setEnabled(false);
        trap->affectEnemys = true;
    }
    if (KillSoldier) {
        // Played before the collider is switched on, because a trap with DestroyMission switches
        // it off inside PlayVFX().
        trap->PlayVFX(&trap->object());
        trap->affectEnemys = true;
        if (auto* box = trap->getComponent<BoxCollider>()) box->setEnabled(true);
        KillSoldier = false;
    }
}

void KxUsableDevice::hackTurrets() {
    timer += time().deltaTime;
    // The timer is not reset, so the first hack waits just over 0.2 s and a later one turns the
    // turrets on its first call.
    if (timer <= kHackDelay) return;
    StartHack = false;
    for (const Ref<KxTurret>& ref : turrets) {
        if (KxTurret* turret = ref.get()) {
            turret->attackEnemies = true;
            turret->attackPlayers = false;
        }
    }
}

void KxUsableDevice::ResetUse() {
    SceneObject* target = AffectedTarget.get();
    if (target) world().send(*target, MessageToSend, {}, false, this);
    release();
    if (SceneObject* bar = UseBar.get()) bar->node().setLocalScale(Vec3(0.0f, 1.0f, 1.0f));
}

void KxUsableDevice::CancelUse() {
    release();
}

void KxUsableDevice::release() {
    setBarParentActive(false);
    // Cleared before the message below, while User is kept until it has been sent, as it is the
    // receiver.
    InUse = false;
    InUseTimer = 0.0f;
    if (SceneObject* user = User.get()) world().send(*user, msg::StopUse, {}, false, this);
    User.reset();
    runningUser_.reset();
}

void KxUsableDevice::setBarParentActive(bool active) {
    if (SceneObject* parent = UseBarParent.get()) parent->setActive(active);
}

} // namespace kx
