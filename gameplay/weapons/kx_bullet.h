#pragma once

// A projectile: a bullet, rocket or other shot that a weapon launches, or a grenade that a
// character throws. A projectile moves `BulletSpeed` metres per frame along its facing, looks
// ahead for what it will meet within the next two frames, deals damage by team rules (in a
// radius when it explodes), leaves an impact effect and a decal, and then goes back to its
// weapon's pool or destroys itself. A grenade is moved by physics and explodes when its fuse
// runs out. A projectile that moves by its own ray keeps its trigger colliders out of the
// physics broadphase, where they would cost every step and every other projectile's ray.

#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/layers.h"

#include <string>
#include <vector>

namespace engine {
class PhysicsWorld;
}

namespace kx {

class KxActor;

class KxBullet : public engine::Reflect<KxBullet, engine::Component> {
public:
    static constexpr const char* kTypeName = "KxBullet";
    static void describe(engine::TypeBuilder<KxBullet>& t);

    // Seconds a detached part (trail, smoke) stays in the world after its projectile ended.
    static constexpr float kDetachedLifetime = 10.0f;

    // ---- fields, in declaration order ---------------------------------------------------
    bool isGrenade = false;
    float explodeTimer = 5.0f; // grenade fuse, seconds
    bool friendlyFire = true;  // a grenade also hurts "Player" objects of its own team
    bool UsePhysicsToTranslate = false;
    bool UsePhysicsCollisions = false;
    int team = 0;
    int Damage = 0;
    float HitForce = 100.0f;
    float BulletSpeed = 1.0f; // metres per frame
    float BulletAccel = 0.0f; // metres per frame, per second
    float temperatureMod = 0.0f;
    engine::Vec3 fwd{0.0f};    // flight direction of the last frame, world space
    bool RadialDamage = false; // explodes on impact
    float DamageRadius = 3.0f;
    float RadialForce = 600.0f;
    float cameraShakeFactor = 3.0f;
    float cameraShakeDuration = 0.5f;
    bool generatesBloodDamage = true;
    engine::TemplateRef DefaultImpactFX;
    bool UseDefaultImpactFX = true;
    engine::TemplateRef DefaultImpactDecal;
    std::vector<engine::ObjectRef> DetachOnDie;
    bool usePooling = true;
    float timeToLive = 3.0f; // seconds; not counted for grenades
    std::vector<engine::Vec3> DetachablePositions;
    std::vector<engine::Quat> DetachableRotations;
    std::vector<engine::Vec3> DetachableScales;
    engine::Vec3 OriginalScale{0.0f};
    bool alreadyDestroyed = false;
    engine::ObjectRef playerCamera; // the shooter's follow camera (a KxCameraShaker on it shakes)
    engine::Ref<KxActor> finalTarget;
    int playerNmb = 99; // 99: no player

    // ---- operations ---------------------------------------------------------------------
    void InitializePooling();
    void ResetPooling();
    // `HitTransform` is accepted for the callers' sake and not used.
    void DestroyBullet(engine::Vec3 HitNormal, engine::Vec3 HitPos, engine::Node* HitTransform,
                       engine::SceneObject* Target, const std::string& HitTag);
    void DestroyGrenade(engine::Vec3 HitNormal, engine::Vec3 HitPos, engine::Node* HitTransform);

    // Length of the look-ahead ray for the current speed.
    float lookAheadDistance() const;

    void onEnable() override;
    void update() override;
    void onCollisionEnter(const engine::Collision& collision) override;

private:
    std::vector<engine::Ref<engine::Collider>> collidersInBlast(const engine::Vec3& center) const;
    void keepTriggersOutOfBroadphase();
    void move(float dt);
    void pushByPhysics();
    void lookAhead();
    void explode(engine::SceneObject* Target, const engine::Vec3& HitNormal, const engine::Vec3& HitPos);
    void hitPlain(engine::SceneObject* Target, const std::string& HitTag, const engine::Vec3& HitNormal,
                  const engine::Vec3& HitPos);
    enum class Victim { None, Character, Vehicle };
    // Damages the actor behind `target` (through its relay, else as a vehicle) when it is of
    // another team; returns what was damaged.
    Victim damageActor(engine::SceneObject& target);
    // An enemy actor without a relay (see KxMessageTarget) gets the message sequence.
    void damageMessageTarget(engine::SceneObject& target, const engine::Vec3& position, bool withVFX);
    // A "Destroyable" object whose prop component belongs to another team.
    bool isEnemyProp(const engine::SceneObject& target) const;
    void damageDestroyableInBlast(engine::SceneObject& target, const engine::Vec3& center);
    bool isGrenadeVictim(const engine::SceneObject& target) const;
    void showVictimEffect(const engine::Vec3& HitPos, const engine::Vec3& HitNormal);
    void leaveDecal(const engine::Vec3& HitPos, const engine::Vec3& HitNormal, engine::SceneObject* parent);
    void explosionShake() const;
    void detachParts(engine::SceneObject* newParent, bool addTimers);
    void end();

    bool physicsPushPending_ = false;
    // The world's physics and the layers the look-ahead ray tests, taken on the first ray: both
    // last as long as the world, and thousands of projectiles would otherwise look them up by
    // type and by layer name every frame. Non-owning.
    engine::PhysicsWorld* physics_ = nullptr;
    engine::LayerMask rayLayers_;
};

} // namespace kx
