#pragma once

// Steps of a player character's movement that the current controller (which moves a separate
// model) and the older single-object controller share: where a jump may start, the crouched
// capsule and the headroom above it, the extra airborne gravity and root motion as a velocity.
// Each works on the body it is given; the controllers keep their own state fields.

#include "engine/anim/animator.h"
#include "engine/core/math.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene/node.h"

#include <functional>

namespace engine {
class PhysicsWorld;
}

namespace kx::motion {

// Least time between two jump requests, seconds.
inline constexpr float kJumpInterval = 0.2f;
// The ground ray starts this far above the body's feet, metres.
inline constexpr float kGroundRayLift = 0.1f;
// Ground ray length right after a jump and while rising, metres.
inline constexpr float kJumpGroundCheckDistance = 0.025f;
inline constexpr float kRisingGroundCheckDistance = 0.01f;

// Whether the base layer stands in a state from which a jump may start (false without one).
bool inJumpableState(const engine::Animator* animator);

// A ground ray of `length` metres down from just above the feet of `body`. The body's own
// capsule contains the ray's origin and so is never reported.
bool groundBelow(const engine::PhysicsWorld& physics, const engine::Node& body, float length);

// The ground ray's length after an airborne step: only rising keeps the short ray, so a body that
// came to rest (vertical velocity exactly 0) finds the ground again.
float airborneGroundCheckDistance(float verticalVelocity, float standingDistance);

// The extra gravity of one physics step while airborne, so that the total is `multiplier`
// times gravity whatever the mass (skipped for a kinematic body).
void addAirborneGravity(engine::RigidBody& body, const engine::PhysicsWorld& physics, float multiplier);

// Whether something above the capsule of `body` stops it from standing up to `standingHeight`.
bool headroomBlocked(const engine::PhysicsWorld& physics, const engine::Node& body,
                     const engine::CapsuleCollider& capsule, float standingHeight);

// The capsule's standing size and whether it is shrunken now.
struct CrouchCapsule {
    engine::CapsuleCollider& capsule;
    float standingHeight;
    engine::Vec3 standingCenter;
    bool& shrunk;
};

// The crouch capsule step: grounded with crouch held shrinks the capsule; otherwise it stands
// up again only where there is room above. Returns whether the character is crouching.
bool crouchCapsuleStep(const CrouchCapsule& crouch, bool grounded, bool crouchHeld,
                       const std::function<bool()>& blockedAbove);

// Whether the character sprints this frame: the sprint input held, a move of at least 0.2, stamina
// left, and no roll, jump, use or crouch.
bool canSprint(bool sprintHeld, bool rolling, bool jumping, float moveLength, bool usingObject,
               bool crouching, float stamina);

// This frame's root motion as a body velocity that keeps the current vertical speed.
engine::Vec3 rootMotionVelocity(const engine::Vec3& deltaPosition, float multiplier, float dt,
                                float verticalVelocity);

} // namespace kx::motion
