// Movement and physics of the player's character controller: ground test, jumping and the
// airborne state, crouching with a shrunken capsule and a headroom test, the animator
// parameters the movement feeds, and moving the model by velocity, translation or root motion.

#include "engine/physics/physics_world.h"
#include "engine/scene/world.h"
#include "gameplay/actors/kx_actor_utils.h"
#include "gameplay/characters/kx_character.h"
#include "gameplay/characters/kx_character_controller.h"
#include "gameplay/characters/kx_character_inventory.h"
#include "gameplay/characters/kx_character_motion.h"
#include "gameplay/weapons/kx_weapon.h"

namespace kx {

using namespace engine;

namespace {

// Aiming moves at the move vector's length times this (in m/s for a unit move).
constexpr float kAimMoveFactor = 1.2f;
// The "Speed" parameter while sprinting.
constexpr float kSprintAnimSpeed = 2.0f;

// Drops the vertical part so that the camera's pitch cannot tilt the move; the result is not
// renormalised, so it serves as a direction only.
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
    // The height and centre read here are the standing size that the crouch and headroom steps
    // measure against, so this must run while the capsule is unshrunken.
    if (CapsuleCollider* capsule = m_Capsule.get()) {
        m_CapsuleHeight = capsule->height;
        m_CapsuleCenter = capsule->center;
        capsule->setEnabled(true);
    }
    if (RigidBody* rigidBody = m_Rigidbody.get()) {
        // With rotation frozen, contacts cannot tip the character over.
        rigidBody->setFreezeRotation(true);
        rigidBody->setKinematic(false);
    }
    capsuleShrunk_ = false;
    // Jumping and falling overwrite m_GroundCheckDistance, so the authored value is kept apart as
    // the base for airborneStep.
    m_OrigGroundCheckDistance = m_GroundCheckDistance;
}

// ---- input steps -----------------------------------------------------------------------------

void KxCharacterController::crouchInput(bool held, float& h, float& v) {
    // Both axes are references: crouching while aiming zeroes the caller's own values, so a
    // moveWithInput call given them afterwards stands still.
    crouch = held;
    if (held && Aiming) h = v = 0.0f;
}

// Only requests a jump: m_Jump is handed to Move by the next moveWithInput, and groundedStep sets
// the actual velocity.
void KxCharacterController::jumpInput(bool rollHeld) {
    if (!rollHeld || Rolling || m_Jump || UsingObject || crouch) return;
    const float now = static_cast<float>(time().time);
    // lastJump is written only when a jump is accepted, so presses refused here do not prolong the
    // wait.
    if (now < lastJump + motion::kJumpInterval) return;
    if (!m_IsGrounded || !b_canJump || evadeAction != EAction::Jump) return;
    Animator* animator = charAnimator.get();
    if (animator && animator->getCurrentStateInfo(0).isName("JumpEnd")) return;
    lastJump = now;
    m_Jump = true;
    interruptWeapon();
    if (animator) animator->setTrigger("Jump");
    spawnRollVFX();
}

// Rolling stays set until EndRoll; meanwhile jumpInput refuses and animateMovement leaves out its
// aiming and running moves.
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
    // Keys h = 1, v = 1 become about (0.71, 0, 0.71), length 1 instead of 1.41, before the
    // modifier; a stick at 0.3 stays 0.3 long.
    m_Move = (JoystickEnabled ? input : normalizeOrZero(input)) * m_MoveSpeedSpecialModifier;

    // Without a camera the move is taken in world axes.
    const SceneObject* camera = m_Cam.get();
    const SceneObject* rig = camera ? camera->node().parentObject() : nullptr;
    const SceneObject* body = model();
    const Vec3 cameraForward = camera ? flat(camera->node().forward()) : kForward;
    const Vec3 worldMove = lookRotation(cameraForward) * m_Move;
    const float rigYaw = rig ? rig->node().eulerAngles().y : 0.0f;
    const float modelYaw = body ? body->node().eulerAngles().y : 0.0f;
    // The same input seen from the model, for the animator's X and Y. If rig and model share a
    // yaw, forward input stays forward; if they are half a turn apart, (0, 0, 1) becomes (0, 0,
    // -1) and reads as walking backwards.
    const Vec3 modelMove = fromEuler(0.0f, rigYaw - modelYaw, 0.0f) * m_Move;

