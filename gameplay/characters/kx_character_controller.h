#pragma once

// The player's character controller. Its halves live in separate source files: movement and
// physics (kx_character_controller_movement.cpp), input and aiming, vehicles, the persistent
// player record (kx_character_controller_player_info.cpp). This header holds what the
// character and the other companions read and call.
//
// The controller sits on the actor object and drives the model (`controlledCharacter`): its
// rigid body, capsule and animator. Movement runs once per frame through Move(); the extra
// gravity of the airborne state is applied once per physics step.

#include "engine/anim/animator.h"
#include "engine/content/asset.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/renderer.h"
#include "engine/scene/component.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {
class InputSystem;
}

namespace kx {

class JoystickMovement;
class Kx3rdPersonCamera;
class KxActorHUD;
class KxActorUtils;
class KxCharacter;
class KxCharacterInventory;
class KxPlayerInfo;
class KxPlayerSettings;
class KxTopDownCamera;
class KxVehicle;
class KxWeapon;

class KxCharacterController : public engine::Reflect<KxCharacterController, engine::Component> {
public:
    static constexpr const char* kTypeName = "KxCharacterController";
    static void describe(engine::TypeBuilder<KxCharacterController>& t);

    // What the evade input does.
    enum class EAction { Jump = 0, Roll = 1 };

    static constexpr float k_Half = 0.5f;

    // ---- designer settings and shared state (describe() lists every field in the
    // class's declaration order, public and private together) ---------------------------
    engine::ObjectRef controlledCharacter; // the model, set by the character
    engine::Ref<KxCharacter> character;    // set by the character
    engine::Ref<KxCharacterInventory> characterInventory;
    engine::Ref<KxActorHUD> characterHUD;                 // the owner's HUD
    engine::Ref<KxActorUtils> characterUtils;             // the model's relay
    int playerNmb = 1;                                    // 1 to 4, set by the game director
    engine::AssetRef<KxPlayerSettings> playerSettings;    // set by the game director or the scene
    engine::ObjectRef playerExtras;                       // parent of the marker; the model when unset
    engine::TemplateRef PlayerSelection;                  // marker shown under the player
    engine::Ref<engine::Renderer> currentPlayerSelection; // the player-selection marker
    // Input names by action index (0 "Horizontal" .. 17 "Melee"); players 2 to 4 read them
    // with their number appended.
    std::vector<std::string> playerCtrlMap = defaultControlMap();
    bool physicsMovement = true;             // move by the body's velocity (true) or by translating the model
    float m_MoveSpeedSpecialModifier = 1.0f; // a trap's speed factor ("SetNewSpeed")
    bool useRootMotion = true;               // walking and running are moved by the animation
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
    bool Jumping = false;  // read by the input conditions; cleared at the end of a roll or blow
    bool Sprinting = false;
    bool Rolling = false; // a roll or melee blow is in progress
    float RollStaminaUse = 0.5f;
    EAction evadeAction = EAction::Jump;
    bool m_CanMove = true; // false stops all movement (game over, using an object)
    // The point that weapons shoot at and grenades are thrown toward; the player template
    // moves it with the aim marker.
    engine::ObjectRef AimTargetVisual; // the aim marker shown at the aim point
    engine::ObjectRef AimFinalPos;
    bool Aiming = false;
    bool alwaysAim = false;       // aim whenever not sprinting or using an object
    bool WASDOldStyleAim = false; // shooting allowed without aiming; the aim marker rides on the model
    bool allowVerticalAiming = false;
    float aimTargetDistanceToPlayer = 0.0f; // metres from the aim marker to the model
    bool useShootingKickBack = true;
    engine::Vec3 m_Move{0.0f};                      // this frame's move vector (world or model-relative)
    engine::Ref<Kx3rdPersonCamera> cameraComponent; // the third-person camera, when that rig is used
    bool useCameraPrefab = true;                    // create the player camera and turn it every frame
    bool useThirdPersonCamera = false;              // the settings asked for the third-person rig
    engine::ObjectRef actualCameraPrefab;           // the player camera rig instance
    engine::ObjectRef cameraTarget;                 // what the camera follows
    float cameraRotation = 45.0f;                   // yaw of the player camera rig, degrees
    float cameraRotationSpeed = 1.0f;               // fraction per second toward cameraRotation
    engine::Ref<KxTopDownCamera> CamScript;         // the player camera rig's follow script
    engine::ObjectRef m_Cam;        // the player camera; its parent carries the camera rig's yaw
    float UseAngle = 75.0f;         // kept for devices
    engine::ObjectRef UsableObject; // the usable device the player stands at (set by the relay)
    bool UsingObject = false;       // a use or pick-up animation is running
    bool AutoPickupItems = false;   // pickups are taken on touch, without the pick-up animation
    bool insideVehicle = false;
    engine::Ref<KxVehicle> vehicleToDrive;          // the vehicle the player stands at or drives
    float timeToNextVehicle = 0.0f;                 // game time of the last exit from a vehicle, seconds
    bool JoystickEnabled = true;                    // the on-screen stick drives the player
    engine::ObjectRef JoystickTarget;               // guide point ahead of the model in the stick direction
    engine::ObjectRef JoystickLookRot;              // guide node on the model that looks at the aim point
    engine::TemplateRef RollVFX;                    // spawned at the model's feet for each jump and roll
    std::vector<engine::ObjectRef> friends;         // the allies (tagged "AIPlayer") at start
    engine::Ref<JoystickMovement> joystickMovement; // the on-screen stick, found at start
    engine::ObjectRef closest;                      // the nearest enemy this frame
    float rotationSpeed = 0.0f; // fraction per frame by which the model turns toward a near enemy
    engine::ObjectRef BtnFire;
    engine::ObjectRef BtnJump;
    engine::ObjectRef BtnBomb;
    engine::ObjectRef BtnTake;
    engine::ObjectRef BtnOpen;
    bool MouseShoot = false; // the left mouse button fires

