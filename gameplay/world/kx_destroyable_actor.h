#pragma once

// A prop with health: barrels, crates, generators, the targets of destroy objectives. It takes
// damage by message from projectiles, beams, melee blows and blasts ("ApplyDamage", refused
// while Destroyable is off), from traps ("ApplyDamagePassive", always accepted) and from its
// own temperature; it flashes when hit, heats up and freezes. Destroyed, it reports
// "ActorDestroyed" upwards (a destroy objective that took it under its node counts it), leaves
// its effect, shakes the player's camera and, with RadialDamage, explodes: every collider
// tagged "Player", "Enemy" or "Destroyable" within DamageRadius is sent "ApplyDamage" whatever
// its team, so neighbouring props go off in a chain within the same frame.
//
// The prop is its own model: tag "Destroyable", layer "Objects", a collider on its object and
// the first mesh renderer of its tree carrying the hit flash and temperature mixes
// ("_DamageFX", "_FrozenMix", "_BurningMix", where its material has them). The editor's guide
// ring of the blast radius is not part of the run-time code.

#include "engine/core/math.h"
#include "engine/render/renderer.h"
#include "engine/scene/component.h"

namespace kx {

class KxTopDownCamera;

class KxDestroyableActor : public engine::Reflect<KxDestroyableActor, engine::Component> {
public:
    static constexpr const char* kTypeName = "KxDestroyableActor";
    static void describe(engine::TypeBuilder<KxDestroyableActor>& t);

    // The scene object whose top-down camera shakes when a prop blows up: the rig a player's
    // controller makes for itself.
    static constexpr const char* kPlayerCameraName = "PlayerCamera_GO";

    // ---- fields, in declaration order ---------------------------------------------------
    int Health = 100;        // maximum health [Limit: >= 1]
    bool Destroyable = true; // "ApplyDamage" is accepted; a destroy objective switches it on
    int ActualHealth = 100;  // set to Health before the first frame
    bool Destroyed = false;
    bool useTemperature = true;
    float temperature = 1.0f;           // 1 normal, below frozen, above burning; only ApplyTempMod moves it
    float temperatureThreshold = 2.0f;  // upper limit of temperature (the lower is 0) [Limit: >= 0]
    int temperatureDamage = 5;          // per second while the temperature is not normal
    float onFireSpeedFactor = 0.5f;     // content data; nothing of the prop reads it
    float tempTimer = 0.0f;             // seconds toward the next temperature hit
    float shakeFactor = 3.0f;           // camera shake strength on destruction
    float shakeDuration = 1.0f;         // seconds [Limit: >= 0]
    engine::TemplateRef DestroyFX;      // created on destruction, unrotated
    engine::Vec3 DestroyFXOffset{0.0f}; // from the prop's position to the effect and blast centre
    engine::Ref<KxTopDownCamera> playerCamera; // found at set-up, else at destruction
    engine::TemplateRef frozenVFX;
    engine::ObjectRef actualFrozenVFX;
    engine::TemplateRef burningVFX;
    engine::ObjectRef actualBurningVFX;
    bool RadialDamage = true;  // explodes when destroyed
    float DamageRadius = 2.0f; // metres [Limit: >= 0]
    int Damage = 50;           // sent to each collider in the blast
    bool Damaged = false;      // the hit flash is fading
    float DamagedTimer = 0.0f; // hit flash strength, 1 down to 0
    int team = 3;              // projectiles and beams of this team spare the prop
    bool ShowHealthBar = false;
    engine::ObjectRef HealthBar; // its x scale shows the health left
    engine::Color HealthBarColor = engine::Color::white;
    engine::ObjectRef HealthBarParent; // the bar's parent, taken when the bar is shown or hidden

    // ---- operations ---------------------------------------------------------------------
    // Direct damage (message "ApplyDamage"): ignored unless Destroyable; flashes, moves the bar.
    void ApplyDamage(int damage);
    // Traps' damage (message "ApplyDamagePassive"): taken even when not Destroyable, no flash.
    void ApplyDamagePassive(int damage);
    // Message "ApplyTempMod": positive heats, negative cools; clamped to 0..temperatureThreshold.
    void ApplyTempMod(float temperatureMod);
    // Reports, shows and removes the prop, then sets off its blast. Runs once.
    void DestroyActor();
    // Colours the bar and shows or hides its parent (the bar itself when it has none).
    void ActivateHealthBar(bool active);
    // One frame of temperature: the damage tick, the material mixes and the effects.
    void ApplyTemperature();
    // One temperature hit while not at normal temperature and not destroyed.
    virtual void applyTemperatureDamage();

    void onStart() override; // set-up
    void update() override;  // hit flash, then temperature

private:
    // The player's rig may be made after the prop's set-up (a player placed later in the scene).
    KxTopDownCamera* findPlayerCamera();
    void createTemperatureEffects();
    engine::ObjectRef createTemperatureEffect(const engine::TemplateRef& effect);
    void damageUpdate();
    void showHealthLeft();
    void removeBodyAndColliders();
    void radialDamage(const engine::Vec3& center);
    // Writes a float of the mesh's material where the material has it and the value differs,
    // so an undamaged prop keeps drawing with its shared material.
    void setMeshFloat(const char* property, float value);

    engine::Ref<engine::Renderer> mesh_; // the first mesh renderer of the prop, found at set-up
};

} // namespace kx
