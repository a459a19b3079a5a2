/*
 * Flies a projectile or grenade and turns what it meets into damage, effects and decals. Each
 * frame update() moves it and lookAhead() casts a ray; that ray, or onCollisionEnter() for physics
 * contacts, leads to DestroyBullet(), which damages through hitPlain() or explode(), leaves its
 * marks, detaches the trailing parts and calls end(). A grenade whose fuse runs out goes through
 * DestroyGrenade() instead. Both endings set alreadyDestroyed first, and the ray and the contact
 * handler check it before they report a hit. A pooled projectile needs InitializePooling() once
 * and ResetPooling() before each new launch.
 */
#include "gameplay/weapons/kx_bullet.h"

#include "engine/core/ray.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/trail_renderer.h"
#include "engine/scene/world.h"
#include "gameplay/actors/kx_actor_utils.h"
#include "gameplay/actors/kx_constants.h"
#include "gameplay/characters/kx_character.h"
#include "gameplay/weapons/hit_targets.h"
#include "gameplay/weapons/kx_camera_shaker.h"
#include "gameplay/world/kx_destroy_timer.h"

namespace kx {

using namespace engine;

void KxBullet::describe(TypeBuilder<KxBullet>& t) {
    t.field("isGrenade", &KxBullet::isGrenade);
    t.field("explodeTimer", &KxBullet::explodeTimer, engine::atLeast(0));
    t.field("friendlyFire", &KxBullet::friendlyFire);
    t.field("UsePhysicsToTranslate", &KxBullet::UsePhysicsToTranslate);
    t.field("UsePhysicsCollisions", &KxBullet::UsePhysicsCollisions);
    t.field("team", &KxBullet::team);
    t.field("Damage", &KxBullet::Damage);
    t.field("HitForce", &KxBullet::HitForce);
    t.field("BulletSpeed", &KxBullet::BulletSpeed, engine::atLeast(0));
    t.field("BulletAccel", &KxBullet::BulletAccel);
    t.field("temperatureMod", &KxBullet::temperatureMod);
    t.field("fwd", &KxBullet::fwd);
    t.field("RadialDamage", &KxBullet::RadialDamage);
    t.field("DamageRadius", &KxBullet::DamageRadius, engine::atLeast(0));
    t.field("RadialForce", &KxBullet::RadialForce);
    t.field("cameraShakeFactor", &KxBullet::cameraShakeFactor);
    t.field("cameraShakeDuration", &KxBullet::cameraShakeDuration, engine::atLeast(0));
    t.field("generatesBloodDamage", &KxBullet::generatesBloodDamage);
    t.field("DefaultImpactFX", &KxBullet::DefaultImpactFX);
    t.field("UseDefaultImpactFX", &KxBullet::UseDefaultImpactFX);
    t.field("DefaultImpactDecal", &KxBullet::DefaultImpactDecal);
    t.field("DetachOnDie", &KxBullet::DetachOnDie);
    t.field("usePooling", &KxBullet::usePooling);
    t.field("timeToLive", &KxBullet::timeToLive, engine::atLeast(0));
    t.field("DetachablePositions", &KxBullet::DetachablePositions);
    t.field("DetachableRotations", &KxBullet::DetachableRotations);
    t.field("DetachableScales", &KxBullet::DetachableScales);
    t.field("OriginalScale", &KxBullet::OriginalScale);
    t.field("alreadyDestroyed", &KxBullet::alreadyDestroyed);
    t.field("playerCamera", &KxBullet::playerCamera);
    t.field("finalTarget", &KxBullet::finalTarget);
    t.field("playerNmb", &KxBullet::playerNmb);
}

namespace {

// Vehicles are left out on purpose of the callers: where they take damage their tag is tested
// separately, and DestroyBullet() puts a decal on a vehicle but not on an actor.
bool isActorTag(const std::string& tagName) {
    return tagName == tag::Player || tagName == tag::Enemy || tagName == tag::AIPlayer;
}

bool passesThrough(const SceneObject& object) {
    return object.compareTag(tag::Bullets) || object.compareTag(tag::MainCamera);
}

} // namespace

// ---- pooling -------------------------------------------------------------------------------

void KxBullet::InitializePooling() {
    // Grenades are skipped because DestroyGrenade() destroys the object, so its parts never return
    // for a second flight.
    if (!DetachOnDie.empty() && !isGrenade) {
        DetachablePositions.clear();
        DetachableRotations.clear();
        DetachableScales.clear();
        for (const ObjectRef& ref : DetachOnDie) {
            SceneObject* part = ref.get();
            const Node* node = part ? &part->node() : nullptr;
            // A missing part still pushes a neutral pose, so entry i of the three lists belongs to
            // DetachOnDie[i]: with parts {A, null, C}, C has index 2 in each, as ResetPooling()
            // expects.
            DetachablePositions.push_back(node ? node->localPosition() : Vec3(0.0f));
            DetachableRotations.push_back(node ? node->localRotation() : kIdentity);
            DetachableScales.push_back(node ? node->localScale() : Vec3(1.0f));
            if (!part) continue;
            auto* timer = part->addComponent<KxDestroyTimer>();
            timer->UseObjectPooling = true;
            // Kept off while the part is attached; detachParts() switches it on.
            timer->setEnabled(false);
        }
    }
    // The weapon multiplies this stored scale by its BulletSize at each launch. Multiplying the
    // current scale instead would compound: size 2 would give 2, then 4, then 8.
    OriginalScale = node().localScale();
}

void KxBullet::ResetPooling() {
    alreadyDestroyed = false;
    // hitPlain() turns this off when a victim's own effect replaces the default one, so the next
    // flight has to start with it on again.
    UseDefaultImpactFX = true;
    if (!DetachOnDie.empty() && !isGrenade) {
        for (size_t i = 0; i < DetachOnDie.size(); ++i) {
            SceneObject* part = DetachOnDie[i].get();
            if (!part) continue;
            // The parent is set first because the saved pose is local to the projectile; under the
            // pool root it would mean another place.
            part->node().setParent(&object(), false);
            if (i < DetachablePositions.size()) {
                part->node().setLocalPosition(DetachablePositions[i]);
                part->node().setLocalRotation(DetachableRotations[i]);
                part->node().setLocalScale(DetachableScales[i]);
            }
            if (auto* timer = part->getComponent<KxDestroyTimer>()) {
                // Stopped and rewound, or a part reused before its removal time would be taken
                // away in the middle of the new flight.
                timer->setEnabled(false);
                timer->Timer = 0.0f;
            }
            // A part whose timer ran out was deactivated; the reused projectile shows it again.
            part->setActive(true);
        }
    }
    // The weapon has already moved the projectile to the muzzle, so points kept from the last
    // flight would draw a streak from there to here.
    if (auto* trail = object().getComponentInChildren<TrailRenderer>(true)) trail->clear();
}

// ---- flight --------------------------------------------------------------------------------

void KxBullet::onEnable() {
    // Armed at each activation, so a reused projectile is pushed again. The push itself waits for
    // update(), by which time the weapon has written BulletSpeed; it does so after activating the
    // projectile.
    physicsPushPending_ = UsePhysicsToTranslate && !isGrenade;
    if (!UsePhysicsToTranslate) keepTriggersOutOfBroadphase();
}

// Its hits come from the look-ahead ray, which ignores triggers; its own triggers then need no
// pairs, and thousands in flight would otherwise fill the broadphase that every ray walks.
void KxBullet::keepTriggersOutOfBroadphase() {
    for (Collider* collider : object().getComponents<Collider>()) {
        if (collider->isTrigger) collider->inBroadphase = false;
    }
}

void KxBullet::update() {
    const float dt = time().deltaTime;
    if (UsePhysicsToTranslate) {
        pushByPhysics();
    } else {
        move(dt);
    }
    // Cast after the move, so the ray starts from this frame's position, and before the lifetime
    // check, so a hit in the last frame still counts.
    lookAhead();
    if (alreadyDestroyed) return; // it hit something and has ended
    if (isGrenade) {
        // Lowered and tested in the same frame: a fuse of 0.01 s goes off in a 0.02 s frame. The
        // blast has no surface to go by, so it gets the grenade's own position and a downward
        // normal.
        if (explodeTimer > 0.0f) explodeTimer -= dt;
        if (explodeTimer <= 0.0f) DestroyGrenade(-kUp, node().position(), &node());
        return;
    }
    timeToLive -= dt;
    // Running out of time ends the flight without damage or impact effect, and the parts stay
    // attached.
    if (timeToLive <= 0.0f) end();
}

void KxBullet::move(float dt) {
    // A slowing projectile stops changing speed once it is down to 0.01 m per frame.
    if (BulletSpeed > 0.01f) BulletSpeed += BulletAccel * dt;
    fwd = node().forward(); // a translation keeps the facing
    node().translate(fwd * BulletSpeed);
}

// Physics-driven projectiles get one push per flight, along their own facing, on their first
// frame (the body is in the physics world by then, so the force is not dropped).
void KxBullet::pushByPhysics() {
    if (!physicsPushPending_) return;
    // Cleared before the body is looked up, so a projectile without one does not search again
    // every frame. The force is ten times the speed: BulletSpeed 1 gives 10.
    physicsPushPending_ = false;
    if (auto* body = getComponent<RigidBody>()) body->addForce(node().forward() * (BulletSpeed * 10.0f));
}

float KxBullet::lookAheadDistance() const {
    // Speed 1 looks 2 m ahead; speed 0.3 would look 0.6 m and gets the floor of 0.8 m. Reaching
    // past one frame's step keeps a fast projectile from skipping a thin wall.
    return std::max(2.0f * BulletSpeed, 0.8f);
}

// Finds the nearest collider within two frames of travel that does not let projectiles pass.
// Colliders tagged "Bullets" or "MainCamera" are looked through in the same cast, so a shot of
// several projectiles launched together does not hide what lies behind its neighbours.
// The ray takes `fwd` as it is: the physics world normalises ray directions itself.
void KxBullet::lookAhead() {
    // In this class move() alone writes fwd, so a projectile driven by physics casts no ray unless
    // its data sets a direction; its hits then come from onCollisionEnter().
    if (alreadyDestroyed || fwd == kZero3) return;
    if (!physics_) {
        physics_ = world().findSystem<PhysicsWorld>();
        rayLayers_ = hit::defaultRayLayers(world());
    }
    PhysicsWorld* physics = physics_;
    if (!physics) return;
    const Ray ray{node().position(), fwd};
    const LayerMask layers = rayLayers_;
    std::optional<RayHit> found = physics->raycast(ray, lookAheadDistance(), layers, QueryTriggers::Ignore);
    if (!found) return;
    SceneObject* target = found->object.get();
    if (!target) return;
    // The query for all hits runs just when the nearest collider is one to look through. Its loop
    // stops at the first acceptable hit, so it relies on the hits being listed from near to far.
    if (passesThrough(*target)) {
        found.reset();
        for (const RayHit& each :
             physics->raycastAll(ray, lookAheadDistance(), layers, QueryTriggers::Ignore)) {
            SceneObject* candidate = each.object.get();
            if (!candidate || passesThrough(*candidate) || candidate->node().isDescendantOf(object()))
                continue;
            found = each;
            break;
        }
        if (!found) return;
        target = found->object.get();
    }
    // A collider of the projectile itself must not end its flight.
    if (target->node().isDescendantOf(object())) return;
    // Copied, because DestroyBullet() reads the tag again after the damage, when the target may
    // have changed.
    const std::string hitTag = target->tag();
    DestroyBullet(found->normal, found->point, &target->node(), target, hitTag);
}

void KxBullet::onCollisionEnter(const Collision& collision) {
    // One physics step can report several contacts; after the first has set the flag, the rest are
    // ignored.
    if (!UsePhysicsCollisions || alreadyDestroyed) return;
    SceneObject* other = collision.object.get();
    if (!other) return;
    const std::string hitTag = other->tag();
    DestroyBullet(collision.normal, collision.point, &other->node(), other, hitTag);
}

// ---- hits ----------------------------------------------------------------------------------

void KxBullet::DestroyBullet(Vec3 HitNormal, Vec3 HitPos, Node* /*HitTransform*/, SceneObject* Target,
                             const std::string& HitTag) {
    alreadyDestroyed = true;
    if (RadialDamage) {
        explode(Target, HitNormal, HitPos);
    } else {
        hitPlain(Target, HitTag, HitNormal, HitPos);
    }
    // Placed after the damage, since hitPlain() may have switched the default effect off.
    // explode() leaves it on, so a blast shows it beside its victims' effects.
    if (DefaultImpactFX && UseDefaultImpactFX) hit::spawnFacing(world(), DefaultImpactFX, HitPos, HitNormal);
    if (!isActorTag(HitTag)) leaveDecal(HitPos, HitNormal, Target);
    // The parts have to leave before end(), or they would disappear with the projectile. For a
    // pooled one the new parent is the pool root.
    detachParts(node().parentObject(), !usePooling);
    end();
}

// Every collider counts: an actor with two colliders in the sphere is hit twice. Handles, because
// a victim's damage may destroy others of the list.
std::vector<Ref<Collider>> KxBullet::collidersInBlast(const Vec3& center) const {
    std::vector<Ref<Collider>> inBlast;
    auto* physics = world().findSystem<PhysicsWorld>();
    if (!physics) return inBlast;
    // Unlike the look-ahead ray, the blast tests all layers.
    for (Collider* each :
         physics->overlapSphere(center, DamageRadius, LayerMask::all(), QueryTriggers::Ignore)) {
        inBlast.emplace_back(each);
    }
    return inBlast;
}

void KxBullet::explode(SceneObject* Target, const Vec3& HitNormal, const Vec3& HitPos) {
    // The normal points out of the surface, so the minus sign pushes the target inward: normal (0,
    // 0, 1) with HitForce 100 gives (0, 0, -100).
    if (Target) hit::pushAt(*Target, HitNormal * -HitForce, HitPos);
    // A pooled rocket stays kinematic and without its collider until prepareForFlight() in the
    // weapon restores both at the next launch.
    if (auto* body = getComponent<RigidBody>()) body->setKinematic(true);
    if (auto* collider = getComponent<Collider>()) collider->setEnabled(false);

    const Vec3 center = node().position();
    for (const Ref<Collider>& ref : collidersInBlast(center)) {
        Collider* collider = ref.get();
        if (!collider) continue;
        SceneObject& victim = collider->object();
        // Props come first because the tag filter below would drop them. A prop of the
        // projectile's own team fails this test and is dropped there.
        if (isEnemyProp(victim)) {
            damageDestroyableInBlast(victim, center);
            continue;
        }
        if (!isActorTag(victim.tag()) && !victim.compareTag(tag::Vehicles)) continue;
        // Each victim takes the full Damage wherever it stands in the sphere; distance does not
        // lessen it.
        const Victim damaged = damageActor(victim);
        if (damaged == Victim::None) {
            damageMessageTarget(victim, center, true);
            continue;
        }
        // Vehicles take the damage without the push. The force's radius is three times
        // DamageRadius, 9 m for 3 m, though the victims themselves come from the 3 m sphere.
        if (damaged == Victim::Character) {
            if (RigidBody* body = collider->attachedRigidBody())
                body->addExplosionForce(RadialForce, center, DamageRadius * 3.0f);
        }
        showVictimEffect(HitPos, HitNormal);
    }
    explosionShake();
}

void KxBullet::hitPlain(SceneObject* Target, const std::string& HitTag, const Vec3& HitNormal,
                        const Vec3& HitPos) {
    if (!Target) return;
    if (HitTag == tag::Destroyable) {
        if (!isEnemyProp(*Target)) return;
        // The blood switch also decides the push: with it off, the prop takes the same damage by
        // the other message and is not pushed.
        if (generatesBloodDamage) {
            hit::sendDamageMessages(*Target, node().position(), temperatureMod, msg::ApplyDamage, Damage,
                                    this);
            hit::pushAt(*Target, HitNormal * -HitForce, HitPos);
        } else {
            hit::sendDamageMessages(*Target, node().position(), temperatureMod, msg::ApplyDamageNoVFX, Damage,
                                    this);
        }
        return;
    }
    // Scenery stops here and gets just the default effect and the decal from DestroyBullet().
    if (!isActorTag(HitTag) && HitTag != tag::Vehicles) return;
    if (damageActor(*Target) == Victim::None) {
        damageMessageTarget(*Target, node().position(), generatesBloodDamage);
        return;
    }
    // finalTarget is the actor damageActor() has just hit. If it has no DamageFX the flag stays on
    // and the default effect is shown.
    if (generatesBloodDamage && finalTarget && finalTarget->DamageFX) {
        hit::spawnFacing(world(), finalTarget->DamageFX, HitPos, HitNormal);
        UseDefaultImpactFX = false;
    }
}

// A relay that refers to a character decides by its team; a relay without one (a vehicle's
// model) leaves the decision to the vehicle component.
KxBullet::Victim KxBullet::damageActor(SceneObject& target) {
    KxActor* victim = nullptr;
    Victim kind = Victim::None;
    auto* utils = target.getComponent<KxActorUtils>();
    // A relay with a character settles the case even when the teams match: the result is None and
    // the vehicle test is not tried. The team compared is the relay's, not the character's.
    if (utils && utils->character) {
        if (utils->team != team) {
            victim = utils->character.get();
            kind = Victim::Character;
        }
    } else if (KxActor* vehicle = hit::vehicleOn(target); vehicle && vehicle->team != team) {
        victim = vehicle;
        kind = Victim::Vehicle;
    }
    if (!victim) return Victim::None;
    finalTarget = victim;
    victim->ApplyDamage(Damage, temperatureMod, team, node().position(), generatesBloodDamage, HitForce,
                        playerNmb);
    return kind;
}

void KxBullet::damageMessageTarget(SceneObject& target, const Vec3& position, bool withVFX) {
    hit::damageMessageTarget(target, team, position, temperatureMod,
                             withVFX ? msg::ApplyDamage : msg::ApplyDamageNoVFX, Damage, this);
}

bool KxBullet::isEnemyProp(const SceneObject& target) const {
    if (!target.compareTag(tag::Destroyable)) return false;
    // An object with the tag but no team is not an enemy prop, so it takes no damage from
    // projectiles.
    const std::optional<int> propTeam = hit::destroyableTeam(target);
    return propTeam && *propTeam != team;
}

void KxBullet::damageDestroyableInBlast(SceneObject& target, const Vec3& center) {
    // Pushed first, while the body is sure to exist; the damage may destroy the prop.
    if (auto* body = target.getComponent<RigidBody>())
        body->addExplosionForce(RadialForce, center, DamageRadius * 3.0f);
    hit::sendDamageMessages(target, center, temperatureMod, msg::ApplyDamage, Damage, this);
}

void KxBullet::showVictimEffect(const Vec3& HitPos, const Vec3& HitNormal) {
    KxActor* victim = finalTarget.get();
    if (generatesBloodDamage && victim && victim->DamageFX)
        hit::spawnFacing(world(), victim->DamageFX, HitPos, HitNormal);
}

void KxBullet::leaveDecal(const Vec3& HitPos, const Vec3& HitNormal, SceneObject* parent) {
    SceneObject* decal = hit::spawnFacing(world(), DefaultImpactDecal, HitPos, HitNormal);
    if (!decal) return;
    // One centimetre along its facing keeps the decal out of the surface's own plane, where the
    // two would flicker.
    decal->node().translate(decal->node().forward() * 0.01f);
    if (parent) decal->node().setParent(parent, true);
}

void KxBullet::explosionShake() const {
    if (KxCameraShaker* shaker = KxCameraShaker::on(playerCamera.get()))
        shaker->ExplosionShake(cameraShakeFactor, cameraShakeDuration);
}

// ---- grenades ------------------------------------------------------------------------------

bool KxBullet::isGrenadeVictim(const SceneObject& target) const {
    const auto* utils = target.getComponent<KxActorUtils>();
    if (!utils) return false;
    // friendlyFire widens the rule for "Player" objects alone: with it on, a team 1 grenade hurts
    // a team 1 player but still spares a team 1 AIPlayer or Enemy.
    if (target.compareTag(tag::Player)) return friendlyFire || utils->team != team;
    if (target.compareTag(tag::AIPlayer) || target.compareTag(tag::Enemy)) return utils->team != team;
    return false;
}

void KxBullet::DestroyGrenade(Vec3 HitNormal, Vec3 HitPos, Node* /*HitTransform*/) {
    alreadyDestroyed = true;
    // Body and colliders go at once rather than later in the frame, so the blast query below
    // cannot find the grenade itself.
    if (auto* body = getComponent<RigidBody>()) world().destroyImmediate(*body);
    for (Collider* collider : object().getComponents<Collider>())
        world().destroyImmediate(*collider);

    const Vec3 center = node().position();
    for (const Ref<Collider>& ref : collidersInBlast(center)) {
        Collider* collider = ref.get();
        if (!collider) continue;
        SceneObject& victim = collider->object();
        if (isEnemyProp(victim)) {
            damageDestroyableInBlast(victim, center);
            continue;
        }
        if (!isGrenadeVictim(victim)) {
            damageMessageTarget(victim, center, true);
            continue;
        }
        if (RigidBody* body = collider->attachedRigidBody())
            body->addExplosionForce(RadialForce, center, DamageRadius * 3.0f);
        // The relay must exist here, because isGrenadeVictim() returns true only after finding
        // one. Its character may be unset; then the body is pushed but nobody is damaged.
        KxCharacter* character = victim.getComponent<KxActorUtils>()->character.get();
        if (!character) continue;
        finalTarget = character;
        character->ApplyDamage(Damage, temperatureMod, team, center, generatesBloodDamage, HitForce,
                               playerNmb);
    }
    if (DefaultImpactFX && UseDefaultImpactFX) {
        InstantiateOptions options;
        options.position = HitPos + Vec3(0.0f, 0.32f, 0.0f);
        options.rotation = kIdentity;
        world().instantiate(DefaultImpactFX, options);
    }
    if (SceneObject* decal = hit::spawnFacing(world(), DefaultImpactDecal, HitPos, HitNormal))
        decal->node().translate(decal->node().forward() * 0.01f);
    explosionShake();
    // A grenade has no pool, and InitializePooling() gives its parts no timers, so they go to the
    // scene root and get new ones where needed.
    detachParts(nullptr, true);
    world().destroy(object());
}

// ---- ending --------------------------------------------------------------------------------

// Leaves the detached parts where they are under `newParent` (null: the scene root), counting
// down their removal. Parts of a pooled projectile reuse the timer made at pool set-up; the
// others get a new one, so nothing a projectile leaves behind stays for ever.
void KxBullet::detachParts(SceneObject* newParent, bool addTimers) {
    for (const ObjectRef& ref : DetachOnDie) {
        SceneObject* part = ref.get();
        if (!part) continue;
        part->node().setParent(newParent, true);
        KxDestroyTimer* timer = part->getComponent<KxDestroyTimer>();
        if (!timer && addTimers) timer = part->addComponent<KxDestroyTimer>();
        if (!timer) continue;
        timer->DestroyTime = kDetachedLifetime;
        timer->Timer = 0.0f;
        timer->setEnabled(true);
    }
}

// Deactivating is enough for a pooled projectile, since the weapon finds it again by slot number
// and keeps no list of free ones.
void KxBullet::end() {
    if (usePooling) {
        object().setActive(false);
    } else {
        world().destroy(object());
    }
}

} // namespace kx
