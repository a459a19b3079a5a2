/*
 * Keeps a prop's health and turns its loss into a hit flash, a shorter bar and finally
 * destruction. Damage comes in as messages or from the temperature, which bites once a second;
 * both lower ActualHealth and meet in DestroyActor, which the Destroyed flag lets run once. With
 * RadialDamage set, destruction sends the same damage message to tagged neighbours, so one prop
 * can set off the next. onStart has to run first, since it fills the health and finds the mesh
 * that shows the flash and the temperature.
 */
#include "gameplay/world/kx_destroyable_actor.h"

#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/world.h"
#include "gameplay/actors/kx_constants.h"
#include "gameplay/camera_hud/kx_top_down_camera.h"
#include "gameplay/world/world_bar.h"

#include <algorithm>

namespace kx {

using namespace engine;

void KxDestroyableActor::describe(TypeBuilder<KxDestroyableActor>& t) {
    using D = KxDestroyableActor;
    t.field("Health", &D::Health, atLeast(1));
    t.field("Destroyable", &D::Destroyable);
    t.field("ActualHealth", &D::ActualHealth);
    t.field("Destroyed", &D::Destroyed);
    t.field("useTemperature", &D::useTemperature);
    t.field("temperature", &D::temperature, atLeast(0));
    t.field("temperatureThreshold", &D::temperatureThreshold, atLeast(0));
    t.field("temperatureDamage", &D::temperatureDamage);
    t.field("onFireSpeedFactor", &D::onFireSpeedFactor);
    t.field("tempTimer", &D::tempTimer);
    t.field("shakeFactor", &D::shakeFactor);
    t.field("shakeDuration", &D::shakeDuration, atLeast(0));
    t.field("DestroyFX", &D::DestroyFX);
    t.field("DestroyFXOffset", &D::DestroyFXOffset);
    t.field("playerCamera", &D::playerCamera);
    t.field("frozenVFX", &D::frozenVFX);
    t.field("actualFrozenVFX", &D::actualFrozenVFX);
    t.field("burningVFX", &D::burningVFX);
    t.field("actualBurningVFX", &D::actualBurningVFX);
    t.field("RadialDamage", &D::RadialDamage);
    t.field("DamageRadius", &D::DamageRadius, atLeast(0));
    t.field("Damage", &D::Damage);
    t.field("Damaged", &D::Damaged);
    t.field("DamagedTimer", &D::DamagedTimer, atLeast(0));
    t.field("team", &D::team);
    t.field("ShowHealthBar", &D::ShowHealthBar);
    t.field("HealthBar", &D::HealthBar);
    t.field("HealthBarColor", &D::HealthBarColor);
    t.field("HealthBarParent", &D::HealthBarParent);

    t.message(msg::ApplyDamage, &D::ApplyDamage);
    t.message(msg::ApplyDamagePassive, &D::ApplyDamagePassive);
    t.message(msg::ApplyTempMod, &D::ApplyTempMod);
}

// ---- set-up --------------------------------------------------------------------------------

// The mesh is taken before the temperature effects are made, so it is the prop's own even when
// an effect brings renderers of its own.
void KxDestroyableActor::onStart() {
    // Overwrites whatever ActualHealth held before, so a prop starts at full health.
    ActualHealth = Health;
    findPlayerCamera();
    mesh_ = Ref<Renderer>(object().getComponentInChildren<MeshRenderer>(true));
    if (HealthBar) ActivateHealthBar(ShowHealthBar);
    if (useTemperature) createTemperatureEffects();
}

KxTopDownCamera* KxDestroyableActor::findPlayerCamera() {
    // A camera that is already assigned is kept. The lookup by name is repeated while none is
    // known, so one that appears after set-up is still found when the prop is destroyed.
    if (!playerCamera) {
        if (SceneObject* camera = world().find(kPlayerCameraName))
            playerCamera = Ref<KxTopDownCamera>(camera->getComponent<KxTopDownCamera>());
    }
    return playerCamera.get();
}

void KxDestroyableActor::createTemperatureEffects() {
    actualFrozenVFX = createTemperatureEffect(frozenVFX);
    actualBurningVFX = createTemperatureEffect(burningVFX);
}

// Made inactive: the first temperature step shows it when the temperature calls for it.
ObjectRef KxDestroyableActor::createTemperatureEffect(const TemplateRef& effect) {
    if (!effect) return {};
    InstantiateOptions options;
    // Parented to the prop so that the effect moves with it.
    options.parent = &object();
    options.position = node().position();
    options.rotation = node().rotation();
    SceneObject* instance = world().instantiate(effect, options);
    if (!instance) return {};
    instance->setActive(false);
    return instance->ref();
}

// ---- per frame -----------------------------------------------------------------------------

void KxDestroyableActor::update() {
    damageUpdate();
    if (useTemperature) ApplyTemperature();
}

void KxDestroyableActor::damageUpdate() {
    if (!Damaged) return;
    // Each frame removes a share of what is left, not a fixed amount: at 0.016 s a frame the share
    // is 0.16, so the flash goes 1, 0.84, 0.706 and so on. It only creeps towards zero, which is
    // why the test below snaps it there and stops the fading.
    DamagedTimer = lerp(DamagedTimer, 0.0f, time().deltaTime * 10.0f);
    if (approximately(DamagedTimer, 0.0f)) {
        DamagedTimer = 0.0f;
        Damaged = false;
    }
    // Also runs on the frame that clears Damaged, so the material receives the final 0 and no
    // trace of the flash remains.
    setMeshFloat("_DamageFX", DamagedTimer);
}

void KxDestroyableActor::ApplyTemperature() {
    // A temperature of 1 is neutral: below it the prop freezes, above it the prop burns. The timer
    // pauses at 1 without being cleared, so a partly counted second carries over to the next spell
    // of heat or cold.
    if (temperature != 1.0f) {
        tempTimer += time().deltaTime;
        if (tempTimer >= 1.0f) {
            // The excess over one second is dropped, so an update deals at most one helping of
            // damage, however long the frame was.
            tempTimer = 0.0f;
            applyTemperatureDamage();
        }
    }
    // The clamps keep the two looks apart: a temperature of 0.3 gives 0.7 frozen and 0 burning,
    // while 1.4 gives 0 frozen and 0.4 burning.
    setMeshFloat("_FrozenMix", clamp(1.0f - temperature, 0.0f, 1.0f));
    setMeshFloat("_BurningMix", clamp(temperature - 1.0f, 0.0f, 1.0f));
    if (SceneObject* frozen = actualFrozenVFX.get()) frozen->setActive(temperature < 1.0f);
    if (SceneObject* burning = actualBurningVFX.get()) burning->setActive(temperature > 1.0f);
}

void KxDestroyableActor::applyTemperatureDamage() {
    if (temperature == 1.0f || Destroyed) return;
    // Health is taken directly rather than through ApplyDamage, so heat and cold start no hit
    // flash and do not redraw the bar.
    ActualHealth -= temperatureDamage;
    if (ActualHealth <= 0) DestroyActor();
}

void KxDestroyableActor::setMeshFloat(const char* property, float value) {
    Renderer* mesh = mesh_.get();
    if (!mesh) return;
    const Material& drawn = mesh->drawnMaterial();
    // Called every frame for the temperature looks, so the mesh's own material is touched only
    // when the drawn one has the property and its value would change.
    if (drawn.hasFloat(property) && drawn.getFloat(property) != value)
        mesh->material().setFloat(property, value);
}

// ---- damage --------------------------------------------------------------------------------

void KxDestroyableActor::ApplyDamage(int damage) {
    if (!Destroyable) return;
    Damaged = true;
    DamagedTimer = 1.0f;
    ActualHealth -= damage;
    showHealthLeft();
    if (ActualHealth <= 0 && !Destroyed) DestroyActor();
}

// The quiet form of damage: it does not consult Destroyable, starts no flash and leaves the bar as
// it was.
void KxDestroyableActor::ApplyDamagePassive(int damage) {
    if (Destroyed) return;
    ActualHealth -= damage;
    if (ActualHealth <= 0) DestroyActor();
}

void KxDestroyableActor::ApplyTempMod(float temperatureMod) {
    // The threshold is the upper limit of the temperature: with a threshold of 2, adding 0.5 to
    // 1.8 gives 2, not 2.3.
    temperature = clamp(temperature + temperatureMod, 0.0f, temperatureThreshold);
}

// ---- health bar ----------------------------------------------------------------------------

void KxDestroyableActor::showHealthLeft() {
    SceneObject* bar = HealthBar.get();
    if (!bar) return;
    // A prop made with no health (in code; content refuses it) shows an empty bar, as does one
    // beaten below zero.
    const float left =
        Health > 0 ? std::max(0.0f, static_cast<float>(ActualHealth) / static_cast<float>(Health)) : 0.0f;
    // The remaining share becomes the bar's x scale: 30 of 120 health gives 0.25.
    bar->node().setLocalScale(Vec3(left, 0.6f, 1.0f));
}

// A bar in the world is a mesh rather than a screen image; it takes the colour as its
// material's main colour. A bar hung directly under the prop is shown or hidden itself: hiding
// its parent would switch the whole prop off.
void KxDestroyableActor::ActivateHealthBar(bool active) {
    SceneObject* bar = HealthBar.get();
    if (!bar) return;
    bar::setColor(*bar, HealthBarColor);
    SceneObject* parent = bar->node().parentObject();
    HealthBarParent = parent ? parent->ref() : ObjectRef();
    bar::shownPart(*bar, object()).setActive(active);
}

// ---- destruction ---------------------------------------------------------------------------

void KxDestroyableActor::DestroyActor() {
    if (Destroyed) return;
    // Set before anything is sent, because a neighbour caught in the blast may explode in turn and
    // damage this prop while this call is still running. The flag stops that from starting a
    // second destruction.
    Destroyed = true;
    sendMessageUpwards(msg::ActorDestroyed);
    // The offset is added along the world axes, so it does not turn with the prop. The effect and
    // the blast share this centre.
    const Vec3 center = node().position() + DestroyFXOffset;
    if (DestroyFX) {
        InstantiateOptions options;
        options.position = center;
        options.rotation = kIdentity;
        world().instantiate(DestroyFX, options);
    }
    if (KxTopDownCamera* camera = findPlayerCamera()) camera->ExplosionShake(shakeFactor, shakeDuration);
    // The object lasts until the end of the frame, so the steps below can still use its components
    // and name it as the sender of the blast.
    world().destroy(object());
    if (!RadialDamage) return;
    removeBodyAndColliders();
    radialDamage(center);
}

// At once, so that neither this blast nor a neighbour's finds the prop again.
void KxDestroyableActor::removeBodyAndColliders() {
    if (auto* body = getComponent<RigidBody>()) world().destroyImmediate(*body);
    for (Collider* collider : object().getComponents<Collider>())
        world().destroyImmediate(*collider);
}

// Handles, because a neighbour that goes off inside this loop removes its colliders at once.
void KxDestroyableActor::radialDamage(const Vec3& center) {
    // Without a physics world there is nothing to search, and the prop goes without hurting its
    // neighbours.
    auto* physics = world().findSystem<PhysicsWorld>();
    if (!physics) return;
    std::vector<Ref<Collider>> inBlast;
    for (Collider* each :
         physics->overlapSphere(center, DamageRadius, LayerMask::all(), QueryTriggers::Ignore))
        inBlast.emplace_back(each);
    for (const Ref<Collider>& ref : inBlast) {
        Collider* collider = ref.get();
        // Empty when an earlier victim in this loop exploded and took its colliders with it.
        if (!collider) continue;
        SceneObject& victim = collider->object();
        // Victims take the full Damage whatever their distance from the centre. A destroyable one
        // that reaches zero runs its own DestroyActor inside the send, so a chain of props goes
        // off as nested calls before this loop moves on.
        if (victim.compareTag(tag::Player) || victim.compareTag(tag::Enemy) ||
            victim.compareTag(tag::Destroyable))
            world().send(victim, msg::ApplyDamage, Damage, false, this);
    }
}

} // namespace kx
