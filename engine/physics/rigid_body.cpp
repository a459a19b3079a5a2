/*
 * Passes a body's settings, velocities and pushes to its Bullet object while it is registered, and
 * keeps velocities in pending fields while it is not. The slot decides which: physics() gives the
 * world only for a slot of 0 or more, and simulated() goes from there to the Bullet body. The
 * mass, gravity, kinematic and freeze setters store their field first, because the world's apply
 * functions receive only the body's entry and take the values from the component. Angular velocity
 * is in degrees for callers and in radians inside.
 */
#include "engine/physics/rigid_body.h"

#include "engine/physics/physics_world_impl.h"
#include "engine/scene/world.h"

#include <algorithm>

namespace engine {

namespace {

// Null means the caller must use the pending fields or do nothing. The world is a parameter
// because physics() is private to RigidBody. The entry owns the Bullet body, so the pointer is for
// use within the call, not for keeping.
btRigidBody* simulated(const RigidBody& body, PhysicsWorld* physics) {
    if (!physics) return nullptr;
    BodyEntry* entry = physics->impl().entryOf(body);
    return entry ? entry->body.get() : nullptr;
}

Vec3 toRadiansPerSecond(const Vec3& degrees) {
    return degrees * kDeg2Rad;
}

} // namespace

// The pending velocities and the slot are runtime state and stay out of the described fields.
void RigidBody::describe(TypeBuilder<RigidBody>& t) {
    t.field("mass", &RigidBody::mass_, atLeast(0));
    t.field("drag", &RigidBody::drag_, atLeast(0));
    t.field("angularDrag", &RigidBody::angularDrag_, atLeast(0));
    t.field("useGravity", &RigidBody::useGravity_);
    t.field("isKinematic", &RigidBody::isKinematic_);
    t.field("freezePositionX", &RigidBody::freezePositionX_);
    t.field("freezePositionY", &RigidBody::freezePositionY_);
    t.field("freezePositionZ", &RigidBody::freezePositionZ_);
    t.field("freezeRotationX", &RigidBody::freezeRotationX_);
    t.field("freezeRotationY", &RigidBody::freezeRotationY_);
    t.field("freezeRotationZ", &RigidBody::freezeRotationZ_);
}

// The setters dereference entryOf() without a null test, so a slot of 0 or more must mean that the
// entry exists.
PhysicsWorld* RigidBody::physics() const {
    return physicsSlot_ >= 0 ? world().findSystem<PhysicsWorld>() : nullptr;
}

// ---- settings ----------------------------------------------------------------------------

void RigidBody::setMass(float kilograms) {
    mass_ = kilograms;
    if (PhysicsWorld* p = physics()) p->impl().applyBodyFactors(*p->impl().entryOf(*this));
}

void RigidBody::setDrag(float drag) {
    drag_ = std::max(drag, 0.0f);
}

void RigidBody::setAngularDrag(float drag) {
    angularDrag_ = std::max(drag, 0.0f);
}

void RigidBody::setUseGravity(bool use) {
    useGravity_ = use;
    if (PhysicsWorld* p = physics()) p->impl().applyBodyFactors(*p->impl().entryOf(*this));
}

void RigidBody::setKinematic(bool kinematic) {
    // Applying the full settings takes the body out of the simulation and adds it again, so an
    // unchanged value stops here.
    if (kinematic == isKinematic_) return;
    isKinematic_ = kinematic;
    if (PhysicsWorld* p = physics()) p->impl().applyBodySettings(*p->impl().entryOf(*this));
}

void RigidBody::setFreezePosition(bool x, bool y, bool z) {
    freezePositionX_ = x, freezePositionY_ = y, freezePositionZ_ = z;
    if (PhysicsWorld* p = physics()) p->impl().applyBodyFactors(*p->impl().entryOf(*this));
}

void RigidBody::setFreezeRotation(bool x, bool y, bool z) {
    freezeRotationX_ = x, freezeRotationY_ = y, freezeRotationZ_ = z;
    if (PhysicsWorld* p = physics()) p->impl().applyBodyFactors(*p->impl().entryOf(*this));
}

// ---- state -------------------------------------------------------------------------------

Vec3 RigidBody::velocity() const {
    const btRigidBody* body = simulated(*this, physics());
    return body ? toEngine(body->getLinearVelocity()) : pendingVelocity_;
}

void RigidBody::setVelocity(const Vec3& velocity) {
    // Frozen axes stay frozen whatever the code asks.
    Vec3 v = velocity * Vec3(freezePositionX_ ? 0 : 1, freezePositionY_ ? 0 : 1, freezePositionZ_ ? 0 : 1);
    btRigidBody* body = simulated(*this, physics());
    if (!body) {
        pendingVelocity_ = v;
        return;
    }
    body->setLinearVelocity(toBullet(v));
    body->activate(true);
}

// Both sources hold radians per second, so one conversion serves the simulated and the pending
// value.
Vec3 RigidBody::angularVelocity() const {
    const btRigidBody* body = simulated(*this, physics());
    return (body ? toEngine(body->getAngularVelocity()) : pendingAngularVelocity_) * kRad2Deg;
}

// Conversion comes before storing, so 180 degrees per second is kept as about 3.14 in either
// place.
void RigidBody::setAngularVelocity(const Vec3& degreesPerSecond) {
    Vec3 w = toRadiansPerSecond(degreesPerSecond) *
             Vec3(freezeRotationX_ ? 0 : 1, freezeRotationY_ ? 0 : 1, freezeRotationZ_ ? 0 : 1);
    btRigidBody* body = simulated(*this, physics());
    if (!body) {
        pendingAngularVelocity_ = w;
        return;
    }
    body->setAngularVelocity(toBullet(w));
    body->activate(true);
}

Vec3 RigidBody::position() const {
    return node().position();
}

void RigidBody::addForce(const Vec3& force, ForceMode mode) {
    btRigidBody* body = simulated(*this, physics());
    // The floor keeps the division below finite when the mass is 0, which the described field
    // allows.
    float mass = std::max(mass_, 1e-4f);
    if (!body) {
        // Going through setVelocity applies the freeze mask to the sum. An impulse of 4 on a mass
        // of 2 adds 2 m/s; Force and Acceleration match neither branch and are dropped, as there
        // is no step to integrate them.
        if (mode == ForceMode::Impulse)
            setVelocity(pendingVelocity_ + force / mass);
        else if (mode == ForceMode::VelocityChange)
            setVelocity(pendingVelocity_ + force);
        return;
    }
    if (isKinematic_) return;
    // Bullet does not integrate a sleeping body, so without waking it the push would have no
    // visible effect.
    body->activate(true);
    switch (mode) {
    case ForceMode::Force:
        body->applyCentralForce(toBullet(force));
        break;
    case ForceMode::Acceleration:
        // Bullet divides by the mass, so multiplying first cancels it: an acceleration of 3 on a
        // mass of 4 becomes a force of 12. VelocityChange does the same with an impulse.
        body->applyCentralForce(toBullet(force * mass));
        break;
    case ForceMode::Impulse:
        body->applyCentralImpulse(toBullet(force));
        break;
    case ForceMode::VelocityChange:
        body->applyCentralImpulse(toBullet(force * mass));
        break;
    }
}

void RigidBody::addForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode) {
    btRigidBody* body = simulated(*this, physics());
    if (!body) {
        // Without a Bullet body there is no centre of mass to measure from, so only the linear
        // part is kept and the turn is lost.
        addForce(force, mode);
        return;
    }
    if (isKinematic_) return;
    body->activate(true);
    float mass = std::max(mass_, 1e-4f);
    // Bullet expects the point relative to the centre of mass, in world axes. A zero arm gives a
    // pure push; a longer one adds more turn.
    btVector3 arm = toBullet(worldPoint) - body->getCenterOfMassPosition();
    switch (mode) {
    case ForceMode::Force:
        body->applyForce(toBullet(force), arm);
        break;
    case ForceMode::Acceleration:
        body->applyForce(toBullet(force * mass), arm);
        break;
    case ForceMode::Impulse:
        body->applyImpulse(toBullet(force), arm);
        break;
    case ForceMode::VelocityChange:
        body->applyImpulse(toBullet(force * mass), arm);
        break;
    }
}