    // The built-in input map, used without a settings asset.
    static constexpr int kAimTriggerAction = 9;
    static std::vector<std::string> defaultControlMap();

    // ---- operations -----------------------------------------------------------------------
    // Called by the character while it is created: companions, marker, camera rig, aim guides,
    // the model's body and the AI's player lists.
    void InitializeController();
    // ---- vehicles (kx_character_controller_vehicle.cpp) -----------------------------------
    // Gets into vehicleToDrive when it has no driver: input names, team and the model go to the
    // vehicle; the player's own input, marker and HUD rest until GetOutsideVehicle.
    void GetInsideVehicle();
    // Puts the driver out at the vehicle's exit point and gives everything back.
    void GetOutsideVehicle();
    // ---- the persistent player record (kx_character_controller_player_info.cpp) -----------
    // Creates "playerInfo_" + the player number with its record and writes this player into it;
    // every player's lives start at the settings' livesPerPlayer.
    void CreatePlayerInfo();
    // Writes this player's state and weapons into the persistent record (nothing without one);
    // a death save first takes one life.
    void SavePlayerInfo(bool deathSave);
    // Reads this player's joystick flag, health, grenades and initial weapons back.
    void LoadPlayerInfo();
    // Every AI soldier and ally looks for the players again.
    void NotifyAI();
    // The marker under the player takes the player's settings colour.
    void SetMultiplayerSettings();
    void VisualAimVisible(bool IsOn);
    // Aiming off: the animation's "Aiming" and the active weapon's laser sight go with it.
    void StopAiming();
    // A use or pick-up animation starts; the player stands still until StopUse or its end event.
    void StartUsingGeneric(std::string Type);
    void StopUse(); // "StopUse" from a device
    // Turns the model toward `point` by rotationSpeed of the way, once per call.
    void LookToTarget(engine::Vec3 point);
    // Turns the aim guide toward `point` and the model's yaw after it.
    void MouseAim(engine::Vec3 point);

