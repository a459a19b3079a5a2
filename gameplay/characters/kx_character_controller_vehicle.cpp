// The vehicle half of the player's character controller: getting into a vehicle and out again,
// handing the player's input names, team and body to the vehicle and taking them back.
//
// While the player drives, the model sits in the vehicle's seat as its child with its rigid
// body removed (so that it does not fight the vehicle's body) and its capsule a trigger; the
// authored mass and drag are kept and given to the body made on getting out. The controller's
// own input step does not run (m_CanMove is off); the vehicle controller reads the same input
// names and calls GetOutsideVehicle when the player presses "Use".

#include "engine/input/input_system.h"
#include "engine/scene/world.h"
#include "gameplay/actors/kx_actor_utils.h"
#include "gameplay/actors/kx_constants.h"
#include "gameplay/camera_hud/kx_actor_hud.h"
#include "gameplay/characters/kx_character.h"
#include "gameplay/characters/kx_character_controller.h"
#include "gameplay/characters/kx_character_ik.h"
#include "gameplay/characters/kx_character_inventory.h"
#include "gameplay/vehicles/kx_vehicle.h"
#include "gameplay/vehicles/kx_vehicle_controller.h"

namespace kx {

using namespace engine;

namespace {

// Entering a vehicle is refused this soon after leaving one, seconds: the press that puts the
// driver out must not put it back in.
constexpr float kReentryDelay = 0.15f;
constexpr int kUseAction = 11;
constexpr const char* kMarkerTint = "_TintColor";

void showMarker(const Ref<Renderer>& marker, bool shown) {
    if (Renderer* renderer = marker.get()) renderer->setEnabled(shown);
}

void setAnimatorDriving(Animator* animator, bool driving) {
    if (!animator) return;
    animator->setBool("driving", driving);
    animator->setInt("vehicleType", 0);
}

ObjectRef at(const std::vector<ObjectRef>& list, size_t index) {
    return index < list.size() ? list[index] : ObjectRef();
}

// Shows or hides what the vehicle shows while driven: its HUD and, for a pointer-aiming driver,
// its aim-point marker.
void showVehicleHUD(KxVehicle& vehicle, bool shown, bool showAimMarker) {
    if (!vehicle.useHUD) return;
    KxVehicleController* controller = vehicle.controller.get();
    if (SceneObject* marker = controller ? controller->actualAimTarget.get() : nullptr) {
        if (!shown || (showAimMarker && controller->aimTarget)) marker->setActive(shown);
    }
    KxActorHUD* hud = vehicle.actualHUD.get();
    if (!hud) return;
    if (shown) hud->object().setActive(true);
    hud->SetCanvasesVisible(shown);
    if (!shown) hud->object().setActive(false);
}

} // namespace

// Step 14 of the input step: "Use" at a vehicle, free of other actions.
void KxCharacterController::vehicleInput() {
    const KxCharacterInventory* inventory = characterInventory.get();
    if (!vehicleToDrive || !pressed(kUseAction) || insideVehicle) return;
    if (UsingObject || Jumping || Rolling || (inventory && inventory->isThrowing)) return;
    if (static_cast<float>(time().time) < timeToNextVehicle + kReentryDelay) return;
    GetInsideVehicle();
}

void KxCharacterController::GetInsideVehicle() {
    KxVehicle* vehicle = vehicleToDrive.get();
    KxVehicleController* vehicleController = vehicle ? vehicle->controller.get() : nullptr;
    SceneObject* body = model();
    if (!vehicle || !vehicleController || !body || vehicle->driver || vehicle->isDead) return;
    KxCharacter* owner = character.get();

    insideVehicle = true;
    if (owner) owner->canBeDamaged = false;
    if (RigidBody* rigidBody = m_Rigidbody.get()) {
        drivenBodyMass_ = rigidBody->mass();
        drivenBodyDrag_ = rigidBody->drag();
        drivenBodyAngularDrag_ = rigidBody->angularDrag();
        rigidBody->setKinematic(true);
        rigidBody->setUseGravity(false);
        world().destroyImmediate(*rigidBody);
    }
    if (KxActorUtils* utils = characterUtils.get()) utils->setEnabled(false);
    if (CapsuleCollider* capsule = m_Capsule.get()) capsule->isTrigger = true;

    if (SceneObject* seat = vehicle->driverLocation.get()) {
        body->node().setPositionAndRotation(seat->node().position(), seat->node().rotation());
        body->node().setParent(seat);
    }
    KxCharacterInventory* inventory = characterInventory.get();
    if (inventory && inventory->Armed) {
        wasArmed = true;
        inventory->Armed = false;
        inventory->EquipWeapon(false);
    }

    showMarker(currentPlayerSelection, false);
    if (Renderer* vehicleMarker = vehicleController->currentPlayerSelection.get()) {
        if (const Renderer* own = currentPlayerSelection.get();
            own && own->drawnMaterial().hasColor(kMarkerTint))
            vehicleMarker->material().setColor(kMarkerTint, own->drawnMaterial().getColor(kMarkerTint));
        vehicleMarker->setEnabled(true);
    }

    if (vehicle->showDriver) {
        setAnimatorDriving(charAnimator.get(), true);
        if (auto* ik = body->getComponent<KxCharacterIK>()) {
            ik->setEnabled(true);
            ik->InsideVehicle(true, at(vehicle->handsIKPos, 0), at(vehicle->handsIKPos, 1),
                              at(vehicle->feetIKPos, 0), at(vehicle->feetIKPos, 1));
        }
    } else {
        body->setActive(false);
        vehicle->object().setTag(body->tag());
        vehicleController->object().setTag(body->tag());
    }
    vehicle->object().setLayer(world().layers().indexOf(layer::PlayerCharacter));

    vehicleController->playerCtrlMap = playerCtrlMap;
    vehicleController->driverController = this;
    vehicle->driver = body->ref();

    m_CanMove = false;
    VisualAimVisible(false);
    if (KxActorHUD* hud = characterHUD.get()) hud->SetCanvasesVisible(false);

    vehicle->team = owner ? owner->team : 0;
    vehicleController->controlON = true;
    showVehicleHUD(*vehicle, true, !JoystickEnabled);

    // The press that got the player in must not reach the vehicle's next physics step, which
    // would read it as "get out" after a frame that ran no physics step.
    const std::string& useName = inputName(kUseAction);
    if (!useName.empty()) input().consumeButtonDown(useName);
}

void KxCharacterController::GetOutsideVehicle() {
    KxVehicle* vehicle = vehicleToDrive.get();
    KxVehicleController* vehicleController = vehicle ? vehicle->controller.get() : nullptr;
    SceneObject* body = model();
    if (!insideVehicle || !body) return;

    timeToNextVehicle = static_cast<float>(time().time);
    auto* rigidBody = body->addComponent<RigidBody>();
    rigidBody->setFreezeRotation(true);
    rigidBody->setKinematic(false);
    rigidBody->setUseGravity(true);
    rigidBody->setMass(drivenBodyMass_);
    rigidBody->setDrag(drivenBodyDrag_);
    rigidBody->setAngularDrag(drivenBodyAngularDrag_);
    m_Rigidbody = rigidBody;
    if (KxActorUtils* utils = characterUtils.get()) utils->setEnabled(true);
    if (CapsuleCollider* capsule = m_Capsule.get()) capsule->isTrigger = false;

    if (const SceneObject* exit = vehicle ? vehicle->outDriverPos.get() : nullptr)
        body->node().setPositionAndRotation(exit->node().position(), exit->node().rotation());
    showMarker(currentPlayerSelection, true);
    if (vehicleController) showMarker(vehicleController->currentPlayerSelection, false);

    if (vehicle && !vehicle->showDriver) {
        body->setActive(true);
        vehicle->object().setTag(tag::Vehicles);
        if (vehicleController) vehicleController->object().setTag(tag::Vehicles);
    } else if (Animator* animator = charAnimator.get(); animator && animator->getBool("driving")) {
        setAnimatorDriving(animator, false);
    }
    if (auto* ik = body->getComponent<KxCharacterIK>()) {
        ik->setEnabled(true);
        ik->InsideVehicle(false, {}, {}, {}, {});
    }

    body->node().setParent(&object());
    if (vehicleController) vehicleController->driverController.reset();
    if (vehicle) vehicle->driver.reset();

    m_CanMove = true;
    VisualAimVisible(!JoystickEnabled && !useThirdPersonCamera);
    if (KxActorHUD* hud = characterHUD.get()) hud->SetCanvasesVisible(true);

    if (vehicleController) vehicleController->controlON = false;
    if (vehicle) {
        vehicle->team = KxVehicle::kNoTeam;
        showVehicleHUD(*vehicle, false, false);
        if (!vehicle->isDead) vehicle->object().setLayer(world().layers().indexOf(layer::Vehicles));
    }
    insideVehicle = false;
    if (wasArmed) {
        wasArmed = false;
        if (KxCharacterInventory* inventory = characterInventory.get()) {
            inventory->Armed = true;
            inventory->EquipWeapon(true);
        }
    }
    if (KxCharacter* owner = character.get()) owner->canBeDamaged = true;
}

} // namespace kx
