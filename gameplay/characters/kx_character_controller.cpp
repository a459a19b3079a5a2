#include "gameplay/characters/kx_character_controller.h"

#include "gameplay/actors/kx_actor_utils.h"
#include "gameplay/actors/kx_constants.h"
#include "gameplay/characters/kx_character.h"
#include "gameplay/characters/kx_character_inventory.h"

namespace kx {

using namespace engine;

void KxCharacterController::describe(TypeBuilder<KxCharacterController>& t) {
    using C = KxCharacterController;
    t.field("controlledCharacter", &C::controlledCharacter);
    t.field("character", &C::character);
    t.field("characterInventory", &C::characterInventory);
    t.field("characterUtils", &C::characterUtils);
    t.field("playerNmb", &C::playerNmb);
    t.field("currentPlayerSelection", &C::currentPlayerSelection);
    t.field("physicsMovement", &C::physicsMovement);
    t.field("m_JumpPower", &C::m_JumpPower);
    t.field("m_GravityMultiplier", &C::m_GravityMultiplier);
    t.field("m_MoveSpeedMultiplier", &C::m_MoveSpeedMultiplier);
    t.field("m_MoveSpeedSpecialModifier", &C::m_MoveSpeedSpecialModifier);
    t.field("m_AnimSpeedMultiplier", &C::m_AnimSpeedMultiplier);
    t.field("m_GroundCheckDistance", &C::m_GroundCheckDistance);
    t.field("useRootMotion", &C::useRootMotion);
    t.field("PlayerRunSpeed", &C::PlayerRunSpeed);
    t.field("PlayerAimSpeed", &C::PlayerAimSpeed);
    t.field("PlayerSprintSpeed", &C::PlayerSprintSpeed);
    t.field("PlayerCrouchSpeed", &C::PlayerCrouchSpeed);
    t.field("RunRotationSpeed", &C::RunRotationSpeed);
    t.field("AimingRotationSpeed", &C::AimingRotationSpeed);
    t.field("AnimatorRunDampValue", &C::AnimatorRunDampValue);
    t.field("AnimatorSprintDampValue", &C::AnimatorSprintDampValue);
    t.field("AnimatorAimingDampValue", &C::AnimatorAimingDampValue);
    t.field("m_Rigidbody", &C::m_Rigidbody);
    t.field("charAnimator", &C::charAnimator);
    t.field("m_IsGrounded", &C::m_IsGrounded);
    t.field("m_OrigGroundCheckDistance", &C::m_OrigGroundCheckDistance);
    t.field("m_TurnAmount", &C::m_TurnAmount);
    t.field("m_ForwardAmount", &C::m_ForwardAmount);
    t.field("m_CapsuleHeight", &C::m_CapsuleHeight);
    t.field("m_CapsuleCenter", &C::m_CapsuleCenter);
    t.field("m_Capsule", &C::m_Capsule);
    t.field("colExtents", &C::colExtents);
    t.field("m_Crouching", &C::m_Crouching);
    t.field("crouch", &C::crouch);
    t.field("b_CanRotate", &C::b_CanRotate);
    t.field("m_Jump", &C::m_Jump);
    t.field("lastJump", &C::lastJump);
    t.field("b_canJump", &C::b_canJump);
    t.field("Jumping", &C::Jumping);
    t.field("Sprinting", &C::Sprinting);
    t.field("Rolling", &C::Rolling);
    t.field("RollStaminaUse", &C::RollStaminaUse);
    t.enumField("evadeAction", &C::evadeAction, {"Jump", "Roll"});
    t.field("m_CanMove", &C::m_CanMove);
    t.field("Aiming", &C::Aiming);
    t.field("alwaysAim", &C::alwaysAim);
    t.field("useShootingKickBack", &C::useShootingKickBack);
    t.field("m_Move", &C::m_Move);
    t.field("smoothMove", &C::smoothMove);
    t.field("m_Cam", &C::m_Cam);
    t.field("UsingObject", &C::UsingObject);
    t.field("insideVehicle", &C::insideVehicle);
    t.field("JoystickEnabled", &C::JoystickEnabled);
    t.field("RollVFX", &C::RollVFX);

    t.message(msg::SetNewSpeed, &C::SetNewSpeed);
    // The same effects as the relay's animation events, for an animator on this object.
    t.message("EndRoll", &C::EndRoll);
    t.message("CanJump", &C::CanJump);
    t.message("CantRotate", &C::CantRotate);
}

// The companions are taken from the actor object and the character; the movement half then
// takes over the model's body, capsule and animator. Camera, HUD and the player marker
// arrive with the input half.
void KxCharacterController::InitializeController() {
    characterInventory = getComponent<KxCharacterInventory>();
    if (!character) character = getComponent<KxCharacter>();
    if (KxCharacter* owner = character.get()) characterUtils = owner->actualCharUtils;
    initializeMovement();
}

// The persistent player record arrives with the settings and player-state code.
void KxCharacterController::SavePlayerInfo(bool) {}

} // namespace kx
