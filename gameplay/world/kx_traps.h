#pragma once

// A trigger volume that hurts what stands in it: every damageByNSeconds it sends "ApplyDamage"
// to the players and enemies inside ("ApplyDamagePassive" to vehicles) and plays its effect on
// each, and it may slow them ("SetNewSpeed" with movSpeedFactor) until they leave. An explosive
// trap stops its ticks after each one; anything still inside starts them again at its next
// contact step, so it goes off again one interval later. A usable device can set a trap off or
// make it turn on the enemies in it; a trap that is the target of a destroy objective reports
// "ActorDestroyed" upwards at its first effect and switches its collider off.
//
// A trap deals damage only when it has an effect template: the effect instance is what a tick
// plays, and a trap without one stays harmless.

#include "engine/core/math.h"
#include "engine/scene/component.h"

#include <vector>

namespace kx {

class KxTraps : public engine::Reflect<KxTraps, engine::Component> {
public:
    static constexpr const char* kTypeName = "KxTraps";
    static void describe(engine::TypeBuilder<KxTraps>& t);

    enum class Traps { AreaDamage = 0, Explosive = 1 };

    // ---- fields, in declaration order ---------------------------------------------------
    Traps TrapType = Traps::AreaDamage;
    bool isActive = true; // reacts to its trigger; switched off, it lets go of everyone inside
    bool affectPlayers = true;
    bool affectEnemys = false; // a usable device can switch it on
    bool affectVehicles = false;
    float damageTimer = 0.0f; // seconds since the last tick
    std::vector<engine::ObjectRef> playerGO;
    std::vector<engine::ObjectRef> enemiesGO;
    std::vector<engine::ObjectRef> vehiclesGO;
    bool damageOn = false;           // ticks are running
    float movSpeedFactor = 1.0f;     // speed factor for players and enemies inside; 1 slows nobody
    int damage = 10;                 // per tick and victim
    float damageByNSeconds = 1.0f;   // seconds between ticks [Limit: > 0]
    bool useTargetTransform = false; // the effect plays at each victim instead of vfxTransform
    engine::ObjectRef vfxTransform;  // where the effect plays otherwise (the trap itself when unset)
    engine::Vec3 vfxPosOffset{0.0f};
    engine::TemplateRef vfxPrefab;
    engine::ObjectRef vfxInstance; // the one copy of the effect, made at set-up
    bool DestroyMission = false;   // its first effect ends a destroy objective
    float timer = 0.0f;            // content data; nothing reads it

    // ---- operations ---------------------------------------------------------------------
    // One tick: damage and effect on every victim still there.
    void ApplyDamage();
    // Plays the effect at `TargetPos` (with useTargetTransform) or at vfxTransform.
    void PlayVFX(engine::SceneObject* TargetPos);
    // Sends "SetNewSpeed" with `speedFactor` to every listed player and enemy, when the trap
    // slows at all. `target` is not used: the whole list gets the factor.
    void ApplySpeed(engine::SceneObject* target, float speedFactor);

    void onStart() override;
    void update() override; // the tick timer; a switched-off trap releases its victims
    void onDisable() override;
    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerStay(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;

private:
    void noteInside(engine::Collider& other);
    // The list a character of this tag belongs in, or null when the trap spares it.
    std::vector<engine::ObjectRef>* characterListFor(const engine::SceneObject& object);
    // Everyone inside gets normal speed back and the lists are emptied.
    void releaseEveryone();
    void hurt(engine::SceneObject& victim, const char* message);
    void reportDestroyed();
};

} // namespace kx
