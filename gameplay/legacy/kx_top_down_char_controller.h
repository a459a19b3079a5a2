#pragma once

// The movement and input half of the older top-down player character. Unlike the current player
// it is a single object: the animator, the rigid body (rotation frozen), the capsule, this
// controller and its inventory (KxTopDownCharInventory, which doubles as the actor) all sit on
// it, and there is no separate model and no relay. The game director does not spawn it: it is
// placed in a scene by hand with its camera rig set in CamScript.
//
// Its halves live in separate source files: start-up and the per-frame input step (this
// header's .cpp), the movement step (kx_top_down_char_controller_movement.cpp) and the
// persistent player record (kx_top_down_char_controller_player_info.cpp). Animation events of
// the movement ("EndRoll", "CanJump", "CantRotate") reach it directly, the animator being on
// its own object.

#include "engine/anim/animator.h"
#include "engine/content/asset.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/renderer.h"
#include "engine/scene/component.h"
#include "gameplay/actors/kx_numbered_player.h"

#include <string>
#include <vector>

namespace engine {
class InputSystem;
}

namespace kx {

class KxPlayerInfo;
class KxPlayerSettings;
class KxTopDownCamera;
class KxTopDownCharInventory;

class KxTopDownCharController : public engine::Reflect<KxTopDownCharController, engine::Component>,
                                public KxNumberedPlayer {
public:
    static constexpr const char* kTypeName = "KxTopDownCharController";
    static void describe(engine::TypeBuilder<KxTopDownCharController>& t);

    // What the "Roll" input does.
    enum class EAction { Jump = 0, Roll = 1 };

    // Input map indices this character reads (its inventory reads the weapon ones).
    enum Action {
        kHorizontal = 0,
        kVertical = 1,
        kLookX = 2,
        kLookY = 3,
        kFireTrigger = 4,
        kReload = 5,
        kEquipWeapon = 6,
        kSprint = 7,
        kAim = 8,
        kChangeWTrigger = 9,
        kRoll = 10,
        kUse = 11,
        kCrouch = 12,
        kChangeWeapon = 13,
        kThrow = 14,
        kFire = 15,
        kScrollWheel = 16,
        kMelee = 17,
    };

    // Length of the ray from the camera through the pointer that finds the ground, metres.
    static constexpr float kPointerRayLength = 2000.0f;

    // ---- fields, in declaration order (describe() lists public and private together) ------
    int playerNmb = 1; // 1 to 4
    engine::AssetRef<KxPlayerSettings> playerSettings;
    engine::Ref<engine::Renderer> playerSelection; // marker under the player, tinted with its colour
    // Input names by action index. The full 18-entry map (with "Melee"), so that the melee
    // input works without a settings asset too.
    std::vector<std::string> playerCtrlMap;
    float m_MoveSpeedSpecialModifier = 1.0f; // a trap's speed factor ("SetNewSpeed")
    bool useRootMotion = true;               // walking and running are moved by root motion
    float PlayerRunSpeed = 1.0f;
    float PlayerAimSpeed = 1.0f;
    float PlayerSprintSpeed = 1.0f;
    float PlayerCrouchSpeed = 0.75f;
    float RunRotationSpeed = 100.0f;
    float AimingRotationSpeed = 25.0f;
    float AnimatorRunDampValue = 0.25f;   // seconds; damping of "Speed" while sprinting
    float AnimatorSprintDampValue = 0.2f; // seconds; damping of "Speed" otherwise
    float AnimatorAimingDampValue = 0.1f; // seconds; damping of "X" and "Y"
    bool b_CanRotate = true;
    bool b_canJump = true; // switched by animation events
    bool Jumping = false;
    bool Sprinting = false;
    bool Rolling = false; // a roll, jump or melee blow is in progress
    float RollStaminaUse = 0.5f;
    EAction evadeAction = EAction::Jump;
    bool m_isDead = false;             // set by the inventory when the character dies
    bool m_CanMove = true;             // false stops movement (using an object, game over)
    engine::ObjectRef AimTargetVisual; // the aim marker on the ground
    engine::ObjectRef AimFinalPos;     // the aim point handed to the weapons
    engine::Ref<KxTopDownCamera> CamScript;
    engine::Vec3 m_Move{0.0f};              // this frame's move vector, relative to the character
    bool JoystickEnabled = true;            // aim with the look axes (game pad) instead of the pointer
    bool WASDOldStyleAim = false;           // no pointer aiming; the aim marker is a hidden child
    engine::TemplateRef RollVFX;            // spawned at each jump and roll
    std::vector<engine::ObjectRef> friends; // the objects tagged "AIPlayer" at start

    // ---- operations -------------------------------------------------------------------------
    // "GameOver" stops moving and turning and marks the inventory dead; other cases do nothing.
    void StopMoving(std::string Case);
    void EndRoll();
    // The jump animation's events: 0 at take-off, 1 on landing (which also ends a jump's roll).
    void CanJump(int Value);
    void CantRotate() { b_CanRotate = false; }
    // One movement step: ground test, jump or airborne, crouch capsule and headroom, animation.
    void Move(engine::Vec3 move, bool crouchHeld, bool jump);
    // The aim marker is shown exactly when the stick aim is off.
    void ActivateJoystick(bool IsOn);
    // The marker under the player takes the player's settings colour.
    void SetMultiplayerSettings();
    // ---- the persistent player record (kx_top_down_char_controller_player_info.cpp) -------
    void CreatePlayerInfo();
    void SavePlayerInfo();
    void LoadPlayerInfo();

    // ---- input reads, shared with the inventory ----------------------------------------------
    engine::InputSystem& input() const;
    float axis(int action) const;
    float rawAxis(int action) const;
    bool held(int action) const;
    bool pressed(int action) const;
    bool released(int action) const;

    // ---- state for tests and the inventory ---------------------------------------------------
    bool isGrounded() const { return m_IsGrounded; }
    bool isCrouching() const { return m_Crouching; }
    bool jumpRequested() const { return m_Jump; }
    engine::SceneObject* camera() const { return m_Cam.get(); }
    engine::SceneObject* joystickTarget() const { return JoystickTarget.get(); }
    KxTopDownCharInventory* inventory() const { return Inventory.get(); }
    engine::Animator* animator() const { return charAnimator.get(); }
    // The yaw of the camera rig's view (the engine camera's parent), degrees; 0 without a camera.
    float viewYaw() const;
    int playerNumber() const override { return playerNmb; }

    void onStart() override;
    void onDestroy() override; // gives the pointer back
    void update() override;
    void fixedUpdate() override; // extra gravity while airborne
    void onTriggerEnter(engine::Collider& other) override;
    bool receivesRootMotion() const override { return true; }
    void onAnimatorMove() override;

private:
    // ---- start-up ---------------------------------------------------------------------------
    void createAimGuides();
    void findCamera();
    void takeBody();
    void applySettings();
    void notifyAllies();

    // ---- the frame ----------------------------------------------------------------------------
    void joystickToggleInput();
    void pointerAim();
    void halt();
    void rollInput();
    void jumpInput();
    void turnInput(float h, float v);
    void moveInput(float h, float v);
    void sprintInput();
    void runningTurn(engine::Vec3 direction);
    void stickTurn();
    void pointerTurn(engine::Vec3 point);
    const std::string& inputName(int action) const;
    bool usingObject() const;
    void spawnRollVFX();
    void interruptWeapon();

    // ---- movement (kx_top_down_char_controller_movement.cpp) ----------------------------------
    void groundTest();
    void groundedStep(bool crouchHeld, bool jump);
    void crouchCapsuleStep(bool crouchHeld);
    void headroomStep();
    bool headroomBlocked() const;
    void animateMovement(engine::Vec3 move);
    void setRootMotion(bool on);

    // ---- record helpers ---------------------------------------------------------------------
    void writeRecord(KxPlayerInfo& record) const;

    float m_JumpPower = 12.0f;
    float m_GravityMultiplier = 2.0f;
    float m_MoveSpeedMultiplier = 1.0f;
    float m_AnimSpeedMultiplier = 1.0f;
    float m_GroundCheckDistance = 0.25f;
    engine::Ref<engine::RigidBody> m_Rigidbody;
    engine::Ref<engine::Animator> charAnimator;
    bool m_IsGrounded = false;
    float m_OrigGroundCheckDistance = 0.25f;
    float m_TurnAmount = 0.0f;
    float m_ForwardAmount = 0.0f;
    float m_CapsuleHeight = 0.0f;
    engine::Vec3 m_CapsuleCenter{0.0f};
    engine::Ref<engine::CapsuleCollider> m_Capsule;
    bool m_Crouching = false;
    bool crouch = false;
    bool m_Jump = false;
    float lastJump = 0.0f;
    engine::ObjectRef m_Cam; // the engine camera below the rig
    engine::ObjectRef JoystickTarget;
    engine::ObjectRef JoystickLookRot;
    engine::Ref<KxTopDownCharInventory> Inventory;
    bool capsuleShrunk_ = false;
    bool airborne_ = false;
    // A jump set Rolling; its landing event clears it (no roll animation ends a jump).
    bool jumpRoll_ = false;
};

} // namespace kx