    // The physics path sets a world-space velocity, while the translation path needs model axes
    // because applyGroundMove turns the move into world space itself.
    if (physicsMovement) {
        m_Move = worldMove;
        Move(worldMove, modelMove, crouch, m_Jump);
    } else {
        m_Move = modelMove;
        Move(modelMove, modelMove, crouch, m_Jump);
    }
    // A jump request lasts for one Move, even if Move returned early or groundedStep refused it;
    // otherwise it would fire later without a press.
    m_Jump = false;
}

// Judges by the length of m_Move, which moveWithInput writes, so calling this first would decide
// on the previous move. A missing character counts as zero stamina.
void KxCharacterController::sprintInput(bool sprintHeld) {
    KxCharacter* owner = character.get();
    Sprinting = motion::canSprint(sprintHeld, Rolling, Jumping, magnitude(m_Move), UsingObject, crouch,
                                  owner ? owner->ActualStamina : 0.0f);
    // With alwaysAim, aiming is simply the opposite of sprinting and is overwritten on every call.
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
    // A zero move lets the animator parameters damp towards rest and returns before any velocity
    // or translation is applied.
    animateMovement(kZero3);
}

// ---- the movement step -------------------------------------------------------------------

void KxCharacterController::Move(Vec3 move, Vec3 animatorMove, bool crouchHeld, bool jump) {
    if (UsingObject) return;
    // Must come first, since the branch below depends on its result. groundedStep may clear
    // m_IsGrounded again when it jumps, and the later steps of this same call then treat the
    // character as off the ground.
    groundTest();
    m_TurnAmount = animatorMove.x;
    m_ForwardAmount = animatorMove.z;
    if (m_IsGrounded) {
        groundedStep(crouchHeld, jump);
    } else {
        airborneStep();
    }
    // This step assigns m_Crouching and headroomStep can only raise it, so swapping the two would
    // lose the overhead obstacle's crouch.
    crouchCapsuleStep(crouchHeld);
    headroomStep();
    animateMovement(move);
}

void KxCharacterController::groundTest() {
    const SceneObject* body = model();
    const PhysicsWorld* physics = world().findSystem<PhysicsWorld>();
    // Without a model or a physics world the character counts as airborne.
    bool hit = false;
    if (body && physics) hit = motion::groundBelow(*physics, body->node(), m_GroundCheckDistance);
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
    // Replaces the body's velocity instead of adding to it. With a jump power of 6 and a forward
    // amount of 1, the body leaves at 6 upwards and 3 forwards.
    rigidBody->setVelocity(direction * m_JumpPower);
    // Cleared at once so that animateMovement, later in the same Move, returns early and does not
    // overwrite the jump velocity with a ground move.
    m_IsGrounded = false;
    setRelayRootMotion(false);
    // Holds for the next ground test; if that finds no ground, airborneStep recomputes the
    // distance from the vertical speed.
    m_GroundCheckDistance = motion::kJumpGroundCheckDistance;
}

void KxCharacterController::airborneStep() {
    // The extra gravity itself is applied per physics step (fixedUpdate).
    airborne_ = true;
    // Derived from the stored original, not from the current distance, so repeated airborne calls
    // do not compound.
    m_GroundCheckDistance = motion::airborneGroundCheckDistance(bodyVelocity().y, m_OrigGroundCheckDistance);
}

void KxCharacterController::fixedUpdate() {
    // airborne_ carries the result of the last Move over to the physics steps. After a jump it
    // stays false until the next Move finds no ground.
    if (!airborne_) return;
    RigidBody* rigidBody = modelBody();
    const PhysicsWorld* physics = world().findSystem<PhysicsWorld>();
    if (!rigidBody || !physics) return;
    motion::addAirborneGravity(*rigidBody, *physics, m_GravityMultiplier);
}

bool KxCharacterController::inJumpableState() const {
    return motion::inJumpableState(charAnimator.get());
}

// ---- crouching -----------------------------------------------------------------------------

void KxCharacterController::crouchCapsuleStep(bool crouchHeld) {
    CapsuleCollider* capsule = m_Capsule.get();
    if (!capsule) return;
    // The standing height and centre go in beside the live capsule, whose own values may already
    // be the shrunken ones. The headroom test is passed as a callable, so it runs only if the step
    // asks for it.
    m_Crouching = motion::crouchCapsuleStep({*capsule, m_CapsuleHeight, m_CapsuleCenter, capsuleShrunk_},
                                            m_IsGrounded, crouchHeld, [this] { return headroomBlocked(); });
}

