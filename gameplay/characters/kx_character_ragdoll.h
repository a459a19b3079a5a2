#pragma once

// Turns a character's model into a physics ragdoll at death, pushes it from the hit, freezes
// it again after ragdollTimer seconds, and scatters an exploded body.
//
// The bones are the model's descendants that carry a RigidBody (the model's own living body
// excepted), tied together by ConeTwistJoints in the model template. While frozen a bone is
// kinematic and out of the physics world (its body, joints and colliders off), so the bones
// follow the animated model at no simulation cost; a live ragdoll puts them in the world,
// dynamic, with their colliders on and their joints made at the pose of the moment. A bone's
// colliders are those whose body is that bone: on the bone's object and on descendants without
// a body of their own.
//
// The held weapon drops when it has a collider to land on: it is detached to the scene root
// and simulated on a body of its own. A weapon without a collider stays in the hand.

#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/particle_system.h"
#include "engine/scene/component.h"

#include <vector>

namespace kx {

class KxCharacterRagdoll : public engine::Reflect<KxCharacterRagdoll, engine::Component> {
public:
    static constexpr const char* kTypeName = "KxCharacterRagdoll";
    static void describe(engine::TypeBuilder<KxCharacterRagdoll>& t);

    // Strength, radius (metres) and lift of the blast that scatters an exploded body.
    static constexpr float kExplosionForce = 20.0f;
    static constexpr float kExplosionRadius = 2.0f;
    static constexpr float kExplosionUpwardsModifier = 0.25f;
    // Bones farther than this from a push without a target are not candidates (metres).
    static constexpr float kNearestBoneRange = 200.0f;
    // Share of a death push that the dropped weapon receives.
    static constexpr float kWeaponForceShare = 0.1f;

    // One slot per rigid body found below the model; slots after the last bone stay empty.
    std::vector<engine::ObjectRef> ragdollBones;
    bool DeactivateAtStart = true;

    void InitializeRagdoll();
    void ActivateRagdoll();
    void DeactivateRagdoll();
    // Goes live if needed and pushes `target`'s body part (or the bone nearest `position`)
    // with the impulse `force` at `position`.
    void SetForceToRagdoll(engine::Vec3 position, engine::Vec3 force, engine::ObjectRef target);
    // Blows every bone away from `position` and plays the body's particle effects.
    void SetExplosiveForce(engine::Vec3 position);

    bool ragdollActive() const { return active; }
    engine::Vec3 lastForce() const { return lastForce_; }
    engine::Vec3 lastForcePosition() const { return lastForcePosition_; }
    int forcesReceived() const { return forcesReceived_; }
    engine::SceneObject* weapon() const { return weaponObject.get(); }

    void onCreate() override;
    void onStart() override;
    void update() override;

private:
    void findWeapon();
    void collectBones();
    void collectParticles();
    void freezeBones();
    void dropWeapon();
    // The rigid body of the part that `target` belongs to, else of the bone nearest `position`.
    engine::RigidBody* pushedBody(const engine::Vec3& position, const engine::ObjectRef& target) const;
    engine::RigidBody* nearestBone(const engine::Vec3& position) const;
    // The colliders that make up the bone's shape, the weapon's left out.
    std::vector<engine::Collider*> boneColliders(engine::SceneObject& bone) const;
    void setBoneSimulated(engine::SceneObject& bone, bool simulated);
    // Puts every bone in the physics world, moving at `velocity` (m/s).
    void enterPhysics(const engine::Vec3& velocity);
    // The living body stops when the ragdoll takes over, so that its capsule does not hold
    // the bones up and its body does not fall away without a shape.
    void stopLivingBody();

    engine::ObjectRef weaponObject;
    std::vector<engine::Ref<engine::ParticleSystem>> VFXParticles;
    bool active = false;
    float ragdollTimer = 5.0f;       // seconds a live ragdoll stays live
    float activeRagdollTimer = 0.0f; // seconds live so far
    bool initialized_ = false;

    engine::Vec3 lastForce_{0.0f};
    engine::Vec3 lastForcePosition_{0.0f};
    int forcesReceived_ = 0;
};

} // namespace kx
