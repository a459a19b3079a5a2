#pragma once

// A simulated (or kinematic) body. Its shape is the union of the enabled, non-trigger
// colliders on its object and on descendants that have no body of their own.
//
// Settings are applied to the simulation as soon as they are set, so that a body made
// non-kinematic can be pushed in the same call. On a body outside the physics world (inactive,
// disabled, template) velocity writes, impulses and velocity changes are kept and applied when it
// enters; continuous forces are dropped.

#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/field_traits.h"

namespace engine {

class PhysicsWorld;

enum class ForceMode {
    Force,          // newtons, integrated over the next step
    Acceleration,   // m/s^2 over the next step, whatever the mass
    Impulse,        // newton-seconds, at once
    VelocityChange, // m/s, at once, whatever the mass
};

class RigidBody : public Reflect<RigidBody, Component> {
public:
    static constexpr const char* kTypeName = "RigidBody";
    static void describe(TypeBuilder<RigidBody>& t);

    // ---- settings ------------------------------------------------------------------------
    float mass() const { return mass_; }
    void setMass(float kilograms); // [Limit: >= 1e-4; smaller values are raised]
    // Linear drag: each step the velocity is divided by (1 + dt * drag).
    float drag() const { return drag_; }
    void setDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float drag);
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool use);
    // A kinematic body follows its node and pushes dynamic bodies; forces do not move it.
    bool isKinematic() const { return isKinematic_; }
    void setKinematic(bool kinematic);

    // Per-axis freezing (world axes): a frozen axis neither moves nor turns from the simulation.
    void setFreezePosition(bool x, bool y, bool z);
    void setFreezeRotation(bool x, bool y, bool z);
    void setFreezeRotation(bool all) { setFreezeRotation(all, all, all); }
    bool freezesRotation() const { return freezeRotationX_ && freezeRotationY_ && freezeRotationZ_; }

    // ---- state ---------------------------------------------------------------------------
    Vec3 velocity() const;                  // m/s
    void setVelocity(const Vec3& velocity); // replaces the whole velocity and wakes the body
    Vec3 angularVelocity() const;           // degrees per second about each world axis
    void setAngularVelocity(const Vec3& degreesPerSecond);
    Vec3 position() const; // the body's world position (its node's)

    void addForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    void addForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode = ForceMode::Force);
    // Torque in newton-metres (Force), or the angular counterparts of the other modes.
    void addTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
    // A push away from `center` of `strength` at the centre, falling off linearly to 0 at
    // `radius` (no push beyond it). The push direction is taken from a point moved down by
    // `upwardsModifier`, which lifts the body. A radius <= 0 gives the full strength everywhere.
    void addExplosionForce(float strength, const Vec3& center, float radius, float upwardsModifier = 0.0f,
                           ForceMode mode = ForceMode::Force);

    bool isSleeping() const;
    void sleep();
    void wakeUp();

    bool inPhysicsWorld() const { return physicsSlot_ >= 0; }

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    friend class PhysicsWorld;
    PhysicsWorld* physics() const; // null when not registered

    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    bool freezePositionX_ = false, freezePositionY_ = false, freezePositionZ_ = false;
    bool freezeRotationX_ = false, freezeRotationY_ = false, freezeRotationZ_ = false;

    // Kept while the body is outside the physics world.
    Vec3 pendingVelocity_{0.0f};
    Vec3 pendingAngularVelocity_{0.0f}; // radians per second
    int physicsSlot_ = -1;
};

} // namespace engine
