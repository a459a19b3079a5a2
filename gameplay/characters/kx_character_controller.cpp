/*
 * Registers the player controller's fields and messages with the engine's reflection, supplies its
 * default input names and carries out the two animation-driven steps of a melee blow. The message
 * table is the link between the parts: an event sent by name reaches the bound method, so
 * MeleeEvent strikes while the blow's animation is still running and EndMelee later releases the
 * player. Both reach the weapons through characterInventory and do no weapon work when it is
 * unset. The movement flags that EndMelee resets are shared with rolling and jumping.
 */
#include "gameplay/characters/kx_character_controller.h"

#include "gameplay/actors/kx_actor_utils.h"
#include "gameplay/actors/kx_constants.h"
#include "gameplay/camera_hud/kx_3rd_person_camera.h"
#include "gameplay/camera_hud/kx_actor_hud.h"
#include "gameplay/camera_hud/kx_top_down_camera.h"
#include "gameplay/characters/kx_character.h"
#include "gameplay/characters/kx_character_inventory.h"
#include "gameplay/game/kx_player_settings.h"
#include "gameplay/touch/joystick_movement.h"
#include "gameplay/vehicles/kx_vehicle.h"
#include "gameplay/weapons/kx_weapon.h"

namespace kx {

using namespace engine;

// Binds each registered name to a member pointer. The string is separate from the member, so
// renaming a member leaves its registered name alone unless the string is edited too. The members
// ending in an underscore, such as capsuleShrunk_, airborne_ and the driven body's saved values,
// are not registered; they are run-time bookkeeping.
void KxCharacterController::describe(TypeBuilder<KxCharacterController>& t) {
    using C = KxCharacterController;
    t.field("controlledCharacter", &C::controlledCharacter);
    t.field("character", &C::character);
    t.field("characterInventory", &C::characterInventory);
    t.field("characterHUD", &C::characterHUD);
    t.field("characterUtils", &C::characterUtils);
    t.field("playerNmb", &C::playerNmb);
    t.field("playerSettings", &C::playerSettings);
    t.field("playerExtras", &C::playerExtras);
    t.field("PlayerSelection", &C::PlayerSelection);
    t.field("currentPlayerSelection", &C::currentPlayerSelection);
    t.field("playerCtrlMap", &C::playerCtrlMap);
    t.field("physicsMovement", &C::physicsMovement);
    // The bound of 0 goes with this field's registration alone; the gravity and speed multipliers
    // that follow are registered without one.
    t.field("m_JumpPower", &C::m_JumpPower, engine::atLeast(0));
    t.field("m_GravityMultiplier", &C::m_GravityMultiplier);
    t.field("m_MoveSpeedMultiplier", &C::m_MoveSpeedMultiplier);
    t.field("m_MoveSpeedSpecialModifier", &C::m_MoveSpeedSpecialModifier);
    t.field("m_AnimSpeedMultiplier", &C::m_AnimSpeedMultiplier);
    t.field("m_GroundCheckDistance", &C::m_GroundCheckDistance);
    t.field("useRootMotion", &C::useRootMotion);
    t.field("PlayerRunSpeed", &C::PlayerRunSpeed, engine::atLeast(0));
    t.field("PlayerAimSpeed", &C::PlayerAimSpeed, engine::atLeast(0));
    t.field("PlayerSprintSpeed", &C::PlayerSprintSpeed, engine::atLeast(0));
    t.field("PlayerCrouchSpeed", &C::PlayerCrouchSpeed, engine::atLeast(0));
    t.field("RunRotationSpeed", &C::RunRotationSpeed, engine::atLeast(0));
    t.field("AimingRotationSpeed", &C::AimingRotationSpeed, engine::atLeast(0));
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
    t.field("RollStaminaUse", &C::RollStaminaUse, engine::atLeast(0));
    // The labels follow the numeric order of EAction, Jump = 0 and Roll = 1, so a new or moved
    // enumerator needs the same change in this list.
    t.enumField("evadeAction", &C::evadeAction, {"Jump", "Roll"});
    t.field("m_CanMove", &C::m_CanMove);
    t.field("AimTargetVisual", &C::AimTargetVisual);
    t.field("AimFinalPos", &C::AimFinalPos);
    t.field("Aiming", &C::Aiming);
    t.field("alwaysAim", &C::alwaysAim);
    t.field("WASDOldStyleAim", &C::WASDOldStyleAim);
    t.field("allowVerticalAiming", &C::allowVerticalAiming);
    t.field("aimTargetDistanceToPlayer", &C::aimTargetDistanceToPlayer);
    t.field("useShootingKickBack", &C::useShootingKickBack);
    t.field("m_Move", &C::m_Move);
    t.field("smoothMove", &C::smoothMove);
    t.field("cameraComponent", &C::cameraComponent);
    t.field("useCameraPrefab", &C::useCameraPrefab);
    t.field("useThirdPersonCamera", &C::useThirdPersonCamera);
    t.field("actualCameraPrefab", &C::actualCameraPrefab);
    t.field("cameraTarget", &C::cameraTarget);
    t.field("cameraRotation", &C::cameraRotation);
    t.field("cameraRotationSpeed", &C::cameraRotationSpeed, engine::atLeast(0));
    t.field("CamScript", &C::CamScript);
    t.field("m_Cam", &C::m_Cam);
    t.field("UseAngle", &C::UseAngle);
    t.field("UsableObject", &C::UsableObject);
    t.field("UsingObject", &C::UsingObject);
    t.field("AutoPickupItems", &C::AutoPickupItems);
    t.field("insideVehicle", &C::insideVehicle);
    t.field("vehicleToDrive", &C::vehicleToDrive);
    t.field("timeToNextVehicle", &C::timeToNextVehicle);
    t.field("wasArmed", &C::wasArmed);
    t.field("JoystickEnabled", &C::JoystickEnabled);
    t.field("JoystickTarget", &C::JoystickTarget);
    t.field("JoystickLookRot", &C::JoystickLookRot);
    t.field("RollVFX", &C::RollVFX);
    t.field("friends", &C::friends);
    t.field("joystickMovement", &C::joystickMovement);
    t.field("closest", &C::closest);
    t.field("rotationSpeed", &C::rotationSpeed, engine::atLeast(0));
    t.field("BtnFire", &C::BtnFire);
    t.field("BtnJump", &C::BtnJump);
    t.field("BtnBomb", &C::BtnBomb);
    t.field("BtnTake", &C::BtnTake);
    t.field("BtnOpen", &C::BtnOpen);
    t.field("MouseShoot", &C::MouseShoot);

    // The factor replaces the previous one instead of multiplying it: sending 0.5 twice leaves
    // 0.5, and sending 1 restores normal speed.
    t.message(msg::SetNewSpeed, &C::SetNewSpeed);
    // The same effects as the relay's animation events, for an animator on this object.
    t.message("EndRoll", &C::EndRoll);
    // Carries an int, of which exactly 1 permits jumping; 0, 2 or a negative value forbids it.
    t.message("CanJump", &C::CanJump);
    // Takes no value and can only lock turning; EndMelee below is one place that unlocks it.
    t.message("CantRotate", &C::CantRotate);
    // Sent by the model's relay for the blow animation's events.
    t.message("MeleeEvent", &C::MeleeEvent);
    t.message("EndMelee", &C::EndMelee);
    t.message(msg::StopUse, &C::StopUse);
}

// The settings' built-in names, except that the controller calls its third-person aim trigger
// (index 9) "AimTrigger".
std::vector<std::string> KxCharacterController::defaultControlMap() {
    // Runs for every new controller, as the initial value of playerCtrlMap. The list is held by
    // value, so the renamed entry stays out of the settings' own names.
    std::vector<std::string> names = KxPlayerSettings::defaultControlMap();
    // The index is not range-checked, so the settings' list must hold at least ten names.
    names[kAimTriggerAction] = "AimTrigger";
    return names;
}

// Picks one weapon per event. With a gun in the active slot and meleeActive set, the secondary
// weapon strikes; with a melee weapon in the active slot, that one does, whatever meleeActive
// says.
void KxCharacterController::MeleeEvent() {
    KxCharacterInventory* inventory = characterInventory.get();
    if (!inventory) return;
    KxWeapon* active = inventory->activeSlotWeapon();
    if (active && active->Type == KxWeapon::WT::Melee) {
        active->AttackMelee(true);
        // Leaving here keeps a single event from landing a second blow with the secondary weapon.
        return;
    }
    // Without meleeActive the pointer stays null, so an event that arrives with no secondary blow
    // under way does nothing. An object that has no KxWeapon is skipped in the same way.
    SceneObject* secondary = inventory->meleeActive ? inventory->actualMeleeWeapon.get() : nullptr;
    if (KxWeapon* melee = secondary ? secondary->getComponent<KxWeapon>() : nullptr)
        melee->AttackMelee(false);
}

// The flags are reset before the inventory is looked up, so a controller without one still gets
// its movement back.
void KxCharacterController::EndMelee() {
    setRelayRootMotion(false);
    Rolling = false;
    Jumping = false;
    b_CanRotate = true;
    KxCharacterInventory* inventory = characterInventory.get();
    if (!inventory) return;
    // Arm IK is switched on only if it was waiting, so a blow that did not suspend it leaves its
    // state as it was.
    if (inventory->waitingArmIK) inventory->EnableArmIK(true);
    // The blow's animation may have turned the weapon in the hand; it goes back to the hand pose.
    if (KxWeapon* weapon = inventory->activeSlotWeapon())
        weapon->node().setLocalRotation(fromEuler(KxCharacterInventory::kWeaponInHand));
}

} // namespace kx