void RigidBody::addTorque(const Vec3& torque, ForceMode mode) {
    btRigidBody* body = simulated(*this, physics());
    if (!body || isKinematic_) return;
    body->activate(true);
    btVector3 t = toBullet(torque);
    // The mass-independent modes act through the inertia: torque = I * angular acceleration.
    btMatrix3x3 inertia = body->getInvInertiaTensorWorld().inverse();
    switch (mode) {
    case ForceMode::Force:
        body->applyTorque(t);
        break;
    case ForceMode::Acceleration:
        body->applyTorque(inertia * t);
        break;
    case ForceMode::Impulse:
        body->applyTorqueImpulse(t);
        break;
    case ForceMode::VelocityChange:
        body->applyTorqueImpulse(inertia * t);
        break;
    }
}

// Falloff is measured from the real centre and only the direction uses the lowered point, so
// upwardsModifier never weakens the push. With the centre at the origin, the body at (3, 0, 0) and
// a modifier of 4, the direction is (0.6, 0.8, 0).
void RigidBody::addExplosionForce(float strength, const Vec3& center, float radius, float upwardsModifier,
                                  ForceMode mode) {
    Vec3 at = position();
    float range = distance(center, at);
    if (radius > 0.0f && range > radius) return;
    // Strength 10 and radius 4 at range 1 give 10 * 0.75 = 7.5. The early return above keeps this
    // from going negative.
    float falloff = radius > 0.0f ? 1.0f - range / radius : 1.0f;
    // Pushing from a point below the centre tilts the push upward.
    Vec3 direction = normalizeOrZero(at - (center - kUp * upwardsModifier));
    // A body exactly at the push point has no direction away from it, so it goes straight up.
    if (direction == kZero3) direction = kUp;
    addForce(direction * (strength * falloff), mode);
}

bool RigidBody::isSleeping() const {
    const btRigidBody* body = simulated(*this, physics());
    return body && body->getActivationState() == ISLAND_SLEEPING;
}

void RigidBody::sleep() {
    btRigidBody* body = simulated(*this, physics());
    if (!body || isKinematic_) return;
    // Velocities are cleared first because Bullet keeps them through sleep, and the body would
    // otherwise resume its old motion on waking.
    body->setLinearVelocity(btVector3(0, 0, 0));
    body->setAngularVelocity(btVector3(0, 0, 0));
    body->setActivationState(ISLAND_SLEEPING);
}

void RigidBody::wakeUp() {
    if (btRigidBody* body = simulated(*this, physics())) body->activate(true);
}

// ---- lifecycle ---------------------------------------------------------------------------

void RigidBody::onEnable() {
    if (object().isTemplate()) return;
    world().system<PhysicsWorld>().impl().registerBody(*this);
}

void RigidBody::onDisable() {
    // There is no slot check here, and onDestroy also comes through this path, so unregisterBody
    // has to accept a body that is not registered, such as a template's.
    if (PhysicsWorld* p = world().findSystem<PhysicsWorld>()) p->impl().unregisterBody(*this);
}

void RigidBody::onDestroy() {
    onDisable();
}

} // namespace engine
