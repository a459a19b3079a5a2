#pragma once

// Owns and drives one hover vehicle. Placed in a level, it creates the vehicle from its template
// as its own child, and at every physics step turns the driver's input into motion: a speed along
// the vehicle's forward axis with acceleration, decay and a limit, a heading that turns with
// steering in proportion to speed, a hover height held by two ground probes, tilt of the body
// with speed and turning, an orientation that follows the ground, spinning and steering wheels,
// an engine sound that follows the throttle, a turret that turns toward an aim point, and turret
// fire. Without a driver, or with the engine off, the vehicle coasts to a stop and settles lower.
//
// The driver's character controller writes playerCtrlMap, driverController and controlON on
// getting in and clears them on getting out; the controller calls its GetOutsideVehicle when the
// driver presses "Use". Presses read in the physics step are consumed once per press, so a frame
// with several physics steps fires once and a frame with none keeps the press for the next.
//
// Source units: kx_vehicle_controller.cpp (creation, engine, input, fire),
// kx_vehicle_controller_motion.cpp (movement, hover, tilt, wheels),
// kx_vehicle_controller_turret.cpp (turret aim).

#include "engine/audio/audio_source.h"
#include "engine/physics/ray_hit.h"
#include "engine/render/renderer.h"
#include "engine/scene/component.h"

#include <optional>
#include <string>
#include <vector>

namespace engine {
class InputSystem;
}

namespace kx {

class KxCharacterController;
class KxVehicle;

class KxVehicleController : public engine::Reflect<KxVehicleController, engine::Component> {
public:
    static constexpr const char* kTypeName = "KxVehicleController";
    static void describe(engine::TypeBuilder<KxVehicleController>& t);

    // Input map entries the vehicle reads.
    enum Action { kSteer = 0, kThrottle = 1, kLookX = 2, kLookY = 3, kEngine = 5, kGetOut = 11, kFire = 15 };
    // Engine sound states.
    enum EngineSound { kSoundStopped = 0, kSoundIdle = 1, kSoundRunning = 2 };

    static std::vector<std::string> defaultControlMap();

    // ---- Basic Parameters -------------------------------------------------------------------
    std::vector<std::string> playerCtrlMap = defaultControlMap();
    engine::TemplateRef vehicle; // carries a KxVehicle
    engine::Ref<KxVehicle> actualVehicle;
    engine::ObjectRef actualVisualVehicle;
    engine::TemplateRef playerSelection; // marker shown under the vehicle while driven
    float playerSelectionScale = 1.0f;
    engine::Ref<engine::Renderer> currentPlayerSelection;
    // ---- Movement ---------------------------------------------------------------------------
    bool controlON = false;     // a driver controls the vehicle
    bool orientToGround = true; // follow the ground's slope
    engine::Ref<KxCharacterController> driverController;
    engine::ObjectRef driver;  // a figure kept in the seat (or hidden), apart from the player
    bool VelocityMode = true;  // movement sets the velocity directly; never false
    float velocity = 0.0f;     // m/s along the vehicle's forward axis; negative reversing
    float acceleration = 1.0f; // m/s gained per second at full throttle
    float forceFactor = 1.0f;  // content data without behaviour
    float maxVelocity = 100.0f;
    float rotation = 0.0f; // heading, degrees
    float oldRotation = 0.0f;
    float steerAcceleration = 1.0f;   // degrees per step at full steering from 2 m/s up
    float rotationSpeed = 0.0f;       // smoothed heading change per step, for the body's roll
    float heightRotBlendSpeed = 3.0f; // per second: hover height and ground orientation
    engine::ObjectRef frontBbox;
    engine::ObjectRef backBbox;
    // ---- Turret Parameters ------------------------------------------------------------------
    float turretRotSpeed = 1.0f; // per second
    engine::ObjectRef turretRot; // beside the turret; looks at the aim point
    float lastShoot = 0.0f;      // game time of the last turret shot
    // ---- Weapon Parameters ------------------------------------------------------------------
    bool canShoot = true;
    engine::TemplateRef aimTarget; // template of the aim-point marker
    engine::ObjectRef actualAimTarget;
    engine::Vec3 aimRotation{0.0f};   // content data without behaviour
    engine::Vec3 tiltRotations{0.0f}; // content data without behaviour
    engine::Vec3 vehicleFinalHeight{0.0f};
    engine::Vec3 floorPos{0.0f}; // content data without behaviour
    engine::Ref<engine::AudioSource> vehicleEngine;
    int playingEngineAudio = kSoundStopped;
    float h = 0.0f; // steering, -1 to 1
    float v = 0.0f; // throttle, -1 to 1
    engine::RayHit hit;

    // ---- operations -----------------------------------------------------------------------
    void CreateVehicle();
    void SetOnOff(bool active);
    void UpdateWheels();
    void UpdatebasicInputs();
    void UpdatePassengers();
    void UpdateInputs();
    void UpdateRotation();
    void UpdateHeight();
    void UpdateTurret();
    void UpdateInertia();
    void UpdateOffHeight();
    void UpdateMovement();
    // The ground below `initPos` (within 100 m) raised by `offset`; `initPos` itself when there
    // is none.
    engine::Vec3 rayCastOffset(engine::Vec3 initPos, float offset);
    void PlayEngineAudio(int playType, bool playStop);
    void Shoot();

    void onCreate() override;
    void update() override;
    void fixedUpdate() override;

private:
    engine::InputSystem& input() const;
    const std::string& inputName(int action) const;
    float axis(int action, bool raw) const;
    // A press of the button that no earlier physics step of this frame took.
    bool consumePress(int action) const;
    bool driverUsesJoystick() const;
    void createProbes();
    void createSelectionMarker();
    // The nearest hit of a ray straight down on the level geometry, triggers ignored.
    std::optional<engine::RayHit> groundBelow(engine::Vec3 from, float reach) const;
    // One physics step of a fall under the world's gravity, for a vehicle with no ground below.
    void fall();
    // Turns the controller toward the ground's slope about the vehicle, so that a vehicle far
    // from where it was placed is not swung around that point.
    void tiltTowardGround(engine::Vec3 groundNormal, float fraction);
    void stickAim(engine::Vec3& aimPoint);
    bool pointerAim(engine::Vec3& aimPoint) const;
    void turnTurretToward(engine::Vec3 aimPoint);

    engine::Vec3 fallVelocity_{0.0f}; // gathered while falling; zero once ground is found
};

} // namespace kx
