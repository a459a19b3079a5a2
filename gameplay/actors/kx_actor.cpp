/*
 * Runs one actor's life: it builds the model, effects and HUD at creation, then steps damage
 * flash, temperature, stamina and noise each frame until death. Both damage paths meet in
 * SetHealth, which also refreshes the health bar, and in Die, which ignores repeat calls once
 * isDead is set. Model creation has to come first, because audio, effects and the noise trigger
 * attach to the model or follow it. Spawned objects are held as references and checked before use,
 * since they can be absent or already destroyed.
 */
#include "gameplay/actors/kx_actor.h"

#include "engine/content/scene_manager.h"
#include "engine/scene/world.h"
#include "gameplay/actors/kx_constants.h"
#include "gameplay/actors/kx_vitals.h"
#include "gameplay/camera_hud/kx_actor_hud.h"
#include "gameplay/game/kx_game_setup.h"
#include "gameplay/weapons/kx_blood_splatter.h"
#include "gameplay/world/kx_copy_position.h"

#include <algorithm>

namespace kx {

using namespace engine;

namespace {
// Seconds a shown death effect (burst, pool, explosion) stays after its actor is gone.
constexpr float kDeathEffectLingerSeconds = 5.0f;
} // namespace

void KxActor::describe(TypeBuilder<KxActor>& t) {
    t.enumField("type", &KxActor::type,
                {"player", "enemy", "friendlyAI", "neutralAI", "destroyable", "vehicle"});
    t.field("actorPrefab", &KxActor::actorPrefab);
    t.field("actualActorPrefab", &KxActor::actualActorPrefab);
    t.field("randomPrefab", &KxActor::randomPrefab);
    t.field("overrideAnimController", &KxActor::overrideAnimController);
    t.field("actorAnimController", &KxActor::actorAnimController);
    t.field("actorRootMotionAnimController", &KxActor::actorRootMotionAnimController);
    t.field("Name", &KxActor::Name);
    t.field("changeColorsInMultiplayer", &KxActor::changeColorsInMultiplayer);
    t.field("scale", &KxActor::scale);
    t.field("scaleRandomVariation", &KxActor::scaleRandomVariation);
    t.field("canBeDamaged", &KxActor::canBeDamaged);
    t.field("Health", &KxActor::Health, engine::atLeast(0));
    // onCreate overwrites this from Health, so a value set before creation is lost; the same goes
    // for ActualStamina and ActualStaminaRecover.
    t.field("ActualHealth", &KxActor::ActualHealth);
    t.field("oneShotHealth", &KxActor::oneShotHealth);
    t.field("Stamina", &KxActor::Stamina, engine::atLeast(0));
    t.field("StaminaRecoverSpeed", &KxActor::StaminaRecoverSpeed, engine::atLeast(0));
    t.field("ActualStamina", &KxActor::ActualStamina);
    t.field("StaminaRecoverLimit", &KxActor::StaminaRecoverLimit, engine::atLeast(0));
    t.field("ActualStaminaRecover", &KxActor::ActualStaminaRecover);
    t.field("UsingStamina", &KxActor::UsingStamina);
    t.field("isDead", &KxActor::isDead);
    t.field("DestroyOnDead", &KxActor::DestroyOnDead);
    t.field("destroyOnDeadtimer", &KxActor::destroyOnDeadtimer, engine::atLeast(0));
    t.field("Damaged", &KxActor::Damaged);
    t.field("DamagedTimer", &KxActor::DamagedTimer, engine::atLeast(0));
    t.field("NoiseTrigger", &KxActor::NoiseTrigger);
    t.field("actualNoise", &KxActor::actualNoise);
    t.field("noiseDecaySpeed", &KxActor::noiseDecaySpeed, engine::atLeast(0));
    t.field("team", &KxActor::team);
    t.field("enemyTeam", &KxActor::enemyTeam);
    t.field("useTemperature", &KxActor::useTemperature);
    t.field("temperature", &KxActor::temperature);
    t.field("temperatureThreshold", &KxActor::temperatureThreshold);
    t.field("temperatureDamage", &KxActor::temperatureDamage);
    t.field("onFireSpeedFactor", &KxActor::onFireSpeedFactor);
    t.field("tempTimer", &KxActor::tempTimer);
    t.field("spawnFX", &KxActor::spawnFX);
    t.field("DamageFX", &KxActor::DamageFX);
    t.field("LastHitPos", &KxActor::LastHitPos);
    t.field("Audio", &KxActor::Audio);
    t.field("MeshRenderers", &KxActor::MeshRenderers);
    t.field("BurnAndFrozenVFXParent", &KxActor::BurnAndFrozenVFXParent);
    t.field("frozenVFX", &KxActor::frozenVFX);
    t.field("actualFrozenVFX", &KxActor::actualFrozenVFX);
    t.field("burningVFX", &KxActor::burningVFX);
    t.field("actualBurningVFX", &KxActor::actualBurningVFX);
    t.field("damageSplatVFX", &KxActor::damageSplatVFX);
    t.field("actualSplatVFX", &KxActor::actualSplatVFX);
    t.field("deathVFX", &KxActor::deathVFX);
    t.field("deathVFXHeightOffset", &KxActor::deathVFXHeightOffset);
    t.field("actualDeathVFX", &KxActor::actualDeathVFX);
    t.field("useExplosiveDeath", &KxActor::useExplosiveDeath);
    t.field("explosiveDeath", &KxActor::explosiveDeath);
    t.field("damageThreshold", &KxActor::damageThreshold);
    t.field("explosiveDeathVFX", &KxActor::explosiveDeathVFX);
    t.field("actualExplosiveDeathVFX", &KxActor::actualExplosiveDeathVFX);
    t.field("XP", &KxActor::XP);
    t.field("actualXP", &KxActor::actualXP);
    t.field("XPLevel", &KxActor::XPLevel);
    t.field("XPMax", &KxActor::XPMax);
    t.field("actualXPLevel", &KxActor::actualXPLevel);
    t.field("XPReward", &KxActor::XPReward);
    t.field("killerPlyrNmbr", &KxActor::killerPlyrNmbr);
    t.field("lvlExpandHealth", &KxActor::lvlExpandHealth);
    t.field("lvlExpandDamage", &KxActor::lvlExpandDamage);
    t.field("lvlHealthPlusFactor", &KxActor::lvlHealthPlusFactor);
    t.field("actualLvlDamagePlusFactor", &KxActor::actualLvlDamagePlusFactor);
    t.field("lvlDamagePlusFactor", &KxActor::lvlDamagePlusFactor);
    t.field("useHUD", &KxActor::useHUD);
    t.field("HUD", &KxActor::HUD);
    t.field("actualHUDGO", &KxActor::actualHUDGO);
    t.field("actualHUD", &KxActor::actualHUD);

    // The handlers bound here take a single argument; ApplyDamage, with its seven parameters, is
    // not among them.
    t.message(msg::ApplyDamagePassive, &KxActor::ApplyDamagePassive);
    t.message(msg::ApplyTempMod, &KxActor::ApplyTempMod);
    t.message(msg::PlayerTeam, &KxActor::PlayerTeam);
    t.message(msg::BulletPos, &KxActor::BulletPos);
}

// ---- creation ------------------------------------------------------------------------------

void KxActor::onCreate() {
    // Vehicles and destroyables are their own model; every other kind needs one from its list.
    const bool ownModel = type == CHT::destroyable || type == CHT::vehicle;
    if (!ownModel || !actorPrefab.empty()) CreateCharacter();
    ActualHealth = Health;
    ActualStamina = Stamina;
    ActualStaminaRecover = StaminaRecoverLimit;
    // Records the actor's own object as its model, replacing a body that CreateCharacter may have
    // recorded. It has to happen before the audio and effect steps below, which attach to the
    // model.
    if (ownModel) actualActorPrefab = objectRef();

    if (SceneObject* body = model()) {
        // A source already on the model is reused, so the model does not end up with a second one.
        AudioSource* source = body->getComponent<AudioSource>();
        Audio = source ? source : body->addComponent<AudioSource>();
    }
    if (type == CHT::player || type == CHT::friendlyAI) createNoiseTrigger();
    CreateCharacterVFX();
    InitializeCharacterComponents();
}

void KxActor::onDestroy() {
    // The HUD and the death effects are not children of the actor, so they would outlive it if
    // they were not destroyed here. An active effect has been shown and gets five seconds to
    // finish; an inactive one goes at once.
    if (SceneObject* hud = actualHUDGO.get()) world().destroy(*hud);
    for (const ObjectRef& effect : {actualDeathVFX, actualExplosiveDeathVFX}) {
        SceneObject* fx = effect.get();
        if (fx) world().destroy(*fx, fx->activeSelf() ? kDeathEffectLingerSeconds : 0.0f);
    }
}

void KxActor::CreateCharacter() {
    const int count = static_cast<int>(actorPrefab.size());
    // The actor lives on without a model; everything that reads model() checks for none.
    if (count == 0) {
        log().error("Actor \"" + object().name() + "\" has an empty actorPrefab list: no model to create");
        return;
    }
    // The draw is used directly as an index, so range has to leave out its upper bound: three
    // templates need 0, 1 or 2. Without randomPrefab the first entry is taken.
    const int index = randomPrefab ? random().range(0, count) : 0;
    const TemplateRef& chosen = actorPrefab[index];
    if (!chosen) {
        log().error("Actor \"" + object().name() + "\" has no model template at index " +
                    std::to_string(index));
        return;
    }
    InstantiateOptions options;
    options.parent = &object();
    options.position = node().position();
    options.rotation = node().rotation();
    options.name = Name;
    SceneObject* body = world().instantiate(chosen, options);
    if (!body) return;
    actualActorPrefab = body->ref();

    // Two independent draws: the upper bound is its own draw, not scale + variation.
    const float r1 = random().range(-scaleRandomVariation, scaleRandomVariation);
    const float r2 = random().range(-scaleRandomVariation, scaleRandomVariation);
    // A variation larger than the scale can cross the bounds; the floor keeps models unmirrored.
    const float drawn = std::max(kMinimumScale, clamp(scale + r1, kMinimumScale, scale + r2));
    // The result is the lower of the two draws, held above the floor. With scale 1, variation 0.2,
    // r1 = 0.15 and r2 = -0.1, the clamp of 1.15 to an upper bound of 0.9 gives 0.9, if the floor
    // is below that. The factor multiplies the template's own scale and does not replace it.
    body->node().setLocalScale(body->node().localScale() * drawn);

    if (isAIKind()) {
        body->setLayer(world().layers().indexOf(layer::Character));
    } else if (type == CHT::player) {
        body->setLayer(world().layers().indexOf(layer::PlayerCharacter));
        SceneObject* extras = node().findChild("PlayerExtras");
        KxCopyPosition* follower = extras ? extras->getComponent<KxCopyPosition>() : nullptr;
        // A missing PlayerExtras child or follower is only logged, and the actor is still created.
        if (follower) {
            follower->targetObject = body->ref();
        } else {
            log().error("Player actor \"" + object().name() +
                        "\" has no child \"PlayerExtras\" with a KxCopyPosition");
        }
    }
    if (spawnFX) {
        InstantiateOptions fx;
        // No parent is given, so the effect is not carried along when the actor moves.
        fx.position = node().position();
        fx.rotation = Quat(1, 0, 0, 0);
        world().instantiate(spawnFX, fx);
    }
}

void KxActor::createNoiseTrigger() {
    SceneObject& sphere = world().createObject("Player Noise Trigger", &object());
    auto* collider = sphere.addComponent<SphereCollider>();
    collider->isTrigger = true;
    // The reference is copied at this point, so the model must already exist; if none was created,
    // the follower gets an empty target.
    sphere.addComponent<KxCopyPosition>()->targetObject = actualActorPrefab;
    sphere.setTag(tag::Noise);
    // Kept so that noiseStep can set the radius to the current noise level.
    NoiseTrigger = collider;
}

// Works in two ways. With underBloodParent the effect is placed at the actor, switched off and
// moved under an object shared in the world, where it waits for the death. Otherwise it is named
// and parented to the model, and null comes back if there is no model. The name is used only in
// the second way, which is why callers pass null in the first.
SceneObject* KxActor::spawnEffect(const TemplateRef& effect, bool underBloodParent, const char* name) {
    InstantiateOptions options;
    if (underBloodParent) {
        options.position = node().position();
        options.rotation = node().rotation();
    } else {
        SceneObject* body = model();
        if (!body) return nullptr;
        options.parent = body;
        options.position = body->node().position();
        options.rotation = body->node().rotation();
        options.name = name;
    }
    SceneObject* instance = world().instantiate(effect, options);
    if (!instance || !underBloodParent) return instance;
    instance->setActive(false);
    // Found by name, so the first actor to need the shared parent creates it and later ones reuse
    // it.
    SceneObject* parent = world().find(kVFXParentName);
    if (!parent) parent = &world().createObject(kVFXParentName);
    instance->node().setParent(parent);
    return instance;
}

void KxActor::CreateCharacterVFX() {
    if (useExplosiveDeath && explosiveDeathVFX) {
        if (SceneObject* fx = spawnEffect(explosiveDeathVFX, true, nullptr))
            actualExplosiveDeathVFX = fx->ref();
    }
    if (deathVFX) {
        if (SceneObject* fx = spawnEffect(deathVFX, true, nullptr)) actualDeathVFX = fx->ref();
    }
    if (damageSplatVFX) {
        // Only the splatter component is kept; if the effect has none, the reference stays empty
        // and the damage code skips the splash.
        if (SceneObject* fx = spawnEffect(damageSplatVFX, false, "actualDamageSplatVFX")) {
            actualSplatVFX = fx->getComponent<KxBloodSplatter>();
        }
    }
    // Both temperature effects are spawned on the model and then moved under
    // BurnAndFrozenVFXParent when that is set. temperatureStep switches them on or off in each
    // update of a living actor.
    auto temperatureEffect = [&](const TemplateRef& effect, const char* name, ObjectRef& instance) {
        if (!effect) return;
        SceneObject* fx = spawnEffect(effect, false, name);
        if (!fx) return;
        instance = fx->ref();
        if (SceneObject* parent = BurnAndFrozenVFXParent.get()) fx->node().setParent(parent);
    };
    temperatureEffect(frozenVFX, "actualFrozenVFX", actualFrozenVFX);
    temperatureEffect(burningVFX, "actualBurningVFX", actualBurningVFX);
}

void KxActor::InitializeCharacterComponents() {
    if (useHUD && HUD) CreateActorHUD();
}

void KxActor::CreateActorHUD() {
    InstantiateOptions options;
    options.position = node().position();
    options.rotation = node().rotation();
    options.name = Name + "_HUD";
    SceneObject* hud = world().instantiate(HUD, options);
    if (!hud) return;
    actualHUDGO = hud->ref();
    actualHUD = hud->getComponent<KxActorHUD>();
    // In the main menu the HUD is created but hidden, so actualHUD still resolves for code that
    // writes to it.
    if (world().scenes().activeSceneName() == "MainMenu") hud->setActive(false);
}

// ---- per frame -----------------------------------------------------------------------------

void KxActor::update() {
    // Stepped before the death test, so the flash from the killing blow still fades on a dead
    // actor.
    DamageUpdate();
    if (isDead) return;
    // This step can kill the actor; stamina and noise still run in that frame and stop from the
    // next.
    temperatureStep();
    StaminaUpdate();
    noiseStep();
}

void KxActor::setRendererFloat(const char* property, float value) {
    vitals::setRenderersFloat(MeshRenderers, property, value);
}

void KxActor::setRendererFloatOnChange(const char* property, float value, float& written) {
    // The last value written is cached, so a steady temperature costs no material writes. Exact
    // comparison is enough because an unchanged temperature gives the same clamped result.
    if (value == written) return;
    written = value;
    setRendererFloat(property, value);
}

void KxActor::DamageUpdate() {
    // The flash decays whether or not the actor has renderers; only the material writes need them.
    if (Damaged) {
        vitals::fadeDamageFlash(Damaged, DamagedTimer, time().deltaTime * 10.0f);
        setRendererFloat("_DamageFX", DamagedTimer);
    }
    if (useHUD) {
        // The HUD gets half the timer, so 1.0 is shown as 0.5. It is written even when no flash is
        // running, which keeps the HUD in step with the timer.
        if (KxActorHUD* hud = actualHUD.get()) hud->setDamageFlash(DamagedTimer * 0.5f);
    }
}

void KxActor::temperatureStep() {
    // tempTimer carries the wait between damage ticks across frames. The damage takes the passive
    // path, so a death here earns nobody experience.
    if (vitals::temperatureDamageDue(temperature, tempTimer, time().deltaTime))
        ApplyDamagePassive(temperatureDamage);
    // Temperature 1 is neutral. At 0.25 the frozen mix is 0.75 and the burning mix 0; at 1.5 the
    // burning mix is 0.5 and the frozen mix 0; from 2 upwards burning stays at 1.
    setRendererFloatOnChange("_FrozenMix", clamp(1.0f - temperature, 0.0f, 1.0f), writtenFrozenMix_);
    setRendererFloatOnChange("_BurningMix", clamp(temperature - 1.0f, 0.0f, 1.0f), writtenBurningMix_);
    if (SceneObject* frozen = actualFrozenVFX.get()) frozen->setActive(temperature < 1.0f);
    if (SceneObject* burning = actualBurningVFX.get()) burning->setActive(temperature > 1.0f);
}

void KxActor::StaminaUpdate() {
    // The brace list is positional, so its order has to follow the parameter struct; two swapped
    // floats would still compile.
    vitals::stepStamina({ActualStamina, ActualStaminaRecover, Stamina, StaminaRecoverSpeed,
                         StaminaRecoverLimit, UsingStamina},
                        time().deltaTime);
    // The bar takes a fraction, so 30 of 120 is sent as 0.25. A zero maximum gives an empty bar
    // instead of a division by zero.
    if (KxActorHUD* hud = actualHUD.get())
        hud->setStaminaBar(Stamina > 0.0f ? ActualStamina / Stamina : 0.0f);
}

void KxActor::noiseStep() {
    // onCreate makes no trigger for a vehicle, so unless NoiseTrigger is set some other way, only
    // its number decays.
    if (type != CHT::player && type != CHT::friendlyAI && type != CHT::vehicle) return;
    // The step that brings the noise to zero also writes a zero radius, so nothing is left to do
    // afterwards.
    if (actualNoise <= 0.0f) return;
    // With noise 5, decay speed 10 and a frame of 0.02 s, the new noise and radius are 4.8.
    actualNoise = std::max(0.0f, actualNoise - time().deltaTime * noiseDecaySpeed);
    if (SphereCollider* sphere = NoiseTrigger.get()) sphere->radius = actualNoise;
}

// ---- damage --------------------------------------------------------------------------------

void KxActor::ApplyTempMod(float temperatureMod) {
    // The threshold is also the ceiling: at temperature 1.8 with a threshold of 2, adding 0.5
    // gives 2. Cooling stops at 0.
    temperature = clamp(temperature + temperatureMod, 0.0f, temperatureThreshold);
}

void KxActor::BulletPos(Vec3 BulletPosition) {
    // The height is dropped, so the splatter is later aimed at a point on the plane y = 0,
    // whatever height the hit came from.
    LastHitPos = Vec3(BulletPosition.x, 0.0f, BulletPosition.z);
}

void KxActor::PlayerTeam(int enTeam) {
    // A hit from the actor's own team is recorded as that team's complement, so friendly fire does
    // not mark its own side as the enemy.
    enemyTeam = enTeam == team ? teamComplement(enTeam) : enTeam;
}

void KxActor::startDamageFlash() {
    Damaged = true;
    DamagedTimer = 1.0f;
}

void KxActor::detachSplatter() {
    // Without a parent, the splatter is no longer destroyed along with the model.
    if (KxBloodSplatter* splatter = actualSplatVFX.get()) splatter->node().setParent(nullptr);
}

void KxActor::ApplyDamage(int Damage, float temperatureMod, int enTeam, Vec3 bulletPosition, bool useVFX,
                          float hitForce, int plyrNmb) {
    if (!canBeDamaged) return;
    PlayerTeam(enTeam);
    ApplyTempMod(temperatureMod);
    BulletPos(bulletPosition);
    // The team, temperature and hit position above are updated even for an actor that has no
    // health left; the steps from here on need some.
    if (ActualHealth <= 0) return;
    SetHealth(ActualHealth - Damage);
    startDamageFlash();
    if (useVFX) {
        if (KxBloodSplatter* splatter = actualSplatVFX.get()) {
            splatter->node().lookAt(LastHitPos);
            splatter->Splat();
        }
    }
    if (ActualHealth <= 0) {
        // Set before Die, which uses this number to credit the reward.
        killerPlyrNmbr = plyrNmb;
        detachSplatter();
        // Judged on the last hit alone: with a threshold of 50, a final hit of 60 sets the flag,
        // while a final hit of 10 does not, however much damage came before.
        if (Damage >= damageThreshold) explosiveDeath = true;
        Die(false, true);
    }
}

// Damage with no shooter behind it: it records no team or hit position, plays no splash and
// credits no kill, and canBeDamaged is not consulted.
void KxActor::ApplyDamagePassive(int damage) {
    if (isDead) return;
    SetHealth(ActualHealth - damage);
    startDamageFlash();
    if (ActualHealth <= 0) {
        detachSplatter();
        Die(true, false);
    }
}

void KxActor::SetHealth(int HealthInt) {
    ActualHealth = HealthInt;
    if (!useHUD) return;
    if (KxActorHUD* hud = actualHUD.get()) {
        // The bar is already empty at 1 health, although the actor lives until 0; from 2 upwards
        // the real value is sent. Health is not clamped, so ActualHealth can go below zero.
        hud->SetHealthBar(ActualHealth < 2 ? 0.0f : static_cast<float>(HealthInt),
                          static_cast<float>(Health));
    }
}

void KxActor::Die(bool temperatureDeath, bool addXP) {
    // A second death (a vehicle killing its dead driver) must not take another life.
    if (isDead) return;
    // Set before the steps below, so a call that comes back into Die while they run returns at
    // once.
    isDead = true;
    if (useHUD) {
        if (KxActorHUD* hud = actualHUD.get()) hud->DeactivateCompass();
    }
    for (const Ref<Renderer>& renderer : MeshRenderers) {
        if (renderer) renderer->object().setLayer(0);
    }
    if (addXP) {
        // If no game object with the tag carries a KxGameSetup, the reward is skipped without an
        // error.
        SceneObject* game = world().findWithTag(tag::Game);
        if (KxGameSetup* director = game ? game->getComponent<KxGameSetup>() : nullptr) {
            director->SetXP(killerPlyrNmbr, XPReward);
        }
    }
}

void KxActor::AddXP(int XpPoints) {
    actualXP += XpPoints;
    if (actualXP >= XPMax) {
        // The surplus carries over, and one call gains at most one level: with XPMax 100 and 80
        // held, 50 more points add a level and leave 30.
        actualXP -= XPMax;
        actualXPLevel += 1;
        if (lvlExpandHealth) {
            // Raises the maximum and refills to it: a factor of 1.1 turns 100 into 110, and
            // current health becomes 110 too.
            Health = roundToInt(lvlHealthPlusFactor * static_cast<float>(Health));
            ActualHealth = Health;
        }
        // Compounds per level, so a factor of 1.1 gives 1.21 times the starting value after two
        // levels.
        if (lvlExpandDamage) actualLvlDamagePlusFactor *= lvlDamagePlusFactor;
    }
    KxActorHUD* hud = actualHUD.get();
    if (!hud) {
        // The points and the level are already applied here, so a missing HUD costs only the
        // display.
        log().error("Actor \"" + object().name() + "\" gained experience but has no HUD to show it");
        return;
    }
    hud->UpdateXP(actualXPLevel, actualXP, XPMax);
}

} // namespace kx