void KxCharacterController::headroomStep() {
    // An obstacle overhead makes the character crouch in the animation; the capsule keeps
    // its size until a crouch input shrinks it.
    if (!m_Crouching && m_Capsule && headroomBlocked()) m_Crouching = true;
}

// Tests against the standing height, not the capsule's current one. If the capsule, model or
// physics world is missing, the space counts as free.
bool KxCharacterController::headroomBlocked() const {
    const CapsuleCollider* capsule = m_Capsule.get();
    const SceneObject* body = model();
    const PhysicsWorld* physics = world().findSystem<PhysicsWorld>();
    if (!capsule || !body || !physics) return false;
    return motion::headroomBlocked(*physics, body->node(), *capsule, m_CapsuleHeight);
}

// ---- animator and the move itself ------------------------------------------------------------

void KxCharacterController::animateMovement(Vec3 move) {
    Animator* animator = charAnimator.get();
    const float dt = time().deltaTime;
    if (animator) {
        // Without physics movement the body's remaining speed is taken off the forward input: an
        // input of 1 with the body moving at 0.25 gives 0.75.
        const float forward = physicsMovement ? m_ForwardAmount : m_ForwardAmount - magnitude(bodyVelocity());
        animator->setFloat("Y", forward, AnimatorAimingDampValue, dt);
        animator->setFloat("X", m_TurnAmount, AnimatorAimingDampValue, dt);
        if (Sprinting) {
            animator->setFloat("Speed", kSprintAnimSpeed, AnimatorRunDampValue, dt);
        } else {
            // Uses the move before the speed factors below scale it, so a unit move heads for 1,
            // against the fixed value while sprinting.
            animator->setFloat("Speed", magnitude(move), AnimatorSprintDampValue, dt);
        }
        animator->setBool("Crouch", m_Crouching);
        animator->setBool("OnGround", m_IsGrounded);
    }

    // Off the ground nothing is applied, so a jump keeps its momentum. On the ground without
    // input, the body keeps whatever velocity it has.
    if (!m_IsGrounded || move == kZero3) {
        if (animator) animator->speed = 1.0f;
        return;
    }
    const SceneObject* body = model();
    // In the aiming velocity the move's length counts twice: length 1 gives 1.2, but 0.5 gives 0.5
    // * 0.5 * 1.2 = 0.3, so a half-pushed stick moves at a quarter of the speed.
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
        // No velocity is set here; the flag stays on so that the animation can move the model.
        setRelayRootMotion(true);
    } else if (!Rolling) {
        // Sprinting wins over crouching when both are set.
        move *= Sprinting ? PlayerSprintSpeed : crouch ? PlayerCrouchSpeed : PlayerRunSpeed;
        const Vec3 forward = body ? body->node().forward() : kForward;
        // The physics velocity takes only the move's length and points where the model faces, so
        // the heading depends on the model having been turned. The translation keeps the move's
        // own direction.
        applyGroundMove(forward * magnitude(move), move);
        setRelayRootMotion(false);
    }
    // While rolling the roll animation carries the model.
    if (animator) animator->speed = m_AnimSpeedMultiplier;
}

// Uses just one of its arguments: velocity in world axes with physics movement, otherwise move in
// model axes, scaled by the frame time.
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
    // The time-step test keeps a frame with no elapsed time from turning a displacement into a
    // velocity.
    if (!animator || !rigidBody || !m_IsGrounded || dt <= 0.0f) return;
    rigidBody->setVelocity(motion::rootMotionVelocity(animator->deltaPosition(), m_MoveSpeedMultiplier, dt,
                                                      rigidBody->velocity().y));
}

// ---- other operations ----------------------------------------------------------------------

void KxCharacterController::AddForce(float kickBack) {
    // The kick sets the velocity outright: a kickBack of 2 sends the body backwards at 2, dropping
    // its previous motion.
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

// A missing body reads as standing still, so callers need no check of their own.
Vec3 KxCharacterController::bodyVelocity() const {
    const RigidBody* rigidBody = modelBody();
    return rigidBody ? rigidBody->velocity() : kZero3;
}

void KxCharacterController::setBodyVelocity(const Vec3& velocity) {
    if (RigidBody* rigidBody = modelBody()) rigidBody->setVelocity(velocity);
}

// Shared by jumping and rolling; the reload is cancelled even when no weapon is in hand.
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
    // The effect keeps world orientation whichever way the model faces.
    options.rotation = kIdentity;
    world().instantiate(RollVFX, options);
}

} // namespace kx
