#pragma once

// The damageable body of a drivable hover vehicle: an actor of type vehicle whose own object is
// its model. It holds the parts (body model, wheels, lights, seat, turret), mounts the turret
// weapon, carries the hover and tilt settings that its KxVehicleController reads, shows speed on
// its HUD while driven, and breaks apart when destroyed.
//
// The controller creates the vehicle from a template as its child and sets `controller` and
// `m_rigidbody` right after; the vehicle's start step then finds both. Empty, the vehicle's team
// is -1; driven, it takes its driver's team (set by the driver's character controller).

#include "engine/anim/animator.h"
#include "engine/core/curve_field.h"
#include "engine/physics/rigid_body.h"
#include "gameplay/actors/kx_actor.h"

#include <string>
#include <vector>

namespace kx {

class KxVehicleController;
class KxWeapon;

class KxVehicle : public engine::Reflect<KxVehicle, KxActor> {
public:
    static constexpr const char* kTypeName = "KxVehicle";
    static void describe(engine::TypeBuilder<KxVehicle>& t);

    // The team of a vehicle nobody drives.
    static constexpr int kNoTeam = -1;

    KxVehicle() { type = CHT::vehicle; }

    // ---- Vehicle ----------------------------------------------------------------------------
    bool turnedOn = false;           // the engine is on; the driver toggles it
    engine::ObjectRef visualVehicle; // the body model: tilts and carries the ground probes
    // ---- Vehicle Type -----------------------------------------------------------------------
    bool rotateWheels = true;                          // spin the wheels and set them on the ground
    std::vector<engine::ObjectRef> rotWheels;          // steering wheels (spin and steer)
    std::vector<engine::ObjectRef> wheelsPivots;       // one steering pivot per steering wheel
    std::vector<engine::ObjectRef> staticWheels;       // wheels that spin but do not steer
    std::vector<engine::ObjectRef> staticWheelsPivots; // one pivot per static wheel
    engine::ObjectRef lights;                          // shown while the engine is on
    engine::Ref<engine::RigidBody> m_rigidbody;        // set by the controller at creation
    std::string HUDVehiclePicture;                     // sprite of the vehicle on its HUD
    // ---- Driver -----------------------------------------------------------------------------
    engine::ObjectRef driver;                  // the driving player's model; set by its controller
    engine::ObjectRef driverLocation;          // the seat: the driver's model sits there as its child
    engine::ObjectRef outDriverPos;            // where the driver is put on getting out
    std::vector<engine::ObjectRef> handsIKPos; // left, right
    std::vector<engine::ObjectRef> feetIKPos;  // left, right
    bool showDriver = true;                    // false hides the driver's model while driving
    // ---- Passengers (content data without behaviour) ----------------------------------------
    std::vector<engine::ObjectRef> passengers;
    std::vector<engine::ObjectRef> passengersLocations;
    bool showPassengers = true;
    // ---- Turret -----------------------------------------------------------------------------
    engine::ObjectRef turret;          // turns toward the aim point
    engine::ObjectRef turretWeaponPos; // the weapon's mount
    engine::TemplateRef weapon;        // carries a KxWeapon
    engine::Ref<KxWeapon> actualWeapon;
    float fireRate = 0.3f; // seconds between turret shots
    engine::Ref<engine::AudioSource> weaponAudio;
    // ---- Visual FX and anims ----------------------------------------------------------------
    float vehicleHeight = 0.5f;     // hover height above the ground while driven, metres
    float vehicleOffHeight = 0.25f; // resting height when not driven or off; the height at creation
    engine::Curve heightAnim;       // hover variation over time, metres
    float heightAnimSpeed = 1.0f;
    float actualHeight = 0.0f; // vehicleHeight plus heightAnim now; sets the ground probes' reach
    float tiltRotationsSpeed = 1.0f;
    float tiltFrontFactor = 1.0f; // body pitch, degrees per m/s
    float tiltSideFactor = 1.0f;  // body roll factor
    float wheelsXRot = 0.0f;      // accumulated wheel spin, degrees
    float wheelsYRot = 0.0f;      // steering angle of the steering wheels, degrees
    float wheelsSize = 1.0f;      // wheel height, metres; replaced at start by the drawn height
    float maxWheelTurn = 50.0f;   // steering lock, degrees
    // ---- Audio ------------------------------------------------------------------------------
    std::string engineIdle;    // clip while standing
    std::string engineRunning; // clip while driving
    engine::Ref<KxVehicleController> controller;
    engine::Ref<engine::Animator> animator; // content data without behaviour

    // ---- operations -----------------------------------------------------------------------
    void InitializeWeaponHUD();
    void UpdateVehicleHUD();
    void VehicleDestruction(bool temperatureDeath);
    void Die(bool temperatureDeath, bool addXp) override;

    void onStart() override;
    // Replaces the actor's frame step: the damage flash and the HUD; no temperature, stamina or
    // noise processing.
    void update() override;

protected:
    void CreateActorHUD() override;

private:
    // Wraps each wheel in a steering pivot "<wheel>_Pivot"; the last wheel with a renderer
    // gives wheelsSize.
    void makePivots(const std::vector<engine::ObjectRef>& wheels, std::vector<engine::ObjectRef>& pivots);
    void mountWeapon();
};

} // namespace kx