    // One movement step, once per frame: ground test, jump or airborne state, crouch capsule
    // and headroom, animator parameters and the move itself.
    void Move(engine::Vec3 move, engine::Vec3 animatorMove, bool crouch, bool jump);
    // A shot's push back along the model's forward direction.
    void AddForce(float kickBack);
    void SetNewSpeed(float factor) { m_MoveSpeedSpecialModifier = factor; }
    // "GameOver" stops moving and turning; other cases do nothing.
    void StopMoving(std::string Case);
    void EndRoll();
    void CanJump(int Value) { b_canJump = Value == 1; }
    void CantRotate() { b_CanRotate = false; }

    // ---- melee blows, at the blow animation's events ("MeleeEvent", "EndMelee") -------------
    // The blow lands: the active weapon strikes when it is a melee weapon, otherwise the
    // secondary melee weapon does, without the shot effects.
    void MeleeEvent();
    // The blow is over: root motion off, rolling and jumping cleared, turning allowed again, the
    // arm IK back if it waited for the blow, and the weapon back in its hand pose.
    void EndMelee();

    // ---- input steps of the movement, called by the input half each frame ----------------
    // Crouch held: `crouch` is set; while aiming the stick is zeroed for the rest of the frame.
    void crouchInput(bool held, float& h, float& v);
    // The "Roll" button held with the Jump evade action: requests a jump (at most one per
    // 0.2 s) that the same frame's Move performs.
    void jumpInput(bool rollHeld);
    // The on-screen jump button pressed with the Roll evade action: starts a roll.
    void rollInput(bool jumpButtonPressed);
    // Builds the camera-relative move vector from stick or axis input and runs Move.
    void moveWithInput(float h, float v);
    // Re-evaluates sprinting after the move; sprinting spends the character's stamina.
    void sprintInput(bool sprintHeld);
    // Dead or stopped: no turn, no forward, no aiming, and the animator sees a zero move.
    void haltMovement();

    bool isGrounded() const { return m_IsGrounded; }
    bool isCrouching() const { return m_Crouching; }
    bool jumpRequested() const { return m_Jump; }
    float groundCheckDistance() const { return m_GroundCheckDistance; }
    float forwardAmount() const { return m_ForwardAmount; }
    float turnAmount() const { return m_TurnAmount; }
    engine::RigidBody* modelBody() const { return m_Rigidbody.get(); }
    engine::SceneObject* model() const { return controlledCharacter.get(); }

    void onStart() override; // input names, aim marker, allies, on-screen controls
    void update() override;  // the input step, or a halt while dead or stopped
    void fixedUpdate() override;
    // Root motion reaches this component only when the animator sits on the controller's own
    // object; with the standard set-up it moves the model directly.
    bool receivesRootMotion() const override { return true; }
    void onAnimatorMove() override;

private:
    // ---- input half (kx_character_controller_input.cpp) ----------------------------------
    void createPlayerMarker();
    void createPlayerCamera();
    void createAimGuides();
    void applySettingsInputMap(const KxPlayerSettings& settings);
    engine::ObjectRef findRef(std::string_view name) const;
    void inputStep();
    void cameraStep();
    engine::InputSystem& input() const;
    // The name of input map entry `action`; empty past the map's end.
    const std::string& inputName(int action) const;
    float axis(int action) const;
    bool held(int action) const;
    bool pressed(int action) const;
    bool released(int action) const;
    // Not rolling, jumping, sprinting or throwing.
    bool isFree() const;
    KxWeapon* activeWeapon() const;
    void joystickToggleInput();
    void evadeInput();
    void equipInput();
    void meleeInput();
    void startMeleeBlow(int meleeType);
    void grenadeInput();
    void fireInput();
    void mouseFireInput();
    void fireAction();
    void reloadInput();
    void thirdPersonAimInput();
    void useDeviceInput();
    void takePickupInput();
    void changeWeaponInput();
    void vehicleInput(); // "Use" at a vehicle (the vehicle half)
    void findClosestEnemy();
    void turnInput(float h, float v);
    float rigYaw() const; // the yaw the player camera looks along, degrees
    void runningTurn(engine::Vec3 direction);
    void stickAim(float h, float v);
    void thirdPersonAim(engine::SceneObject* marker);
    void turnTowardUsedObject();
    void checkAimDistance();

