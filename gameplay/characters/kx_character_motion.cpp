#include "gameplay/characters/kx_character_motion.h"

#include "engine/physics/physics_world.h"

#include <array>
#include <string_view>

namespace kx::motion {

using namespace engine;

namespace {

// The crouched capsule's height and centre are the standing ones divided by this.
constexpr float kCrouchShrink = 1.5f;

// Sprinting needs at least this much stick.
constexpr float kSprintMinMove = 0.2f;

// Base-layer states from which a jump may start.
constexpr std::array<std::string_view, 5> kJumpableStates = {
    "Grounded", "Grounded_Unarmed", "Aiming", "Grounded_Armed_Crouch", "Grounded_Unarmed_Crouch"};

} // namespace

bool inJumpableState(const Animator* animator) {
    if (!animator) return false;
    const AnimatorStateInfo state = animator->getCurrentStateInfo(0);
    for (std::string_view name : kJumpableStates) {
        if (state.isName(name)) return true;
    }
    return false;
}

bool groundBelow(const PhysicsWorld& physics, const Node& body, float length) {
    const Ray ray{body.position() + kUp * kGroundRayLift, kDown};
    return physics.raycast(ray, length).has_value();
}

float airborneGroundCheckDistance(float verticalVelocity, float standingDistance) {
    return verticalVelocity > 0.0f ? kRisingGroundCheckDistance : standingDistance;
}

void addAirborneGravity(RigidBody& body, const PhysicsWorld& physics, float multiplier) {
    if (body.isKinematic()) return;
    body.addForce(physics.gravity() * (multiplier - 1.0f), ForceMode::Acceleration);
}

bool headroomBlocked(const PhysicsWorld& physics, const Node& body, const CapsuleCollider& capsule,
                     float standingHeight) {
    // A sphere of half the capsule's radius from just above the feet up to the standing
    // height. The body's own capsule overlaps it at the start and is not reported.
    const float radius = capsule.radius * 0.5f;
    const Ray ray{body.position() + kUp * radius, kUp};
    return physics.sphereCast(ray, radius, standingHeight - radius).has_value();
}

bool crouchCapsuleStep(const CrouchCapsule& crouch, bool grounded, bool crouchHeld,
                       const std::function<bool()>& blockedAbove) {
    CapsuleCollider& capsule = crouch.capsule;
    if (grounded && crouchHeld) {
        if (!crouch.shrunk) {
            capsule.height /= kCrouchShrink;
            capsule.center /= kCrouchShrink;
            crouch.shrunk = true;
        }
        return true;
    }
    // Standing up wanted, or airborne: only where there is room above.
    if (blockedAbove()) return true;
    if (crouch.shrunk) {
        capsule.height = crouch.standingHeight;
        capsule.center = crouch.standingCenter;
        crouch.shrunk = false;
    }
    return false;
}

bool canSprint(bool sprintHeld, bool rolling, bool jumping, float moveLength, bool usingObject,
               bool crouching, float stamina) {
    return sprintHeld && !rolling && !jumping && moveLength >= kSprintMinMove && !usingObject && !crouching &&
           stamina > 0.0f;
}

Vec3 rootMotionVelocity(const Vec3& deltaPosition, float multiplier, float dt, float verticalVelocity) {
    Vec3 velocity = deltaPosition * multiplier / dt;
    velocity.y = verticalVelocity;
    return velocity;
}

} // namespace kx::motion
