// Motion of the vehicle controller: speed and heading, coasting, body tilt and ground
// orientation, hover and resting height, and the wheels.

#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene/world.h"
#include "gameplay/actors/kx_constants.h"
#include "gameplay/vehicles/kx_vehicle.h"
#include "gameplay/vehicles/kx_vehicle_controller.h"

#include <array>
#include <cmath>

namespace kx {

using namespace engine;

namespace {

// Throttle below which the speed decays toward 0, and speed below which it then stops.
constexpr float kCoastThrottle = 0.1f;
constexpr float kStopSpeed = 0.25f;
// Steering reaches full effect at this speed (m/s): the factor is |speed| * kSteerPerSpeed.
constexpr float kSteerPerSpeed = 0.5f;
// The hover and ground probes reach this many times the vehicle's animated height.
constexpr float kProbeReachFactor = 4.0f;
// The orientation ray starts this far above the front probe.
constexpr float kOrientLift = 1.0f;
// The resting height and the wheels look this far down for the ground.
constexpr float kGroundSearch = 100.0f;
constexpr float kRestBlendRate = 2.0f; // per second
// The wheels look for the ground from this far above their pivot.
constexpr float kWheelRayLift = 0.5f;
// The layers of the level's ground, for the hover probes, the resting height and the wheels: a
// hover vehicle hovers over any level's floor, whichever of the two its designer chose.
constexpr std::array kGroundLayers{layer::Default, layer::Floor};

LayerMask groundMask(const Layers& layers) {
    LayerMask mask;
    for (const char* name : kGroundLayers)
        mask = mask | LayerMask::of(layers.indexOf(name));
    return mask;
}

} // namespace

// ---- speed and heading ---------------------------------------------------------------------

void KxVehicleController::UpdateMovement() {
    KxVehicle* built = actualVehicle.get();
    if (!built) return;
    const float dt = time().fixedDeltaTime;
    velocity = clamp(velocity + v * dt * acceleration, -maxVelocity, maxVelocity);
    built->wheelsXRot += velocity;

    oldRotation = rotation;
    const float steer = v < 0.0f ? -h : h;
    rotation += steer * steerAcceleration * std::abs(clamp(velocity * kSteerPerSpeed, -1.0f, 1.0f));
    built->wheelsYRot =
        lerp(built->wheelsYRot, h * built->maxWheelTurn, dt * built->tiltRotationsSpeed * 2.0f);
    rotationSpeed = lerp(rotationSpeed, rotation - oldRotation, dt * built->tiltRotationsSpeed);

    Node& body = built->node();
    if (RigidBody* rigidBody = built->m_rigidbody.get()) {
        const PhysicsWorld* physics = world().findSystem<PhysicsWorld>();
        const Vec3 gravity = physics ? physics->gravity() : Vec3(0.0f);
        rigidBody->setVelocity(body.forward() * velocity + gravity * dt);
    }
    // Pitch and roll are kept within a degree; the heading is `rotation`.
    const Vec3 f = body.localRotation() * body.forward();
    body.setLocalEulerAngles(Vec3(f.x, rotation, f.z));

    if (velocity == 0.0f) return;
    if (std::abs(v) < kCoastThrottle) velocity = lerp(velocity, 0.0f, dt);
    if (std::abs(velocity) < kStopSpeed && std::abs(v) <= kCoastThrottle) velocity = 0.0f;
}

// The first step without a driver may still turn with the last steering; later ones keep the
// heading while the speed decays.
void KxVehicleController::UpdateInertia() {
    h = axis(kSteer, false) * v;
    v = 0.0f;
    UpdateMovement();
}

// ---- tilt and ground orientation -----------------------------------------------------------

void KxVehicleController::UpdateRotation() {
    KxVehicle* built = actualVehicle.get();
    if (SceneObject* body = actualVisualVehicle.get()) {
        const float pitch = -velocity * built->tiltFrontFactor;
        const float roll = rotationSpeed * velocity * built->tiltSideFactor;
        body->node().setLocalEulerAngles(Vec3(pitch, 0.0f, roll));
    }
    const SceneObject* probe = frontBbox.get();
    if (!orientToGround || !probe) return;
    const std::optional<RayHit> ground =
        groundBelow(probe->node().position() + kUp * kOrientLift, built->actualHeight * kProbeReachFactor);
    if (ground) tiltTowardGround(ground->normal, time().fixedDeltaTime * heightRotBlendSpeed);
}

void KxVehicleController::tiltTowardGround(Vec3 groundNormal, float fraction) {
    const KxVehicle* built = actualVehicle.get();
    const Vec3 pivot = built->node().position();
    const Quat goal = lookRotation(node().forward(), groundNormal);
    const Quat before = node().rotation();
    const Quat after = slerp(before, goal, fraction);
    // Turning the controller turns its vehicle about the controller's origin; moving the origin
    // by the same turn keeps the vehicle where it is.
    const Vec3 offset = pivot - node().position();
    node().setRotation(after);
    node().setPosition(pivot - after * (glm::inverse(before) * offset));
}

// ---- height --------------------------------------------------------------------------------

// A probe that finds no ground has no say: the vehicle hovers over the probes that do, and
// falls when neither does (off a drop deeper than the probes reach) until they find ground again.
void KxVehicleController::UpdateHeight() {
    KxVehicle* built = actualVehicle.get();
    const float now = static_cast<float>(time().time);
    const float animated =
        built->heightAnim.empty() ? 0.0f : built->heightAnim.evaluate(now * built->heightAnimSpeed);
    built->actualHeight = built->vehicleHeight + animated;
    const float reach = built->actualHeight * kProbeReachFactor;
    float sum = 0.0f;
    int hits = 0;
    for (const ObjectRef& probeRef : {frontBbox, backBbox}) {
        const SceneObject* probe = probeRef.get();
        const std::optional<RayHit> ground =
            probe ? groundBelow(probe->node().position(), reach) : std::nullopt;
        if (!ground) continue;
        hit = *ground;
        sum += ground->point.y + built->vehicleHeight;
        ++hits;
    }
    if (hits == 0) {
        fall();
        return;
    }
    fallVelocity_ = Vec3(0.0f);
    Node& body = built->node();
    const Vec3 at = body.position();
    vehicleFinalHeight = Vec3(at.x, sum / static_cast<float>(hits), at.z);
    body.setPosition(lerp(at, vehicleFinalHeight, time().fixedDeltaTime * heightRotBlendSpeed));
}

// Without ground below within reach the vehicle falls instead of floating where it is.
void KxVehicleController::UpdateOffHeight() {
    KxVehicle* built = actualVehicle.get();
    Node& body = built->node();
    const std::optional<RayHit> ground = groundBelow(body.position(), kGroundSearch);
    if (!ground) {
        fall();
        return;
    }
    fallVelocity_ = Vec3(0.0f);
    const Vec3 rest = ground->point + kUp * built->vehicleOffHeight;
    body.setPosition(lerp(body.position(), rest, kRestBlendRate * time().fixedDeltaTime));
}

void KxVehicleController::fall() {
    const PhysicsWorld* physics = world().findSystem<PhysicsWorld>();
    if (!physics) return;
    const float dt = time().fixedDeltaTime;
    fallVelocity_ += physics->gravity() * dt;
    Node& body = actualVehicle->node();
    body.setPosition(body.position() + fallVelocity_ * dt);
}

Vec3 KxVehicleController::rayCastOffset(Vec3 initPos, float offset) {
    const std::optional<RayHit> ground = groundBelow(initPos, kGroundSearch);
    return ground ? ground->point + kUp * offset : initPos;
}

std::optional<RayHit> KxVehicleController::groundBelow(Vec3 from, float reach) const {
    const PhysicsWorld* physics = world().findSystem<PhysicsWorld>();
    if (!physics) return std::nullopt;
    return physics->raycast(Ray{from, kDown}, reach, groundMask(world().layers()), QueryTriggers::Ignore);
}

// ---- wheels --------------------------------------------------------------------------------

void KxVehicleController::UpdateWheels() {
    KxVehicle* built = actualVehicle.get();
    if (!built) return;
    if (built->rotateWheels) {
        for (const std::vector<ObjectRef>* wheels : {&built->rotWheels, &built->staticWheels}) {
            for (const ObjectRef& ref : *wheels) {
                SceneObject* wheel = ref.get();
                const SceneObject* pivot = wheel ? wheel->node().parentObject() : nullptr;
                if (!pivot) continue;
                wheel->node().setLocalEulerAngles(Vec3(built->wheelsXRot, 0.0f, 0.0f));
                wheel->node().setPosition(
                    rayCastOffset(pivot->node().position() + kUp * kWheelRayLift, built->wheelsSize * 0.5f));
            }
        }
    }
    for (const ObjectRef& ref : built->wheelsPivots) {
        SceneObject* pivot = ref.get();
        if (!pivot) continue;
        pivot->node().setLocalEulerAngles(Vec3(0.0f, built->wheelsYRot, 0.0f));
        pivot->node().setEulerAngles(Vec3(0.0f, pivot->node().eulerAngles().y, 0.0f));
    }
}

} // namespace kx
