/*
 * Builds a vehicle's moving parts at start, keeps its damage display and HUD current each frame,
 * and turns its destruction into the driver's death and a wreck effect. The start step reads the
 * controller for the aim marker, so the controller must have set its link before then. The weapon
 * and the HUD are joined in one method that does nothing until both exist. Destruction runs the
 * base actor's death first, then shuts down the controller and the physics body, and swaps the
 * model for the effect last.
 */
#include "gameplay/vehicles/kx_vehicle.h"

#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/scene/world.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "gameplay/actors/kx_constants.h"
#include "gameplay/camera_hud/kx_actor_hud.h"
#include "gameplay/characters/kx_character.h"
#include "gameplay/characters/kx_character_controller.h"
#include "gameplay/game/kx_utils.h"
#include "gameplay/vehicles/kx_vehicle_controller.h"
#include "gameplay/weapons/kx_weapon.h"
#include "gameplay/world/kx_copy_position.h"

#include <cmath>

namespace kx {

using namespace engine;

namespace {

// Half the unit primitive's size along each local axis (see MeshRenderer).
Vec3 unitHalfExtents(MeshRenderer::Mesh mesh) {
    // Cylinders and capsules are two units tall, so their half height is 1; planes and quads have
    // no thickness on one axis. Any other mesh counts as a box with sides of one unit.
    switch (mesh) {
    case MeshRenderer::Mesh::Capsule:
    case MeshRenderer::Mesh::Cylinder:
        return Vec3(0.5f, 1.0f, 0.5f);
    case MeshRenderer::Mesh::Plane:
        return Vec3(5.0f, 0.0f, 5.0f);
    case MeshRenderer::Mesh::Quad:
        return Vec3(0.5f, 0.5f, 0.0f);
    default:
        return Vec3(0.5f);
    }
}

// The world height of the drawn shape's axis-aligned bounds.
float drawnHeight(const MeshRenderer& renderer) {
    // Turns each scaled half axis into world space and adds up the vertical parts. A cylinder
    // scaled (0.8, 0.1, 0.8) and laid on its side has one half axis of 0.4 pointing up, which
    // gives 0.8. This measures the box around the shape, so the same wheel rolled 45 degrees about
    // its axle gives about 1.13.
    const Node& node = renderer.node();
    const Vec3 half = unitHalfExtents(renderer.mesh) * node.lossyScale();
    const Quat rotation = node.rotation();
    float extent = 0.0f;
    for (int axis = 0; axis < 3; ++axis) {
        Vec3 direction(0.0f);
        direction[axis] = half[axis];
        // A rotated axis may point down; without the absolute value it would cancel out the
        // others.
        extent += std::abs((rotation * direction).y);
    }
    return extent * 2.0f;
}

// Gives null both for an empty reference and for an object without a Text, so HUD parts are
// optional.
Text* textOn(const ObjectRef& object) {
    SceneObject* found = object.get();
    return found ? found->getComponent<Text>() : nullptr;
}

void setActive(const ObjectRef& object, bool active) {
    if (SceneObject* found = object.get()) found->setActive(active);
}

} // namespace

void KxVehicle::describe(TypeBuilder<KxVehicle>& t) {
    using V = KxVehicle;
    t.field("turnedOn", &V::turnedOn);
    t.field("visualVehicle", &V::visualVehicle);
    t.field("rotateWheels", &V::rotateWheels);
    t.field("rotWheels", &V::rotWheels);
    t.field("wheelsPivots", &V::wheelsPivots);
    t.field("staticWheels", &V::staticWheels);
    t.field("staticWheelsPivots", &V::staticWheelsPivots);
    t.field("lights", &V::lights);
    t.field("m_rigidbody", &V::m_rigidbody);
    t.field("HUDVehiclePicture", &V::HUDVehiclePicture);
    t.field("driver", &V::driver);
    t.field("driverLocation", &V::driverLocation);
    t.field("outDriverPos", &V::outDriverPos);
    t.field("handsIKPos", &V::handsIKPos);
    t.field("feetIKPos", &V::feetIKPos);
    t.field("showDriver", &V::showDriver);
    t.field("passengers", &V::passengers);
    t.field("passengersLocations", &V::passengersLocations);
    t.field("showPassengers", &V::showPassengers);
    t.field("turret", &V::turret);
    t.field("turretWeaponPos", &V::turretWeaponPos);
    t.field("weapon", &V::weapon);
    t.field("actualWeapon", &V::actualWeapon);
    // With 0 the controller's rate test passes on each press.
    t.field("fireRate", &V::fireRate, atLeast(0));
    t.field("weaponAudio", &V::weaponAudio);
    t.field("vehicleHeight", &V::vehicleHeight);
    t.field("vehicleOffHeight", &V::vehicleOffHeight);
    t.field("heightAnim", &V::heightAnim);
    t.field("heightAnimSpeed", &V::heightAnimSpeed);
    t.field("actualHeight", &V::actualHeight);
    t.field("tiltRotationsSpeed", &V::tiltRotationsSpeed, atLeast(0));
    t.field("tiltFrontFactor", &V::tiltFrontFactor);
    t.field("tiltSideFactor", &V::tiltSideFactor);
    t.field("wheelsXRot", &V::wheelsXRot);
    t.field("wheelsYRot", &V::wheelsYRot);
    t.field("wheelsSize", &V::wheelsSize, atLeast(0));
    t.field("maxWheelTurn", &V::maxWheelTurn);
    t.field("engineIdle", &V::engineIdle);
    t.field("engineRunning", &V::engineRunning);
    t.field("controller", &V::controller);
    t.field("animator", &V::animator);
}

// ---- start ---------------------------------------------------------------------------------

void KxVehicle::onStart() {
    // Both calls write wheelsSize, so a static wheel with a renderer overrides the size taken from
    // the steering wheels.
    makePivots(rotWheels, wheelsPivots);
    makePivots(staticWheels, staticWheelsPivots);
    // mountWeapon dereferences both references without a test of its own; this condition is its
    // precondition.
    if (weapon && turretWeaponPos) mountWeapon();
    team = kNoTeam;
    // A list that is already filled is kept. Otherwise just the skinned meshes are gathered, so a
    // vehicle made of plain meshes ends up with an empty list.
    if (MeshRenderers.empty()) {
        for (MeshRenderer* renderer : object().getComponentsInChildren<MeshRenderer>(true)) {
            if (renderer->skinned) MeshRenderers.emplace_back(renderer);
        }
    }
}

void KxVehicle::makePivots(const std::vector<ObjectRef>& wheels, std::vector<ObjectRef>& pivots) {
    pivots.clear();
    for (const ObjectRef& ref : wheels) {
        SceneObject* wheel = ref.get();
        if (!wheel) {
            // An empty entry keeps both lists in step, so that pivots[i] belongs to wheels[i]:
            // wheels {A, empty, B} give {A_Pivot, empty, B_Pivot}.
            pivots.emplace_back();
            continue;
        }
        SceneObject& pivot = world().createObject(wheel->name() + "_Pivot", wheel->node().parentObject());
        // The pivot takes the wheel's pose before the wheel goes under it; otherwise steering
        // would swing the wheel about some other point.
        pivot.node().setPositionAndRotation(wheel->node().position(), wheel->node().rotation());
        wheel->node().setParent(&pivot);
        pivots.push_back(pivot.ref());
        if (const auto* renderer = wheel->getComponent<MeshRenderer>()) wheelsSize = drawnHeight(*renderer);
    }
}

void KxVehicle::mountWeapon() {
    SceneObject& mount = *turretWeaponPos.get();
    // The mount's own audio source is reused if it has one. The vehicle and the weapon then share
    // this one source.
    AudioSource* source = mount.getComponent<AudioSource>();
    weaponAudio = source ? source : mount.addComponent<AudioSource>();
    const std::string name = Name + weapon.get()->name();
    SceneObject* gun = KxUtils::InstantiateActor(world(), weapon, mount.node().position(),
                                                 mount.node().rotation(), name, &mount);
    KxWeapon* gunWeapon = gun ? gun->getComponent<KxWeapon>() : nullptr;
    // actualWeapon stays empty here, which the controller's Shoot and InitializeWeaponHUD both
    // test for.
    if (!gunWeapon) return;
    actualWeapon = gunWeapon;
    gunWeapon->turretWeapon = true;
    gunWeapon->hiddenWeapon = true;
    gunWeapon->updateHUD = useHUD;
    gunWeapon->AIWeapon = true;
    gunWeapon->Player = objectRef();
    // Without an aim-point marker the weapon has no target and its shots are skipped.
    const KxVehicleController* owner = controller.get();
    // The controller creates its marker before the vehicle, so a configured marker already exists
    // at this point.
    if (owner && owner->actualAimTarget) gunWeapon->AIEnemyTarget = owner->actualAimTarget;
    // This is a copy taken at start. The controller's Shoot reads the vehicle's fireRate directly,
    // so a later change reaches that test but not the weapon.
    gunWeapon->FireRate = fireRate;
    gunWeapon->Audio = weaponAudio;
    // Must come after actualWeapon is set, since the method returns at once without it.
    InitializeWeaponHUD();
}

void KxVehicle::InitializeWeaponHUD() {
    KxActorHUD* hud = actualHUD.get();
    KxWeapon* gun = actualWeapon.get();
    if (!hud || !gun) return;
    gun->HUDWeaponBullets = textOn(hud->HUDWeaponBullets);
    SceneObject* bar = hud->HUDWeaponBulletsBar.get();
    gun->HUDWeaponBulletsBar = bar ? bar->getComponent<Image>() : nullptr;
    gun->HUDWeaponClips = textOn(hud->HUDWeaponClips);
    if (SceneObject* picture = hud->HUDWeaponPicture.get()) {
        if (auto* image = picture->getComponent<Image>()) image->sprite = gun->WeaponPicture;
    }
    gun->useQuickReload = false;
    // The weapon keeps its links to the ammunition displays; on a vehicle with a turret their
    // objects are just switched off.
    if (turret) {
        setActive(hud->HUDWeaponBullets, false);
        setActive(hud->HUDWeaponBulletsBar, false);
        setActive(hud->HUDWeaponClips, false);
    }
    if (!turnedOn) hud->SetCanvasesVisible(false);
}

// ---- HUD -----------------------------------------------------------------------------------

void KxVehicle::CreateActorHUD() {
    // The base step has to run first, because the code below works on the actualHUD it leaves
    // behind.
    KxActor::CreateActorHUD();
    KxActorHUD* hud = actualHUD.get();
    if (!hud) return;
    SceneObject* compass = hud->Compass.get();
    // The compass's parent is made to follow the vehicle; a follower already there is retargeted
    // instead of getting a second one.
    if (SceneObject* holder = compass ? compass->node().parentObject() : nullptr) {
        KxCopyPosition* follower = holder->getComponent<KxCopyPosition>();
        if (!follower) follower = holder->addComponent<KxCopyPosition>();
        follower->targetObject = objectRef();
    }
    hud->SetVehicleHUD(HUDVehiclePicture, Name);
    hud->object().setActive(false);
    hud->DeactivateCompass();
}

void KxVehicle::update() {
    DamageUpdate();
    UpdateVehicleHUD();
}

// A speed limit of 0 shows an empty bar instead of dividing by it.
void KxVehicle::UpdateVehicleHUD() {
    KxActorHUD* hud = actualHUD.get();
    const KxVehicleController* owner = controller.get();
    if (!driver || !useHUD || !hud || !owner) return;
    // Reversing gives a negative velocity but shows as a positive speed: -7.6 with a limit of 20
    // fills the bar to 0.38 and prints 8.
    const float speed = std::abs(owner->velocity);
    if (Image* bar = hud->SpeedBar.get())
        bar->fillAmount = owner->maxVelocity > 0.0f ? speed / owner->maxVelocity : 0.0f;
    if (Text* label = hud->speedText.get()) label->text = std::to_string(roundToInt(speed));
}

// ---- destruction ---------------------------------------------------------------------------

// Destroying a vehicle never awards experience.
void KxVehicle::Die(bool temperatureDeath, bool /*addXp*/) {
    // A vehicle already marked dead skips the whole sequence, so further damage does not kill the
    // driver or start the effect again.
    if (isDead) return;
    KxActor::Die(temperatureDeath, false);
    VehicleDestruction(false);
}

void KxVehicle::VehicleDestruction(bool temperatureDeath) {
    KxVehicleController* owner = controller.get();
    const KxCharacterController* driving = owner ? owner->driverController.get() : nullptr;
    if (driver && driving) {
        // Unlike the vehicle's own death, the driver's passes true for the experience argument.
        if (KxCharacter* driverCharacter = driving->character.get()) driverCharacter->Die(false, true);
    }
    // The flag is cleared directly, not through the controller's SetOnOff, so the aim marker has
    // to be hidden separately below.
    turnedOn = false;
    if (owner) owner->setEnabled(false);
    if (RigidBody* body = m_rigidbody.get()) body->setKinematic(true);
    object().setTag(tag::Untagged);
    if (owner) setActive(owner->actualAimTarget, false);

    SceneObject* effect = actualDeathVFX.get();
    // Without an effect to take its place the model stays visible as the wreck.
    if (!deathVFX || !effect || temperatureDeath) return;
    object().setActive(false);
    effect->node().setPositionAndRotation(node().position(), node().rotation());
    // A world scale is written into a local one, so the sizes match as long as no parent scales
    // the effect.
    effect->node().setLocalScale(node().lossyScale());
    effect->setActive(true);
    for (ParticleSystem* particles : effect->getComponentsInChildren<ParticleSystem>(true))
        particles->play();
}

} // namespace kx
