// Creation, engine switching and sound, the per-frame and physics steps, input and turret fire
// of the vehicle controller.

#include "gameplay/vehicles/kx_vehicle_controller.h"

#include "engine/input/input_system.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene/world.h"
#include "gameplay/actors/kx_constants.h"
#include "gameplay/characters/kx_character_controller.h"
#include "gameplay/game/kx_control_map.h"
#include "gameplay/game/kx_player_settings.h"
#include "gameplay/game/kx_utils.h"
#include "gameplay/vehicles/kx_vehicle.h"
#include "gameplay/weapons/kx_weapon.h"
#include "gameplay/world/kx_copy_position.h"

namespace kx {

using namespace engine;

namespace {

// The ground probes sit this far above the controller and d / kProbeSpread ahead and behind,
// where d is the length of the vehicle's box collider.
constexpr float kProbeLift = 1.0f;
constexpr float kProbeSpread = 2.5f;
// The selection marker sits this far off the controller's position on each axis, and this far
// above the floor while it follows the vehicle.
constexpr float kSelectionOffset = 0.1f;
constexpr float kSelectionFloorOffset = 0.1f;
// Throttle beyond which the running sound plays, and below which the idle sound does.
constexpr float kRunningThrottle = 0.1f;
// The gap between the two limits keeps a throttle hovering near one value from switching the sound
// back and forth.
constexpr float kIdleThrottle = 0.01f;

} // namespace

void KxVehicleController::describe(TypeBuilder<KxVehicleController>& t) {
    using C = KxVehicleController;
    t.field("playerCtrlMap", &C::playerCtrlMap);
    t.field("vehicle", &C::vehicle);
    t.field("actualVehicle", &C::actualVehicle);
    t.field("actualVisualVehicle", &C::actualVisualVehicle);
    t.field("playerSelection", &C::playerSelection);
    t.field("playerSelectionScale", &C::playerSelectionScale);
    t.field("currentPlayerSelection", &C::currentPlayerSelection);
    t.field("controlON", &C::controlON);
    t.field("orientToGround", &C::orientToGround);
    t.field("driverController", &C::driverController);
    t.field("driver", &C::driver);
    t.field("VelocityMode", &C::VelocityMode);
    t.field("velocity", &C::velocity);
    t.field("acceleration", &C::acceleration);
    t.field("forceFactor", &C::forceFactor);
    t.field("maxVelocity", &C::maxVelocity, atLeast(0));
    t.field("rotation", &C::rotation);
    t.field("oldRotation", &C::oldRotation);
    t.field("steerAcceleration", &C::steerAcceleration);
    t.field("rotationSpeed", &C::rotationSpeed);
    t.field("heightRotBlendSpeed", &C::heightRotBlendSpeed, atLeast(0));
    t.field("frontBbox", &C::frontBbox);
    t.field("backBbox", &C::backBbox);
    t.field("turretRotSpeed", &C::turretRotSpeed, atLeast(0));
    t.field("turretRot", &C::turretRot);
    t.field("lastShoot", &C::lastShoot);
    t.field("canShoot", &C::canShoot);
    t.field("aimTarget", &C::aimTarget);
    t.field("actualAimTarget", &C::actualAimTarget);
    t.field("aimRotation", &C::aimRotation);
    t.field("tiltRotations", &C::tiltRotations);
    t.field("vehicleFinalHeight", &C::vehicleFinalHeight);
    t.field("floorPos", &C::floorPos);
    t.field("vehicleEngine", &C::vehicleEngine);
    t.field("playingEngineAudio", &C::playingEngineAudio);
    t.field("h", &C::h);
    t.field("v", &C::v);
}

// The settings' built-in names, all 18 of them.
std::vector<std::string> KxVehicleController::defaultControlMap() {
    return KxPlayerSettings::defaultControlMap();
}

// ---- creation ------------------------------------------------------------------------------

void KxVehicleController::onCreate() {
    // The marker has to exist before CreateVehicle, because the vehicle's start step hands it to
    // the turret weapon as its target. Without a marker template actualAimTarget stays empty and
    // Shoot refuses to fire.
    if (aimTarget) {
        SceneObject* marker = KxUtils::InstantiateActor(world(), aimTarget, node().position(), kIdentity,
                                                        object().name() + "AimTarget", &object());
        if (marker) actualAimTarget = marker->ref();
    }
    CreateVehicle();
    KxVehicle* built = actualVehicle.get();
    // A failed creation leaves actualVehicle empty; the steps and SetOnOff test for that and do
    // nothing with the vehicle.
    if (!built) return;
    if (SceneObject* mounted = built->turret.get()) {
        // The aide gets the turret's parent and starting pose, so the local rotations of the two
        // can be compared directly.
        SceneObject& aide = world().createObject("turretRot", mounted->node().parentObject());
        aide.node().setPositionAndRotation(mounted->node().position(), mounted->node().rotation());
        turretRot = aide.ref();
    }
    // Leaves the flag as the template set it, but brings the lights, the aim marker and the sound
    // into line with it.
    SetOnOff(built->turnedOn);
}

// Reads the rest height and the name from the template, since both are needed before the instance
// exists. The links between controller and vehicle are then set at once, ahead of the vehicle's
// start step.
void KxVehicleController::CreateVehicle() {
    const SceneObject* source = vehicle.get();
    const KxVehicle* design = source ? source->getComponent<KxVehicle>() : nullptr;
    if (!design) {
        log().error("Vehicle controller \"" + object().name() + "\": its vehicle template " +
                    (source ? "\"" + source->name() + "\" has no KxVehicle" : std::string("is missing")));
        return;
    }
    // With a rest height of 0.25 and the controller at height 3, the vehicle appears at 3.25.
    const Vec3 at = node().position() + kUp * design->vehicleOffHeight;
    SceneObject* made =
        KxUtils::InstantiateActor(world(), vehicle, at, node().rotation(), design->Name, &object());
    KxVehicle* built = made ? made->getComponent<KxVehicle>() : nullptr;
    if (!built) return;
    actualVehicle = built;
    actualVisualVehicle = built->visualVehicle;
    built->m_rigidbody = made->getComponent<RigidBody>();
    built->controller = this;
    made->setLayer(world().layers().indexOf(layer::Vehicles));
    vehicleEngine = made->getComponent<AudioSource>();
    // This just selects the clip; playback begins with the first driven physics step.
    if (AudioSource* sound = vehicleEngine.get()) sound->clip = built->engineIdle;
    // Needs actualVehicle and actualVisualVehicle, so it must stay below their assignment.
    createProbes();
    if (playerSelection) createSelectionMarker();
}

// The probes lie along the vehicle's forward axis. A template without a box collider puts both
// at the middle.
void KxVehicleController::createProbes() {
    // The probes become children of the body model and so tilt with it; a vehicle without one
    // carries them on its own object.
    KxVehicle& built = *actualVehicle.get();
    SceneObject* body = actualVisualVehicle.get();
    if (!body) body = &built.object();
    const BoxCollider* box = built.getComponent<BoxCollider>();
    if (!box) {
        log().warning("Vehicle \"" + built.object().name() +
                      "\" has no BoxCollider: its ground probes sit at its middle");
    }
    const float reach = box ? box->size.z / kProbeSpread : 0.0f;
    // Measured from the controller, not from the vehicle, which already sits higher by its rest
    // height: at 0.25 the probes start 0.75 m above the vehicle's origin.
    const Vec3 middle = node().position() + kUp * kProbeLift;
    const Vec3 forward = node().forward();
    SceneObject& front = world().createObject(object().name() + "fBbox", body);
    front.node().setPosition(middle + forward * reach);
    SceneObject& back = world().createObject(object().name() + "bBbox", body);
    back.node().setPosition(middle - forward * reach);
    frontBbox = front.ref();
    backBbox = back.ref();
}

void KxVehicleController::createSelectionMarker() {
    const SceneObject* design = playerSelection.get();
    // The template's own rotation is kept, so a marker designed to lie flat stays flat whichever
    // way the controller faces at creation.
    SceneObject* marker = KxUtils::InstantiateActor(
        world(), playerSelection, node().position() + Vec3(kSelectionOffset),
        design ? design->node().rotation() : kIdentity, "VehicleSelection", &object());
    if (!marker) return;
    currentPlayerSelection = marker->getComponentInChildren<Renderer>(true);
    marker->node().setLocalScale(Vec3(playerSelectionScale));
    auto* follower = marker->addComponent<KxCopyPosition>();
    // Follows the body model where there is one, else the vehicle itself. actualVehicle is
    // dereferenced untested, so this method may run only after a successful creation.
    follower->targetObject = actualVisualVehicle ? actualVisualVehicle : actualVehicle->objectRef();
    follower->floorOffset = kSelectionFloorOffset;
    // Hides the drawing alone; the marker object stays active and goes on following the vehicle.
    if (Renderer* shown = currentPlayerSelection.get()) shown->setEnabled(false);
}

// ---- engine --------------------------------------------------------------------------------

void KxVehicleController::SetOnOff(bool active) {
    // Switching on starts no sound here. Switching off records the stopped state, which matches
    // neither idle nor running, so the next driven step starts whichever sound suits the throttle.
    KxVehicle* built = actualVehicle.get();
    if (!built) return;
    built->turnedOn = active;
    if (SceneObject* lamps = built->lights.get()) lamps->setActive(active);
    if (SceneObject* marker = actualAimTarget.get()) marker->setActive(active);
    if (!active) PlayEngineAudio(kSoundStopped, false);
}

void KxVehicleController::PlayEngineAudio(int playType, bool playStop) {
    // Recorded even without an audio source; otherwise UpdateInputs would see a mismatch and call
    // again on each physics step.
    playingEngineAudio = playType;
    AudioSource* sound = vehicleEngine.get();
    const KxVehicle* built = actualVehicle.get();
    if (!sound) return;
    sound->loop = true;
    // Stopping changes no clip, so the last one stays selected.
    if (built && playType == kSoundRunning) sound->clip = built->engineRunning;
    if (built && playType == kSoundIdle) sound->clip = built->engineIdle;
    if (playStop)
        sound->play();
    else
        sound->stop();
}

// ---- steps ---------------------------------------------------------------------------------

void KxVehicleController::update() {
    // Runs before the control test, so the wheels are updated for an undriven vehicle too.
    UpdateWheels();
    const KxVehicle* built = actualVehicle.get();
    if (controlON && built && !built->isDead) UpdatebasicInputs();
}

void KxVehicleController::UpdatebasicInputs() {
    const std::string& name = inputName(kEngine);
    // Relies on update having checked actualVehicle. The toggle is read in the frame step, while
    // the presses read in the physics step go through consumePress.
    if (!name.empty() && input().getButtonDown(name)) SetOnOff(!actualVehicle->turnedOn);
}

void KxVehicleController::fixedUpdate() {
    const KxVehicle* built = actualVehicle.get();
    if (!built) return;
    // Placed outside the engine test, so the driver stays in the seat with the engine off.
    if (controlON) UpdatePassengers();
    if (built->turnedOn && controlON) {
        // Getting out happens inside this call and does not cut the step short: rotation, height
        // and turret are still updated once afterwards.
        UpdateInputs();
        UpdateRotation();
        UpdateHeight();
        UpdateTurret();
    } else {
        // An engine that is off and a vehicle without control share this path: it coasts and
        // settles to its rest height.
        UpdateInertia();
        UpdateOffHeight();
    }
}

void KxVehicleController::UpdatePassengers() {
    const KxVehicle* built = actualVehicle.get();
    SceneObject* figure = driver.get();
    if (!built || !figure) return;
    // Hiding is repeated on each step, and nothing in this method shows the figure again.
    if (!built->showDriver) {
        figure->setActive(false);
        return;
    }
    // The seat's world pose is written again on each physics step, which undoes any drift of the
    // figure.
    if (const SceneObject* seat = built->driverLocation.get())
        figure->node().setPositionAndRotation(seat->node().position(), seat->node().rotation());
}

void KxVehicleController::UpdateInputs() {
    const bool raw = driverUsesJoystick();
    h = axis(kSteer, raw);
    v = axis(kThrottle, raw);
    // Comparing with the current state keeps the clip from restarting on each step. A throttle of
    // 0.05 meets neither condition, so the sound that is playing goes on; after a stop it stays
    // silent until the throttle leaves that band.
    if (std::abs(v) > kRunningThrottle && playingEngineAudio != kSoundRunning) {
        PlayEngineAudio(kSoundRunning, true);
    } else if (std::abs(v) < kIdleThrottle && playingEngineAudio != kSoundIdle) {
        PlayEngineAudio(kSoundIdle, true);
    }
    UpdateMovement();
    // Leaving takes precedence: the return skips the fire press, which is then not consumed.
    // Without a driver controller the press is used up and the step goes on to the fire test.
    if (consumePress(kGetOut)) {
        if (KxCharacterController* leaving = driverController.get()) {
            leaving->GetOutsideVehicle();
            return;
        }
    }
    if (consumePress(kFire)) Shoot();
}

// One press fires at most one shot, and only once the turret's rate allows.
void KxVehicleController::Shoot() {
    const KxVehicle* built = actualVehicle.get();
    KxWeapon* gun = built ? built->actualWeapon.get() : nullptr;
    if (!canShoot || !gun || !actualAimTarget) return;
    const float now = static_cast<float>(time().time);
    // With a rate of 0.3 and the last shot at 10.0, a press at 10.2 is dropped and one at 10.35
    // fires. UpdateInputs has already consumed the early press, so it is lost rather than queued.
    if (now < lastShoot + built->fireRate) return;
    gun->Shoot();
    // The time is noted whatever the weapon did with the call, so a shot the weapon skipped also
    // starts the wait.
    lastShoot = now;
}

// ---- input reads ---------------------------------------------------------------------------

InputSystem& KxVehicleController::input() const {
    return world().system<InputSystem>();
}

const std::string& KxVehicleController::inputName(int action) const {
    return controlName(playerCtrlMap, action);
}

float KxVehicleController::axis(int action, bool raw) const {
    const std::string& name = inputName(action);
    // An action without a name reads as an untouched axis.
    if (name.empty()) return 0.0f;
    return raw ? input().getAxisRaw(name) : input().getAxis(name);
}

bool KxVehicleController::consumePress(int action) const {
    const std::string& name = inputName(action);
    // Several physics steps can fall within one frame, and consuming the press keeps it from
    // counting in each of them. An action without a name does not reach the input system.
    return !name.empty() && input().consumeButtonDown(name);
}

bool KxVehicleController::driverUsesJoystick() const {
    const KxCharacterController* driving = driverController.get();
    // Without a driver controller this is false, and the axes are read the ordinary way.
    return driving && driving->JoystickEnabled;
}

} // namespace kx
