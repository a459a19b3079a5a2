/*
 * Turns trigger contacts into timed damage. Enter and stay contacts put the touching object on one
 * of three lists by its tag and set damageOn; update() runs the timer while that flag is set, and
 * each tick walks the lists, messages the victims and plays the one shared effect. Leaving or
 * switching the trap off undoes this, with normal speed sent before a list shrinks, because
 * ApplySpeed reaches listed objects only.
 */
#include "gameplay/world/kx_traps.h"

#include "engine/physics/box_collider.h"
#include "engine/scene/world.h"
#include "gameplay/actors/kx_constants.h"
#include "gameplay/weapons/hit_targets.h"

#include <algorithm>

namespace kx {

using namespace engine;

namespace {

constexpr float kFirstTickDelay = 0.1f; // seconds from the first contact to the first tick

// Stay contacts repeat, so this check keeps one entry per victim and thus one hit per tick.
void addOnce(std::vector<ObjectRef>& list, const SceneObject& object) {
    if (std::find(list.begin(), list.end(), object.ref()) == list.end()) list.push_back(object.ref());
}

void remove(std::vector<ObjectRef>& list, const SceneObject& object) {
    std::erase(list, object.ref());
}

} // namespace

void KxTraps::describe(TypeBuilder<KxTraps>& t) {
    using T = KxTraps;
    t.enumField("TrapType", &T::TrapType, {"AreaDamage", "Explosive"});
    t.field("isActive", &T::isActive);
    t.field("affectPlayers", &T::affectPlayers);
    t.field("affectEnemys", &T::affectEnemys);
    t.field("affectVehicles", &T::affectVehicles);
    t.field("damageTimer", &T::damageTimer);
    t.field("playerGO", &T::playerGO);
    t.field("enemiesGO", &T::enemiesGO);
    t.field("vehiclesGO", &T::vehiclesGO);
    t.field("damageOn", &T::damageOn);
    t.field("movSpeedFactor", &T::movSpeedFactor, atLeast(0));
    t.field("damage", &T::damage);
    // The floor stays above zero, since with 0 the test in update() would hold on every frame with
    // damageOn set.
    t.field("damageByNSeconds", &T::damageByNSeconds, atLeast(0.01));
    t.field("useTargetTransform", &T::useTargetTransform);
    t.field("vfxTransform", &T::vfxTransform);
    t.field("vfxPosOffset", &T::vfxPosOffset);
    t.field("vfxPrefab", &T::vfxPrefab);
    t.field("vfxInstance", &T::vfxInstance);
    t.field("DestroyMission", &T::DestroyMission);
    t.field("timer", &T::timer);
}

void KxTraps::onStart() {
    playerGO.clear();
    enemiesGO.clear();
    vehiclesGO.clear();
    // With an interval of 1.0 the timer starts at 0.9, so 0.1 s of contact brings the first tick;
    // an interval of 0.05 starts it at -0.05 and waits the same 0.1 s.
    damageTimer = damageByNSeconds - kFirstTickDelay;
    if (!vfxPrefab) return;
    InstantiateOptions options;
    options.position = node().position();
    options.rotation = kIdentity;
    if (SceneObject* instance = world().instantiate(vfxPrefab, options)) {
        instance->setActive(false);
        vfxInstance = instance->ref();
    }
}

// ---- contacts ------------------------------------------------------------------------------

std::vector<ObjectRef>* KxTraps::characterListFor(const SceneObject& object) {
    if (affectPlayers && object.compareTag(tag::Player)) return &playerGO;
    if (affectEnemys && object.compareTag(tag::Enemy)) return &enemiesGO;
    return nullptr;
}

void KxTraps::onTriggerEnter(Collider& other) {
    noteInside(other);
}

void KxTraps::onTriggerStay(Collider& other) {
    noteInside(other);
}

void KxTraps::noteInside(Collider& other) {
    if (!isActive) return;
    SceneObject& touching = other.object();
    if (std::vector<ObjectRef>* list = characterListFor(touching)) {
        damageOn = true;
        // Listed first, because ApplySpeed sends to the lists and not to the object it is given.
        addOnce(*list, touching);
        ApplySpeed(&touching, movSpeedFactor);
    } else if (affectVehicles && touching.compareTag(tag::Vehicles)) {
        damageOn = true;
        addOnce(vehiclesGO, touching);
    }
}

// One leaving stops the ticks; whoever is still inside starts them again at its next step.
void KxTraps::onTriggerExit(Collider& other) {
    if (!isActive) return;
    SceneObject& leaving = other.object();
    if (std::vector<ObjectRef>* list = characterListFor(leaving)) {
        damageOn = false;
        // Sent while the leaver is still listed. The others inside get 1.0 as well, until their
        // next stay contact sends movSpeedFactor again.
        ApplySpeed(&leaving, 1.0f);
        remove(*list, leaving);
    } else if (affectVehicles && leaving.compareTag(tag::Vehicles)) {
        damageOn = false;
        remove(vehiclesGO, leaving);
    }
}

// ---- ticks ---------------------------------------------------------------------------------

void KxTraps::update() {
    if (!isActive) {
        releaseEveryone();
        return;
    }
    // The timer holds its value while damageOn is off: a victim leaving at 0.7 of 1.0 leaves 0.3 s
    // to wait for the next one.
    if (!damageOn) return;
    damageTimer += time().deltaTime;
    if (damageTimer >= damageByNSeconds) {
        // Any overshoot is dropped, so a long frame brings one tick, not several.
        damageTimer = 0.0f;
        ApplyDamage();
    }
}

// A trap switched off (the flag, or the component or object disabled) no longer sees its
// victims leave, so it lets go of them itself: nobody stays slowed for good.
void KxTraps::onDisable() {
    releaseEveryone();
}

void KxTraps::releaseEveryone() {
    if (playerGO.empty() && enemiesGO.empty() && vehiclesGO.empty()) return;
    ApplySpeed(nullptr, 1.0f);
    playerGO.clear();
    enemiesGO.clear();
    vehiclesGO.clear();
    damageOn = false;
}

void KxTraps::ApplyDamage() {
    if (!vfxInstance) return;
    // Copies: a victim's death may end its contacts (and so change the lists) inside the loop.
    for (const std::vector<ObjectRef> list : {playerGO, enemiesGO}) {
        for (const ObjectRef& ref : list) {
            if (SceneObject* victim = ref.get()) hurt(*victim, msg::ApplyDamage);
        }
    }
    for (const ObjectRef ref : std::vector<ObjectRef>(vehiclesGO)) {
        if (SceneObject* victim = ref.get()) hurt(*victim, msg::ApplyDamagePassive);
    }
    if (TrapType == Traps::Explosive) damageOn = false;
}

void KxTraps::hurt(SceneObject& victim, const char* message) {
    // The message may destroy the victim, so the effect looks it up again through the ref instead
    // of using the reference.
    const ObjectRef kept = victim.ref();
    world().send(victim, message, damage, false, this);
    if (!vfxPrefab) return;
    if (SceneObject* still = kept.get()) PlayVFX(still);
}

void KxTraps::ApplySpeed(SceneObject*, float speedFactor) {
    // Tests the trap's own factor, not the argument: a trap set to 1 slows nobody, so the return
    // to 1.0 is not sent either.
    if (movSpeedFactor == 1.0f) return;
    for (const std::vector<ObjectRef> list : {playerGO, enemiesGO}) {
        for (const ObjectRef& ref : list) {
            if (SceneObject* listed = ref.get())
                world().send(*listed, msg::SetNewSpeed, speedFactor, false, this);
        }
    }
}

// ---- effect --------------------------------------------------------------------------------

// Without a vfxTransform the effect plays at the trap; without an instance nothing is shown,
// and a destroy-objective trap still reports.
void KxTraps::PlayVFX(SceneObject* TargetPos) {
    if (SceneObject* instance = vfxInstance.get()) {
        if (useTargetTransform && TargetPos) {
            // Only the position is taken from the victim; vfxPosOffset and the rotation apply to
            // the other branch.
            instance->node().setPosition(TargetPos->node().position());
        } else {
            const SceneObject* mark = vfxTransform.get();
            const Node& at = mark ? mark->node() : node();
            instance->node().setPosition(at.position() + vfxPosOffset);
            instance->node().setRotation(at.rotation());
        }
        hit::playEffect(instance);
    }
    if (DestroyMission) reportDestroyed();
}

void KxTraps::reportDestroyed() {
    damageOn = false;
    if (auto* box = getComponent<BoxCollider>()) box->setEnabled(false);
    // Cleared before the message goes out, so neither a handler that comes back to PlayVFX nor the
    // tick's next victim reports a second time.
    DestroyMission = false;
    sendMessageUpwards(msg::ActorDestroyed);
}

} // namespace kx
