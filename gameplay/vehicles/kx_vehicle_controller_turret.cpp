// Turret aim of the vehicle controller. A driver on the on-screen stick aims with the look axes
// around the vehicle (a released stick aims ahead of it); otherwise the pointer aims where it
// points on the ground. Either way the aim-point marker, which the turret weapon fires at, goes
// to that point at ground level and the turret turns its yaw toward it.

#include "engine/input/input_system.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "engine/scene/world.h"
#include "gameplay/characters/kx_character_controller.h"
#include "gameplay/game/kx_control_map.h"
#include "gameplay/vehicles/kx_vehicle.h"
#include "gameplay/vehicles/kx_vehicle_controller.h"

#include <cmath>

namespace kx {

using namespace engine;

namespace {

// The pointer's ray reaches this far, on layers 0 and 3.
constexpr float kPointerReach = 2000.0f;
constexpr LayerMask kPointerLayers{9u};

} // namespace

void KxVehicleController::UpdateTurret() {
    const KxVehicle* built = actualVehicle.get();
    if (!actualAimTarget || !built || !built->turret) return;
    Vec3 aimPoint(0.0f);
    if (driverUsesJoystick()) {
        stickAim(aimPoint);
    } else if (!pointerAim(aimPoint)) {
        return; // a pointer over nothing leaves the turret where it is
    }
    turnTurretToward(aimPoint);
}

// The driver's stick guides (target, look node, aim marker) follow the aim as they do on foot.
void KxVehicleController::stickAim(Vec3& aimPoint) {
    const Node& body = actualVehicle->node();
    KxCharacterController* driving = driverController.get();
    const SceneObject* lens = driving ? driving->m_Cam.get() : nullptr;
    const SceneObject* rig = lens ? lens->node().parentObject() : nullptr;
    const float yaw = rig ? rig->node().eulerAngles().y : 0.0f;
    const float lookX = axis(kLookX, false);
    const float lookY = axis(kLookY, false);
    aimPoint = body.position() + fromEuler(0.0f, yaw, 0.0f) * Vec3(lookX, 0.0f, lookY) * kStickAimReach;
    if (std::abs(lookX) <= kStickIdle && std::abs(lookY) <= kStickIdle)
        aimPoint += body.forward() * kIdleAimAhead;
    if (!driving) return;
    if (SceneObject* target = driving->JoystickTarget.get())
        target->node().setPositionAndRotation(aimPoint, body.rotation());
    if (SceneObject* look = driving->JoystickLookRot.get()) look->node().lookAt(aimPoint);
    if (SceneObject* marker = driving->AimTargetVisual.get()) {
        marker->node().setPosition(aimPoint);
        marker->node().lookAt(body.position());
    }
}

bool KxVehicleController::pointerAim(Vec3& aimPoint) const {
    const KxCharacterController* driving = driverController.get();
    const SceneObject* lens = driving ? driving->m_Cam.get() : nullptr;
    const Camera* camera = lens ? lens->getComponent<Camera>() : nullptr;
    if (!camera) camera = Camera::main(world());
    const PhysicsWorld* physics = world().findSystem<PhysicsWorld>();
    if (!camera || !physics) return false;
    const Ray ray = camera->screenPointToRay(Vec3(input().mousePosition(), 0.0f));
    const std::optional<RayHit> found = physics->raycast(ray, kPointerReach, kPointerLayers);
    if (!found) return false;
    aimPoint = found->point;
    return true;
}

// The marker lies at ground level (height 0) under the aim point.
void KxVehicleController::turnTurretToward(Vec3 aimPoint) {
    Node& marker = actualAimTarget->node();
    Node& gun = actualVehicle->turret->node();
    marker.setPosition(Vec3(aimPoint.x, 0.0f, aimPoint.z));
    marker.lookAt(gun.position());
    if (SceneObject* aide = turretRot.get()) {
        aide->node().lookAt(marker.position());
        gun.setRotation(
            slerp(gun.rotation(), aide->node().rotation(), time().fixedDeltaTime * turretRotSpeed));
    }
    gun.setLocalEulerAngles(Vec3(0.0f, gun.localEulerAngles().y, 0.0f));
}

} // namespace kx
