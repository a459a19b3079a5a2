// Movement and physics of the player's character controller: ground test, jumping and the
// airborne state, crouching with a shrunken capsule and a headroom test, the animator
// parameters the movement feeds, and moving the model by velocity, translation or root motion.

#include "engine/physics/physics_world.h"
#include "engine/scene/world.h"
#include "gameplay/actors/kx_actor_utils.h"
#include "gameplay/characters/kx_character.h"
#include "gameplay/characters/kx_character_controller.h"
#include "gameplay/characters/kx_character_inventory.h"
#include "gameplay/weapons/kx_weapon.h"

#include <array>
#include <string_view>

namespace kx {

using namespace engine;

namespace {

// Least time between two jump requests, seconds.
constexpr float kJumpInterval = 0.2f;
// The ground ray starts this far above the model's feet, metres.
constexpr float kGroundRayLift = 0.1f;
// Ground ray length right after a jump and while rising, metres.
constexpr float kJumpGroundCheckDistance = 0.025f;
constexpr float kRisingGroundCheckDistance = 0.01f;
// The crouched capsule's height and centre are the standing ones divided by this.
constexpr float kCrouchShrink = 1.5f;
// Aiming moves at the move vector's length times this (in m/s for a unit move).
constexpr float kAimMoveFactor = 1.2f;
// Sprinting needs at least this much stick.
constexpr float kSprintMinMove = 0.2f;
// The "Speed" parameter while sprinting.
constexpr float kSprintAnimSpeed = 2.0f;

// Base-layer states from which a jump may start.
constexpr std::array<std::string_view, 5> kJumpableStates = {
    "Grounded", "Grounded_Unarmed", "Aiming", "Grounded_Armed_Crouch", "Grounded_Unarmed_Crouch"};

Vec3 flat(const Vec3& v) {
    return Vec3(v.x, 0.0f, v.z);
}

} // namespace

// ---- set-up --------------------------------------------------------------------------------

void KxCharacterController::initializeMovement() {
    SceneObject* body = model();
    if (!body) return;
    charAnimator = body->getComponent<Animator>();
    m_Rigidbody = body->getComponent<RigidBody>();
    m_Capsule = body->getComponent<CapsuleCollider>();
    if (Collider* collider = body->getComponent<Collider>()) colExtents = collider->bounds().extents;
    if (CapsuleCollider* capsule = m_Capsule.get()) {
        m_CapsuleHeight = capsule->height;
        m_CapsuleCenter = capsule->center;
        capsule->setEnabled(true);
    }
    if (RigidBody* rigidBody = m_Rigidbody.get()) {
        rigidBody->setFreezeRotation(true);
        rigidBody->setKinematic(false);
    }
    capsuleShrunk_ = false;
    m_OrigGroundCheckDistance = m_GroundCheckDistance;
}

// ---- input steps -----------------------------------------------------------------------------

void KxCharacterController::crouchInput(bool held, float& h, float& v) {
    crouch = held;
    if (held && Aiming) h = v = 0.0f;
}

void KxCharacterController::jumpInput(bool rollHeld) {
    if (!rollHeld || Rolling || m_Jump || UsingObject || crouch) return;
    const float now = static_cast<float>(time().time);
    if (now < lastJump + kJumpInterval) return;
    if (!m_IsGrounded || !b_canJump || evadeAction != EAction::Jump) return;
    Animator* animator = charAnimator.get();
    if (animator && animator->getCurrentStateInfo(0).isName("JumpEnd")) return;
    lastJump = now;
    m_Jump = true;
    interruptWeapon();
    if (animator) animator->setTrigger("Jump");
    spawnRollVFX();
}

void KxCharacterController::rollInput(bool jumpButtonPressed) {
    if (!jumpButtonPressed || evadeAction != EAction::Roll) return;
    Rolling = true;
    interruptWeapon();
    // A roll may take stamina below 0; the character's recovery then waits its pause.
    if (KxCharacter* owner = character.get()) owner->ActualStamina -= RollStaminaUse;
    if (Animator* animator = charAnimator.get()) animator->setTrigger("Roll");
    spawnRollVFX();
}

void KxCharacterController::moveWithInput(float h, float v) {
    // Keys and pad axes give a unit move whatever the direction; the on-screen stick keeps
    // its deflection.
    const Vec3 input(h, 0.0f, v);
    m_Move = (JoystickEnabled ? input : normalizeOrZero(input)) * m_MoveSpeedSpecialModifier;

    // Without a camera the move is taken in world axes.
    const SceneObject* camera = m_Cam.get();
    const SceneObject* rig = camera ? camera->node().parentObject() : nullptr;
    const SceneObject* body = model();
    const Vec3 cameraForward = camera ? flat(camera->node().forward()) : kForward;
    const Vec3 worldMove = lookRotation(cameraForward) * m_Move;
    const float rigYaw = rig ? rig->node().eulerAngles().y : 0.0f;
    const float modelYaw = body ? body->node().eulerAngles().y : 0.0f;
    const Vec3 modelMove = fromEuler(0.0f, rigYaw - modelYaw, 0.0f) * m_Move;

    if (physicsMovement) {
        m_Move = worldMove;
        Move(worldMove, modelMove, crouch, m_Jump);
    } else {
        m_Move = modelMove;
        Move(modelMove, modelMove, crouch, m_Jump);
    }
    m_Jump = false;
}

void KxCharacterController::sprintInput(bool sprintHeld) {
    KxCharacter* owner = character.get();
    const bool hasStamina = owner && owner->ActualStamina > 0.0f;
    Sprinting = sprintHeld && !Rolling && !Jumping && magnitude(m_Move) >= kSprintMinMove && !UsingObject &&
                !crouch && hasStamina;
    if (alwaysAim) {
        Aiming = !Sprinting;
        if (Animator* animator = charAnimator.get()) animator->setBool("Aiming", Aiming);
    }
    if (owner) owner->UsingStamina = Sprinting;
}

void KxCharacterController::haltMovement() {
    m_TurnAmount = 0.0f;
    m_ForwardAmount = 0.0f;
    Aiming = false;
    // Move no longer runs, so neither does its airborne step.
    airborne_ = false;
    animateMovement(kZero3);
}

// ---- the movement step -------------------------------------------------------------------

void KxCharacterController::Move(Vec3 move, Vec3 animatorMove, bool crouchHeld, bool jump) {
    if (UsingObject) return;
    groundTest();
    m_TurnAmount = animatorMove.x;
    m_ForwardAmount = animatorMove.z;
    if (m_IsGrounded) {
        groundedStep(crouchHeld, jump);
    } else {
        airborneStep();
    }
    crouchCapsuleStep(crouchHeld);
    headroomStep();
    animateMovement(move);
}

void KxCharacterController::groundTest() {
    const SceneObject* body = model();
    const PhysicsWorld* physics = world().findSystem<PhysicsWorld>();
    bool hit = false;
    if (body && physics) {
        // The model's own capsule contains the ray's origin and so is never reported.
        const Ray ray{body->node().position() + kUp * kGroundRayLift, kDown};
        hit = physics->raycast(ray, m_GroundCheckDistance).has_value();
    }
    m_IsGrounded = hit;
    setRelayRootMotion(hit);
}

void KxCharacterController::groundedStep(bool crouchHeld, bool jump) {
    airborne_ = false;
    if (!jump || crouchHeld || !inJumpableState()) return;
    RigidBody* rigidBody = modelBody();
    const SceneObject* body = model();
    if (!rigidBody || !body) return;
    // Aiming jumps straight up; running carries half the forward input into the jump.
    const Vec3 direction = Aiming ? kUp : body->node().forward() * m_ForwardAmount * k_Half + kUp;
    rigidBody->setVelocity(direction * m_JumpPower);
    m_IsGrounded = false;
    setRelayRootMotion(false);
    m_GroundCheckDistance = kJumpGroundCheckDistance;
}

void KxCharacterController::airborneStep() {
    // The extra gravity itself is applied per physics step (fixedUpdate).
    airborne_ = true;
    // Only rising keeps the short ray: a body that came to rest (vertical velocity exactly 0)
    // must find the ground again.
    m_GroundCheckDistance = bodyVelocity().y > 0.0f ? kRisingGroundCheckDistance : m_OrigGroundCheckDistance;
}

void KxCharacterController::fixedUpdate() {
    if (!airborne_) return;
    RigidBody* rigidBody = modelBody();
    const PhysicsWorld* physics = world().findSystem<PhysicsWorld>();
    if (!rigidBody || rigidBody->isKinematic() || !physics) return;
    // Acceleration, so that the total is m_GravityMultiplier times gravity whatever the mass.
    rigidBody->addForce(physics->gravity() * (m_GravityMultiplier - 1.0f), ForceMode::Acceleration);
}

bool KxCharacterController::inJumpableState() const {
    const Animator* animator = charAnimator.get();
    if (!animator) return false;
    const AnimatorStateInfo state = animator->getCurrentStateInfo(0);
    for (std::string_view name : kJumpableStates) {
        if (state.isName(name)) return true;
    }
    return false;
}

// ---- crouching -----------------------------------------------------------------------------

void KxCharacterController::crouchCapsuleStep(bool crouchHeld) {
    CapsuleCollider* capsule = m_Capsule.get();
    if (!capsule) return;
    if (m_IsGrounded && crouchHeld) {
        if (!capsuleShrunk_) {
            capsule->height /= kCrouchShrink;
            capsule->center /= kCrouchShrink;
            capsuleShrunk_ = true;
        }
        m_Crouching = true;
        return;
    }
    // Standing up wanted, or airborne: only where there is room above.
    if (headroomBlocked()) {
        m_Crouching = true;
        return;
    }
    if (capsuleShrunk_) {
        capsule->height = m_CapsuleHeight;
        capsule->center = m_CapsuleCenter;
        capsuleShrunk_ = false;
    }
    m_Crouching = false;
}

void KxCharacterController::headroomStep() {
    // An obstacle overhead makes the character crouch in the animation; the capsule keeps
    // its size until a crouch input shrinks it.
    if (!m_Crouching && m_Capsule && headroomBlocked()) m_Crouching = true;
}

bool KxCharacterController::headroomBlocked() const {
    const CapsuleCollider* capsule = m_Capsule.get();
    const SceneObject* body = model();
    const PhysicsWorld* physics = world().findSystem<PhysicsWorld>();
    if (!capsule || !body || !physics) return false;
    // A sphere of half the capsule's radius from just above the feet up to the standing
    // height. The model's own capsule overlaps it at the start and is not reported.
    const float radius = capsule->radius * k_Half;
    const Ray ray{body->node().position() + kUp * radius, kUp};
    return physics->sphereCast(ray, radius, m_CapsuleHeight - radius).has_value();
}

// ---- animator and the move itself ------------------------------------------------------------

void KxCharacterController::animateMovement(Vec3 move) {
    Animator* animator = charAnimator.get();
    const float dt = time().deltaTime;
    if (animator) {
        const float forward = physicsMovement ? m_ForwardAmount : m_ForwardAmount - magnitude(bodyVelocity());
        animator->setFloat("Y", forward, AnimatorAimingDampValue, dt);
        animator->setFloat("X", m_TurnAmount, AnimatorAimingDampValue, dt);
        if (Sprinting) {
            animator->setFloat("Speed", kSprintAnimSpeed, AnimatorRunDampValue, dt);
        } else {
            animator->setFloat("Speed", magnitude(move), AnimatorSprintDampValue, dt);
        }
        animator->setBool("Crouch", m_Crouching);
        animator->setBool("OnGround", m_IsGrounded);
    }

    if (!m_IsGrounded || move == kZero3) {
        if (animator) animator->speed = 1.0f;
        return;
    }
    const SceneObject* body = model();
    if (Aiming && !Rolling) {
        move *= PlayerAimSpeed;
        // The aiming velocity follows the stored move vector; PlayerAimSpeed scales only
        // the translation.
        applyGroundMove(m_Move * magnitude(m_Move) * kAimMoveFactor, move);
        setRelayRootMotion(false);
    } else if (UsingObject) {
        applyGroundMove(kZero3, kZero3);
        setRelayRootMotion(false);
    } else if (useRootMotion) {
        setRelayRootMotion(true);
    } else if (!Rolling) {
        move *= Sprinting ? PlayerSprintSpeed : crouch ? PlayerCrouchSpeed : PlayerRunSpeed;
        const Vec3 forward = body ? body->node().forward() : kForward;
        applyGroundMove(forward * magnitude(move), move);
        setRelayRootMotion(false);
    }
    // While rolling the roll animation carries the model.
    if (animator) animator->speed = m_AnimSpeedMultiplier;
}

void KxCharacterController::applyGroundMove(const Vec3& velocity, const Vec3& move) {
    if (physicsMovement) {
        // Replaces the whole velocity, vertical part included.
        setBodyVelocity(velocity);
        return;
    }
    if (SceneObject* body = model())
        body->node().translate(body->node().transformDirection(move * time().deltaTime));
}

void KxCharacterController::onAnimatorMove() {
    const Animator* animator = getComponent<Animator>();
    RigidBody* rigidBody = modelBody();
    const float dt = time().deltaTime;
    if (!animator || !rigidBody || !m_IsGrounded || dt <= 0.0f) return;
    Vec3 velocity = animator->deltaPosition() * m_MoveSpeedMultiplier / dt;
    velocity.y = rigidBody->velocity().y;
    rigidBody->setVelocity(velocity);
}

// ---- other operations ----------------------------------------------------------------------

void KxCharacterController::AddForce(float kickBack) {
    if (m_Crouching || !useShootingKickBack) return;
    if (const SceneObject* body = model()) setBodyVelocity(body->node().forward() * -kickBack);
}

void KxCharacterController::StopMoving(std::string Case) {
    if (Case != "GameOver") return;
    m_CanMove = false;
    b_CanRotate = false;
    if (Animator* animator = charAnimator.get()) animator->setTrigger("GameOver");
}

void KxCharacterController::EndRoll() {
    Rolling = false;
    Jumping = false;
    b_CanRotate = true;
}

// ---- helpers -------------------------------------------------------------------------------

void KxCharacterController::setRelayRootMotion(bool on) {
    if (KxActorUtils* utils = characterUtils.get()) utils->useRootMotion = on;
}

Vec3 KxCharacterController::bodyVelocity() const {
    const RigidBody* rigidBody = modelBody();
    return rigidBody ? rigidBody->velocity() : kZero3;
}

void KxCharacterController::setBodyVelocity(const Vec3& velocity) {
    if (RigidBody* rigidBody = modelBody()) rigidBody->setVelocity(velocity);
}

void KxCharacterController::interruptWeapon() {
    KxCharacterInventory* inventory = characterInventory.get();
    if (!inventory) return;
    if (KxWeapon* weapon = inventory->actualWeapon.get()) weapon->TurnOffLaser();
    inventory->cancelReload();
}

void KxCharacterController::spawnRollVFX() {
    const SceneObject* body = model();
    if (!RollVFX || !body) return;
    InstantiateOptions options;
    options.position = body->node().position();
    options.rotation = kIdentity;
    world().instantiate(RollVFX, options);
}

} // namespace kx
