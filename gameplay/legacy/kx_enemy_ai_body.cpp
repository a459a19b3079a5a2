// The older enemy's body: hits, death (a soldier falls or explodes, a pod breaks apart),
// temperature, the damage flash and footsteps. The damage flash and the temperature clock are the
// current actor's (kx_vitals.h).

#include "engine/physics/sphere_collider.h"
#include "engine/scene/world.h"
#include "gameplay/actors/kx_constants.h"
#include "gameplay/actors/kx_vitals.h"
#include "gameplay/legacy/kx_enemy_ai.h"
#include "gameplay/legacy/kx_legacy_effects.h"
#include "gameplay/weapons/kx_blood_splatter.h"
#include "gameplay/weapons/kx_weapon.h"
#include "gameplay/world/kx_destroy_timer.h"

#include <algorithm>

namespace kx {

using namespace engine;

namespace {

// A broken pod's core is pushed away from the hit by this much per metre of hit direction.
constexpr float kPodPush = -10.0f;
// Rate of the damage flash's fade, per second.
constexpr float kFlashFadeRate = 15.0f;
// Die hangs the explosion effect on the child of this name and PodDestruction releases it as the
// core, so a model without it gets neither.
constexpr const char* kRootName = "Root";
constexpr const char* kDeadSuffix = "_DEAD";

} // namespace

// ---- hits --------------------------------------------------------------------------------------

void KxEnemyAI::BulletPos(Vec3 position) {
    // Only the ground position is kept; the height is set to 0. Hits and deaths read this point,
    // so the message must arrive before the damage it belongs to, or the previous hit's position
    // is used.
    LastHitPos = Vec3(position.x, 0.0f, position.z);
}

void KxEnemyAI::ApplyTempMod(float change) {
    // 1 is the neutral temperature, colder lies below it and hotter above. With a threshold of 2,
    // a change of +1.5 from 1 stops at 2.
    temperature = clamp(temperature + change, 0.0f, temperatureThreshold);
}

// Starts the flash at full strength, and a new hit during the fade starts it over. UpdateRenderers
// does the fading.
void KxEnemyAI::startDamageFlash() {
    Damaged = true;
    DamagedTimer = 1.0f;
}

// A dead enemy, or one that died earlier in the same frame, ignores every hit.
void KxEnemyAI::ApplyDamage(int damage) {
    if (actualState == AIState::Dead || dead) return;
    EnableArmIK(false);
    const KxWeapon* held = weapon.get();
    if (held && held->Type == KxWeapon::WT::Melee) canAttack = false;
    Animator* anim = enemyAnimator.get();
    if (anim) {
        if (type == enemyType::Pod) {
            // Height is removed from the enemy's position too, to match LastHitPos, so only the
            // ground direction counts. For an enemy at the origin facing +z, a hit at z = 1 gives
            // Side 1, one at z = -1 gives 0, and one exactly beside it also gives 0.
            const Vec3 toHit = LastHitPos - Vec3(node().position().x, 0.0f, node().position().z);
            anim->setInt("Side", dot(node().forward(), toHit) > 0.0f ? 1 : 0);
        }
        anim->setTrigger("Hit");
        // The lower limit of 1 keeps the draw from having an empty range when hitAnimsMaxTypes is
        // 0 or less; it then picks animation 0.
        anim->setInt("Type", random().range(0, std::max(hitAnimsMaxTypes, 1)));
    }
    startDamageFlash();
    // Being hit gives the target away: the old path is dropped and the target's position is
    // handled as a noise. The state is set last, so the chase holds whatever the noise check
    // chose. Without a target the state stays as it was.
    if (const SceneObject* target = playerTransform.get()) {
        if (NavAgent* walker = agent.get()) walker->resetPath();
        CheckPlayerNoise(target->node().position());
        actualState = AIState::ChasingPlayer;
    }
    Health -= damage;
    // The splash comes before the check for death, because killingBlow detaches the splatter from
    // the enemy.
    if (KxBloodSplatter* splatter = actualSplatVFX.get()) {
        splatter->node().lookAt(LastHitPos);
        splatter->Splat();
    }
    if (stopIfGetHit) {
        if (NavAgent* walker = agent.get()) walker->setVelocity(Vec3(0.0f));
    }
    if (Health <= 0) killingBlow(damage, false);
}

// Takes health without animation, flash, splash or a change of state. A death from here counts as
// a temperature death, so a soldier that does not explode shows no death effect.
void KxEnemyAI::ApplyDamagePassive(int damage) {
    if (actualState == AIState::Dead || dead) return;
    Health -= damage;
    if (Health <= 0) killingBlow(damage, true);
}

void KxEnemyAI::ApplyDamageNoVFX(int damage) {
    ApplyDamagePassive(damage);
}

void KxEnemyAI::killingBlow(int damage, bool temperatureDeath) {
    // The single last blow is compared, not the damage added up. With a threshold of 50, a hit of
    // 60 on an enemy with 10 health marks an explosive death, while the last of many hits of 10
    // does not.
    if (damage >= damageThreshold) explosiveDeath = true;
    // Detached so that the splash outlives the enemy, whose object an explosive death destroys.
    if (KxBloodSplatter* splatter = actualSplatVFX.get()) splatter->node().setParent(nullptr);
    Die(temperatureDeath);
}

// ---- death -------------------------------------------------------------------------------------

// Runs once: a second killing hit in the same frame finds the enemy dead already.
void KxEnemyAI::Die(bool temperatureDeath) {
    if (dead) return;
    // Set before the message goes out, so a listener that deals more damage in reply cannot start
    // a second death.
    dead = true;
    EnableArmIK(false);
    sendMessageUpwards(msg::EnemyDead);
    // Searches by tag, such as the one in notifyAllies, no longer find the body.
    object().setTag(tag::Untagged);
    const Vec3 hitDir = LastHitPos - node().position();
    SceneObject* root = node().findChild(kRootName);
    if (explosionFX && root) {
        InstantiateOptions options;
        options.parent = root;
        options.position = root->node().position();
        options.keepWorldPose = true;
        world().instantiate(explosionFX, options);
    }
    if (type == enemyType::Soldier)
        SoldierDestruction(temperatureDeath);
    else
        PodDestruction(hitDir);
}

void KxEnemyAI::SoldierDestruction(bool temperatureDeath) {
    actualState = AIState::Dead;
    if (Animator* anim = enemyAnimator.get()) anim->setBool("Dead", true);
    if (CharacterMover* mover = getComponent<CharacterMover>()) mover->setEnabled(false);
    // A kinematic body is not moved by forces or gravity, so the corpse stays where the death
    // animation plays.
    if (RigidBody* body = getComponent<RigidBody>()) body->setKinematic(true);
    if (NavAgent* walker = agent.get()) world().destroy(*walker);
    // Needs both a strong enough blow and a prepared effect. The object is then destroyed, so the
    // method returns before the ordinary death effect.
    if (SceneObject* explosion = actualExplosiveDeathVFX.get(); explosiveDeath && explosion) {
        legacy::explode(*this, *explosion, LastHitPos);
        world().destroy(object());
        return;
    }
    SceneObject* effect = actualDeathVFX.get();
    if (effect && !temperatureDeath)
        legacy::showDeathEffect(*this, *effect, LastHitPos, deathVFXHeightOffset);
}

// The pod's shell stops and its core ("Root") falls free, pushed away from the hit. A pod
// without a core or a destroy timer just stops.
void KxEnemyAI::PodDestruction(Vec3 hitDir) {
    actualState = AIState::Dead;
    // The shell's body and mover are removed at once, before the core is released below, so they
    // cannot hold or push it.
    if (RigidBody* body = getComponent<RigidBody>()) world().destroyImmediate(*body);
    if (CharacterMover* mover = getComponent<CharacterMover>()) world().destroyImmediate(*mover);
    if (NavAgent* walker = agent.get()) world().destroy(*walker);
    // A running animator would keep posing the core and work against the physics that now moves
    // it.
    if (Animator* anim = enemyAnimator.get()) anim->setEnabled(false);
    if (SceneObject* root = node().findChild(kRootName)) {
        if (SphereCollider* core = root->getComponent<SphereCollider>()) core->setEnabled(true);
        if (RigidBody* coreBody = root->getComponent<RigidBody>()) {
            coreBody->setKinematic(false);
            // hitDir points from the enemy to the hit, so the negative factor turns the push away
            // from it. A hitDir of (0.5, 0, 0) gives an impulse of (-5, 0, 0), and a hit farther
            // from the centre pushes harder.
            coreBody->addForce(hitDir * kPodPush, ForceMode::Impulse);
        }
    }
    if (destroyOnDead) {
        if (KxDestroyTimer* timer = getComponent<KxDestroyTimer>()) timer->setEnabled(true);
    }
    object().setName(object().name() + kDeadSuffix);
    sendMessageUpwards(msg::EnemyDead);
}

// ---- temperature, damage flash, footsteps ------------------------------------------------------

void KxEnemyAI::ApplyTemperature() {
    if (!useTemperature) return;
    if (vitals::temperatureDamageDue(temperature, tempTimer, time().deltaTime)) applyTemperatureDamage();
    // The two mixes are never above 0 together: 0.25 gives 0.75 frozen and 0 burning, 1.6 gives 0
    // and 0.6, and exactly 1 gives 0 for both with both effects off. The clamp matters for burning
    // when the threshold is set above 2.
    setRendererFloat("_FrozenMix", clamp(1.0f - temperature, 0.0f, 1.0f));
    setRendererFloat("_BurningMix", clamp(temperature - 1.0f, 0.0f, 1.0f));
    if (SceneObject* frozen = actualFrozenVFX.get()) frozen->setActive(temperature < 1.0f);
    if (SceneObject* burning = actualBurningVFX.get()) burning->setActive(temperature > 1.0f);
}

void KxEnemyAI::applyTemperatureDamage() {
    ApplyDamagePassive(temperatureDamage);
}

void KxEnemyAI::UpdateRenderers() {
    if (!Damaged || MeshRenderers.empty()) return;
    vitals::fadeDamageFlash(Damaged, DamagedTimer, time().deltaTime * kFlashFadeRate);
    // Written after the fade without checking Damaged again, so the last value of a flash still
    // reaches the renderers.
    setRendererFloat("_DamageFX", DamagedTimer);
}

void KxEnemyAI::setRendererFloat(const char* property, float value) {
    vitals::setRenderersFloat(MeshRenderers, property, value);
}

// Called by the animation event, but a clip plays only when dueFootstep returns one. The volume
// follows the animator's Speed: 0.5 with a general volume of 1 plays at half, and without an
// animator the speed counts as 1.
void KxEnemyAI::FootStep() {
    const std::string* clip = vitals::dueFootstep(Footsteps, static_cast<float>(time().time), FootStepsRate,
                                                  LastFootStepTime, random());
    if (!clip) return;
    const Animator* anim = enemyAnimator.get();
    if (AudioSource* source = Audio.get())
        source->playOneShot(*clip, (anim ? anim->getFloat("Speed") : 1.0f) * generalFootStepsVolume);
}

} // namespace kx