    // ---- persistent player record half ----------------------------------------------------
    // On single-player and co-operative levels player 1 creates the record when there is none;
    // players 2 to 4 write into an existing one.
    void startPlayerRecord();
    void writePlayerState(KxPlayerInfo& record, int slot) const;
    // This player's three weapon arrays afresh, one entry per weapon slot.
    void writeWeapons(KxPlayerInfo& record) const;

    // ---- movement half -------------------------------------------------------------------
    void initializeMovement();
    void groundTest();
    void groundedStep(bool crouchHeld, bool jump);
    void airborneStep();
    void crouchCapsuleStep(bool crouchHeld);
    void headroomStep();
    // Whether something above the capsule stops the character from standing up.
    bool headroomBlocked() const;
    void animateMovement(engine::Vec3 move);
    // Moves the model on the ground by `move` (velocity with physicsMovement, else translation).
    void applyGroundMove(const engine::Vec3& velocity, const engine::Vec3& move);
    bool inJumpableState() const;
    void setRelayRootMotion(bool on);
    engine::Vec3 bodyVelocity() const; // zero without a rigid body
    void setBodyVelocity(const engine::Vec3& velocity);
    // A jump or roll interrupts the weapon: the laser sight goes off and a reload is cancelled.
    void interruptWeapon();
    void spawnRollVFX();

    // ---- run-time state and private tuning ----------------------------------------------
    float m_JumpPower = 12.0f;           // jump velocity factor
    float m_GravityMultiplier = 2.0f;    // total gravity while airborne, in multiples of gravity
    float m_MoveSpeedMultiplier = 1.0f;  // factor on root-motion velocity
    float m_AnimSpeedMultiplier = 1.0f;  // animator playback speed while moving on the ground
    float m_GroundCheckDistance = 0.25f; // metres; shortened while jumping and rising
    engine::Ref<engine::RigidBody> m_Rigidbody;
    engine::Ref<engine::Animator> charAnimator;
    bool m_IsGrounded = false;
    float m_OrigGroundCheckDistance = 0.25f;
    float m_TurnAmount = 0.0f;
    float m_ForwardAmount = 0.0f;
    float m_CapsuleHeight = 0.0f;
    engine::Vec3 m_CapsuleCenter{0.0f};
    engine::Ref<engine::CapsuleCollider> m_Capsule;
    engine::Vec3 colExtents{0.0f}; // half-size of the model's collider bounds; movement does not read it
    bool m_Crouching = false;      // crouched, as the animation and the kick-back see it
    bool crouch = false;           // the crouch input is held this frame
    bool m_Jump = false;           // a jump was requested this frame
    float lastJump = 0.0f;         // game time of the last jump request
    engine::Vec3 smoothMove{0.0f}; // unused; kept as content data
    bool wasArmed = false;         // the weapon was drawn when the player got into a vehicle
    // The model's body is removed while driving; the one made on getting out takes these back.
    float drivenBodyMass_ = 1.0f;
    float drivenBodyDrag_ = 0.0f;
    float drivenBodyAngularDrag_ = 0.05f;

    // The capsule is in its shrunken size. Kept apart from m_Crouching because the headroom
    // step may set the flag while the capsule keeps its standing size.
    bool capsuleShrunk_ = false;
    // The last Move ran the airborne step: extra gravity is due at each physics step.
    bool airborne_ = false;
};

} // namespace kx
