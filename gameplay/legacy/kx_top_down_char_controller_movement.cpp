// The movement step of the older top-down character, on its own object: ground test, a jump
// straight up that keeps the horizontal speed, the airborne state, the crouch capsule and
// headroom (shared with the current controller), the animation floats and the move itself, by
// root motion or by translating the object along its own axes.

#include "engine/physics/physics_world.h"
#include "engine/scene/world.h"
#include "gameplay/characters/kx_character_motion.h"
#include "gameplay/legacy/kx_top_down_char_controller.h"
#include "gameplay/legacy/kx_top_down_char_inventory.h"

namespace kx {

using namespace engine;

namespace {

// The "Speed" parameter while sprinting.
constexpr float kSprintAnimSpeed = 2.0f;

} // namespace

void KxTopDownCharController::Move(Vec3 move, bool crouchHeld, bool jump) {
    if (usingObject()) return;
    groundTest();
    m_TurnAmount = move.x;
    m_ForwardAmount = move.z;
    if (m_IsGrounded) {
        groundedStep(crouchHeld, jump);
    } else {
        airborne_ = true;
        const RigidBody* body = m_Rigidbody.get();
        m_GroundCheckDistance =
            motion::airborneGroundCheckDistance(body ? body->velocity().y : 0.0f, m_OrigGroundCheckDistance);
    }
    crouchCapsuleStep(crouchHeld);
    headroomStep();
    animateMovement(move);
}

void KxTopDownCharController::groundTest() {
    const PhysicsWorld* physics = world().findSystem<PhysicsWorld>();
    m_IsGrounded = physics && motion::groundBelow(*physics, node(), m_GroundCheckDistance);
    setRootMotion(m_IsGrounded);
}

// A jump goes straight up and keeps the horizontal speed the character had.
void KxTopDownCharController::groundedStep(bool crouchHeld, bool jump) {
    airborne_ = false;
    if (!jump || crouchHeld || !motion::inJumpableState(charAnimator.get())) return;
    RigidBody* body = m_Rigidbody.get();
    if (!body) return;
    const Vec3 velocity = body->velocity();
    body->setVelocity(Vec3(velocity.x, m_JumpPower, velocity.z));
    m_IsGrounded = false;
    setRootMotion(false);
    m_GroundCheckDistance = motion::kJumpGroundCheckDistance;
}

void KxTopDownCharController::fixedUpdate() {
    RigidBody* body = m_Rigidbody.get();
    const PhysicsWorld* physics = world().findSystem<PhysicsWorld>();
    if (airborne_ && body && physics) motion::addAirborneGravity(*body, *physics, m_GravityMultiplier);
}

void KxTopDownCharController::crouchCapsuleStep(bool crouchHeld) {
    CapsuleCollider* capsule = m_Capsule.get();
    if (!capsule) return;
    m_Crouching = motion::crouchCapsuleStep({*capsule, m_CapsuleHeight, m_CapsuleCenter, capsuleShrunk_},
                                            m_IsGrounded, crouchHeld, [this] { return headroomBlocked(); });
}

void KxTopDownCharController::headroomStep() {
    if (!m_Crouching && m_Capsule && headroomBlocked()) m_Crouching = true;
}

bool KxTopDownCharController::headroomBlocked() const {
    const CapsuleCollider* capsule = m_Capsule.get();
    const PhysicsWorld* physics = world().findSystem<PhysicsWorld>();
    return capsule && physics && motion::headroomBlocked(*physics, node(), *capsule, m_CapsuleHeight);
}

// "Y" is the forward amount as it is. On the ground and moving: a roll is carried by its
// animation, walking by root motion or by translating at a designer factor, aiming always by
// translation at PlayerAimSpeed.
void KxTopDownCharController::animateMovement(Vec3 move) {
    Animator* anim = charAnimator.get();
    const float dt = time().deltaTime;
    if (anim) {
        anim->setFloat("Y", m_ForwardAmount, AnimatorAimingDampValue, dt);
        anim->setFloat("X", m_TurnAmount, AnimatorAimingDampValue, dt);
        if (Sprinting) {
            anim->setFloat("Speed", kSprintAnimSpeed, AnimatorRunDampValue, dt);
        } else {
            anim->setFloat("Speed", magnitude(move), AnimatorSprintDampValue, dt);
        }
        anim->setBool("Crouch", m_Crouching);
        anim->setBool("OnGround", m_IsGrounded);
    }
    if (!m_IsGrounded || move == kZero3) {
        if (anim) anim->speed = 1.0f;
        return;
    }
    const KxTopDownCharInventory* inv = Inventory.get();
    const bool aiming = inv && inv->Aiming;
    float factor = 0.0f;
    if (!aiming || Rolling) {
        if (usingObject()) {
            setRootMotion(false);
        } else if (useRootMotion) {
            setRootMotion(true);
        } else if (!Rolling) {
            factor = Sprinting ? PlayerSprintSpeed : crouch ? PlayerCrouchSpeed : PlayerRunSpeed;
        }
    } else {
        factor = PlayerAimSpeed;
    }
    if (factor != 0.0f) {
        node().translate(node().transformDirection(move * factor * dt));
        setRootMotion(false);
    }
    if (anim) anim->speed = m_AnimSpeedMultiplier;
}

void KxTopDownCharController::setRootMotion(bool on) {
    if (Animator* anim = charAnimator.get()) anim->applyRootMotion = on;
}

// Root motion becomes the body's velocity while the animator applies it on the ground.
void KxTopDownCharController::onAnimatorMove() {
    const Animator* anim = charAnimator.get();
    RigidBody* body = m_Rigidbody.get();
    const float dt = time().deltaTime;
    if (!anim || !body || !anim->applyRootMotion || !m_IsGrounded || dt <= 0.0f) return;
    body->setVelocity(
        motion::rootMotionVelocity(anim->deltaPosition(), m_MoveSpeedMultiplier, dt, body->velocity().y));
}

} // namespace kx
