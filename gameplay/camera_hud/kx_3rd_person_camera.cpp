/*
 * Drives an orbit camera rig once per frame, after the regular updates. Each lateUpdate() moves
 * the follow target and the rig to the player or vehicle, eases the offset node toward its resting
 * place, turns the rig from the accumulated look angles and finally applies the shake. onStart()
 * has to run first, since it records the offset node's height and depth that the later easing
 * returns to.
 */
#include "gameplay/camera_hud/kx_3rd_person_camera.h"

#include "engine/input/input_system.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene/world.h"
#include "gameplay/characters/kx_character_controller.h"
#include "gameplay/vehicles/kx_vehicle.h"

namespace kx {

using namespace engine;

namespace {
// Input map entries of the pad's look axes.
constexpr size_t kLookXAction = 2;
constexpr size_t kLookYAction = 3;
constexpr const char* kMouseXAxis = "Mouse X";
constexpr const char* kMouseYAxis = "Mouse Y";

// An action beyond the end of the map, or one with an empty axis name, reads as 0, so a short
// control map merely leaves the camera still.
float mappedAxis(InputSystem& input, const std::vector<std::string>& map, size_t action) {
    return action < map.size() && !map[action].empty() ? input.getAxis(map[action]) : 0.0f;
}
} // namespace

void Kx3rdPersonCamera::describe(TypeBuilder<Kx3rdPersonCamera>& t) {
    using C = Kx3rdPersonCamera;
    t.field("rotationSpeed", &C::rotationSpeed, engine::atLeast(0));
    t.field("playerController", &C::playerController);
    t.field("playerDistance", &C::playerDistance);
    t.field("cameraHeight", &C::cameraHeight);
    t.field("playerSideOffset", &C::playerSideOffset);
    t.field("cameraY", &C::cameraY);
    t.field("cameraZ", &C::cameraZ);
    t.field("mouseX", &C::mouseX);
    t.field("mouseY", &C::mouseY);
    t.field("aimingPos", &C::aimingPos);
    t.field("useCameraCollision", &C::useCameraCollision);
    t.field("aimingCameraZoom", &C::aimingCameraZoom);
}

void Kx3rdPersonCamera::onStart() {
    KxTopDownCamera::onStart();
    if (SceneObject* target = TargetToFollow.get()) target->node().setLocalPosition(Vec3(0.0f));
    world().system<InputSystem>().setPointerLocked(true);
    SceneObject* offset = CameraOffset.get();
    if (!offset) return;
    // Whatever the reflected fields held is overwritten here by the node's own placement, which
    // offsetNodeStep() then treats as the resting position.
    cameraY = offset->node().localPosition().y;
    cameraZ = offset->node().localPosition().z;
    if (useCameraCollision) return;
    // A kinematic body and a disabled collider keep the physics from pushing the node away from
    // where offsetNodeStep() puts it.
    if (RigidBody* body = offset->getComponent<RigidBody>()) body->setKinematic(true);
    if (Collider* collider = offset->getComponent<Collider>()) collider->setEnabled(false);
}

void Kx3rdPersonCamera::lateUpdate() {
    if (TargetToFollow) {
        followPlayerStep();
        offsetNodeStep();
        lookStep();
    }
    shakeStep();
}

void Kx3rdPersonCamera::followPlayerStep() {
    const KxCharacterController* player = playerController.get();
    SceneObject* target = TargetToFollow.get();
    if (!player) return;
    const KxVehicle* vehicle = player->insideVehicle ? player->vehicleToDrive.get() : nullptr;
    // Inside a vehicle the player's model is no fallback: if the vehicle or its model is absent,
    // the rig stays where it was.
    const SceneObject* followed =
        player->insideVehicle ? (vehicle ? vehicle->model() : nullptr) : player->model();
    if (!followed) return;
    const Vec3 position = followed->node().position();
    // The follow target snaps to the position while the rig eases after it. The height is added
    // only on foot.
    target->node().setPosition(position);
    const Vec3 centre = player->insideVehicle ? position : position + Vec3(0.0f, cameraHeight, 0.0f);
    node().setPosition(lerp(node().position(), centre, frameFraction(FollowSpeed)));
}

void Kx3rdPersonCamera::offsetNodeStep() {
    SceneObject* offset = CameraOffset.get();
    if (!offset) return;
    const KxCharacterController* player = playerController.get();
    // With a resting depth of -3 and a zoom z of 1, aiming eases the node to -2, and letting go
    // eases it back. The side offset is applied at once, without easing.
    const float depth = cameraZ + (player && player->Aiming ? aimingCameraZoom.z : 0.0f);
    const Vec3 local = offset->node().localPosition();
    const float fraction = frameFraction(FollowSpeed);
    offset->node().setLocalPosition(
        Vec3(playerSideOffset, lerp(local.y, cameraY, fraction), lerp(local.z, depth, fraction)));
}

void Kx3rdPersonCamera::lookStep() {
    const KxCharacterController* player = playerController.get();
    if (!player) return;
    InputSystem& input = world().system<InputSystem>();
    if (player->JoystickEnabled) {
        mouseX += mappedAxis(input, player->playerCtrlMap, kLookXAction);
        mouseY -= mappedAxis(input, player->playerCtrlMap, kLookYAction);
    } else {
        mouseX += input.getAxis(kMouseXAxis) * rotationSpeed;
        mouseY -= input.getAxis(kMouseYAxis) * rotationSpeed;
    }
    // The stored pitch itself is clamped, so pushing on past 60 degrees builds up no excess and
    // the camera reacts at once when the input reverses. Yaw has no limit.
    mouseY = clamp(mouseY, kMinPitch, kMaxPitch);
    node().setRotation(fromEuler(mouseY, mouseX, 0.0f));
}

} // namespace kx
