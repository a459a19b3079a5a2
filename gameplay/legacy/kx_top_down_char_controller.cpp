// Start-up and the per-frame input step of the older top-down character: the aim guides, the
// camera, the body, the settings' colour and input names, the allies; then every frame the
// pointer aim, crouch, roll or jump, turning, the move and sprinting.

#include "gameplay/legacy/kx_top_down_char_controller.h"

#include "engine/input/input_system.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "engine/scene/world.h"
#include "gameplay/actors/kx_constants.h"
#include "gameplay/ai/kx_ai_controller.h"
#include "gameplay/camera_hud/kx_top_down_camera.h"
#include "gameplay/characters/kx_character_motion.h"
#include "gameplay/characters/kx_yaw_turn.h"
#include "gameplay/game/kx_player_settings.h"
#include "gameplay/game/kx_utils.h"
#include "gameplay/legacy/kx_top_down_char_inventory.h"
#include "gameplay/weapons/kx_weapon.h"
#include "gameplay/world/kx_environment_zone.h"

#include <cmath>

namespace kx {

using namespace engine;

namespace {

// The stick aim puts its guide point this far along the stick direction per unit of stick.
constexpr float kStickAimReach = 10.0f * 5.0f;
// A stick within this much of the centre on both axes is released: the aim goes ahead instead.
constexpr float kStickIdle = 0.2f;
constexpr float kIdleAimAhead = 2.0f; // metres
// A running turn needs a direction at least this long.
constexpr float kRunTurnMinInput = 0.05f;
// A running turn outside a roll is this much slower.
constexpr float kWalkTurnFactor = 0.1f;

} // namespace

// Ties the members to the names by which data and messages reach them. The three message names
// have to match the animator's events: if EndRoll went unanswered, Rolling would stay set after a
// roll and block the next one.
void KxTopDownCharController::describe(TypeBuilder<KxTopDownCharController>& t) {
    using C = KxTopDownCharController;
    // Both 0 and 1 act as the first player for the keyboard checks, but only 1 and above can pick
    // a colour in SetMultiplayerSettings().
    t.field("playerNmb", &C::playerNmb, between(0, 4));
    t.field("playerSettings", &C::playerSettings);
    t.field("playerSelection", &C::playerSelection);
    t.field("playerCtrlMap", &C::playerCtrlMap);
    t.field("m_JumpPower", &C::m_JumpPower);
    t.field("m_GravityMultiplier", &C::m_GravityMultiplier);
    t.field("m_MoveSpeedMultiplier", &C::m_MoveSpeedMultiplier);
    t.field("m_MoveSpeedSpecialModifier", &C::m_MoveSpeedSpecialModifier);
    t.field("m_AnimSpeedMultiplier", &C::m_AnimSpeedMultiplier);
    t.field("m_GroundCheckDistance", &C::m_GroundCheckDistance, atLeast(0));
    t.field("useRootMotion", &C::useRootMotion);
    t.field("PlayerRunSpeed", &C::PlayerRunSpeed);
    t.field("PlayerAimSpeed", &C::PlayerAimSpeed);
    t.field("PlayerSprintSpeed", &C::PlayerSprintSpeed);
    t.field("PlayerCrouchSpeed", &C::PlayerCrouchSpeed);
    t.field("RunRotationSpeed", &C::RunRotationSpeed);
    t.field("AimingRotationSpeed", &C::AimingRotationSpeed);
    t.field("AnimatorRunDampValue", &C::AnimatorRunDampValue, atLeast(0));
    t.field("AnimatorSprintDampValue", &C::AnimatorSprintDampValue, atLeast(0));
    t.field("AnimatorAimingDampValue", &C::AnimatorAimingDampValue, atLeast(0));
    t.field("b_CanRotate", &C::b_CanRotate);
    t.field("b_canJump", &C::b_canJump);
    t.field("Jumping", &C::Jumping);
    t.field("Sprinting", &C::Sprinting);
    t.field("Rolling", &C::Rolling);
    t.field("RollStaminaUse", &C::RollStaminaUse);
    t.enumField("evadeAction", &C::evadeAction, {"Jump", "Roll"});
    t.field("m_isDead", &C::m_isDead);
    t.field("m_CanMove", &C::m_CanMove);
    t.field("AimTargetVisual", &C::AimTargetVisual);
    t.field("AimFinalPos", &C::AimFinalPos);
    t.field("CamScript", &C::CamScript);
    t.field("m_Move", &C::m_Move);
    t.field("JoystickEnabled", &C::JoystickEnabled);
    t.field("WASDOldStyleAim", &C::WASDOldStyleAim);
    t.field("RollVFX", &C::RollVFX);
    t.field("friends", &C::friends);

    // Movement events of the animator on this object.
    t.message("EndRoll", &C::EndRoll);
    t.message("CanJump", &C::CanJump);
    t.message("CantRotate", &C::CantRotate);
}

// ---- start-up --------------------------------------------------------------------------------

void KxTopDownCharController::onStart() {
    // The aim marker shows where the pointer aims, so the pointer itself is hidden while the
    // character lives.
    world().system<InputSystem>().setPointerHidden(true);
    Inventory = getComponent<KxTopDownCharInventory>();
    // An empty map would make inputName() return an empty name for every action. The default is
    // filled in before applySettings(), which passes the current map on.
    if (playerCtrlMap.empty()) playerCtrlMap = KxPlayerSettings::defaultControlMap();
    createAimGuides();
    findCamera();
    takeBody();
    SetMultiplayerSettings();
    // Has to run before ActivateJoystick(), because it can switch the joystick on for a player
    // number above 1 and the marker must follow the final value.
    applySettings();
    ActivateJoystick(JoystickEnabled);
    notifyAllies();
    // Comes after ActivateJoystick(), which may just have shown the marker. In this mode update()
    // skips pointerAim(), so the marker is hidden and simply carried along by the character.
    if (WASDOldStyleAim) {
        if (SceneObject* marker = AimTargetVisual.get()) {
            marker->node().setParent(&object());
            marker->setActive(false);
        }
    }
}

void KxTopDownCharController::onDestroy() {
    // The pointer setting belongs to the input system and would otherwise outlast this character.
    world().system<InputSystem>().setPointerHidden(false);
}

void KxTopDownCharController::createAimGuides() {
    // The target is a sibling of the character, not a child, so turning the character does not
    // swing it around.
    SceneObject& target = world().createObject("JoystickTarget", node().parentObject());
    target.node().setPosition(node().position());
    JoystickTarget = target.ref();
    // This one may be a child, because stickTurn() and pointerTurn() set its direction anew with
    // lookAt() right before they read its world rotation.
    SceneObject& look = world().createObject("JoystickLookRotation", &object());
    look.node().setPosition(node().position());
    JoystickLookRot = look.ref();
}

// The engine camera below the rig; a rig without one (or no rig) falls back to the scene's main
// camera, and without any camera the move is taken in world axes.
void KxTopDownCharController::findCamera() {
    const KxTopDownCamera* rig = CamScript.get();
    Camera* lens = rig ? rig->object().getComponentInChildren<Camera>(true) : nullptr;
    if (!lens) lens = Camera::main(world());
    if (!lens) {
        log().warning("Warning: no main camera found. Third person character needs a Camera tagged "
                      "\"MainCamera\", for camera-relative controls.");
        return;
    }
    m_Cam = lens->object().ref();
}

void KxTopDownCharController::takeBody() {
    charAnimator = getComponent<Animator>();
    m_Rigidbody = getComponent<RigidBody>();
    m_Capsule = getComponent<CapsuleCollider>();
    if (CapsuleCollider* capsule = m_Capsule.get()) {
        m_CapsuleHeight = capsule->height;
        m_CapsuleCenter = capsule->center;
    }
    // Turning is written to the node by the turn functions, so physics contacts must not tip or
    // spin the body as well.
    if (RigidBody* body = m_Rigidbody.get()) body->setFreezeRotation(true);
    m_OrigGroundCheckDistance = m_GroundCheckDistance;
}

// Without a settings asset, or for a player number outside its colour list, the marker keeps its
// own colour.
void KxTopDownCharController::SetMultiplayerSettings() {
    const KxPlayerSettings* settings = playerSettings.get();
    Renderer* marker = playerSelection.get();
    // Player 1 takes colour 0 and player 2 colour 1. Player 0 gives -1 and is turned away by the
    // range check, as is a number past the end of the list.
    const int index = playerNmb - 1;
    if (!settings || !marker || index < 0 || index >= static_cast<int>(settings->playerColor.size())) return;
    marker->material().setColor("_TintColor", settings->playerColor[index]);
}

void KxTopDownCharController::applySettings() {
    const KxPlayerSettings* settings = playerSettings.get();
    // Without settings both the control map and the joystick flag stay as they were.
    if (!settings) return;
    playerCtrlMap = KxUtils::SetMultiplayerInputs(log(), playerNmb, *settings, playerCtrlMap);
    // Further players cannot share the pointer, and joystickToggleInput() does not let them switch
    // back with the key.
    if (playerNmb > 1) JoystickEnabled = true;
}

// Allies are told to look for players again: a current ally through its brain (on the tagged
// model or its parent), a legacy one through the message its own object answers. An ally with
// neither is left alone.
void KxTopDownCharController::notifyAllies() {
    friends.clear();
    for (SceneObject* ally : world().findAllWithTag(tag::AIPlayer)) {
        // Every object with the tag is listed, including one that has no brain and answers no
        // message.
        friends.push_back(ally->ref());
        SceneObject* parent = ally->node().parentObject();
        KxAIController* brain = ally->getComponent<KxAIController>();
        if (!brain && parent) brain = parent->getComponent<KxAIController>();
        // A brain that is found but not yet initialized gets neither the call nor the message; the
        // message is only for allies without this kind of brain.
        if (brain && brain->initialized()) {
            brain->FindPlayers();
        } else if (!brain) {
            world().send(*ally, msg::FindPlayers, {}, false, this);
        }
    }
}

// Only shows or hides the marker. JoystickEnabled is set by the callers, which must pass the same
// value.
void KxTopDownCharController::ActivateJoystick(bool IsOn) {
    if (SceneObject* marker = AimTargetVisual.get()) marker->setActive(!IsOn);
}

// ---- input reads -----------------------------------------------------------------------------

InputSystem& KxTopDownCharController::input() const {
    return world().system<InputSystem>();
}

const std::string& KxTopDownCharController::inputName(int action) const {
    // The empty string is static so that a reference can be returned for an action outside the
    // map. The readers below take an empty name as an input at rest.
    static const std::string none;
    return action >= 0 && action < static_cast<int>(playerCtrlMap.size()) ? playerCtrlMap[action] : none;
}

float KxTopDownCharController::axis(int action) const {
    const std::string& name = inputName(action);
    return name.empty() ? 0.0f : input().getAxis(name);
}

// Reads the axis through getAxisRaw() instead of getAxis(). update() takes this one for movement
// while the joystick is on.
float KxTopDownCharController::rawAxis(int action) const {
    const std::string& name = inputName(action);
    return name.empty() ? 0.0f : input().getAxisRaw(name);
}

// Stays true for as long as the button is down, unlike pressed() and released(), which report the
// change.
bool KxTopDownCharController::held(int action) const {
    const std::string& name = inputName(action);
    return !name.empty() && input().getButton(name);
}

bool KxTopDownCharController::pressed(int action) const {
    const std::string& name = inputName(action);
    return !name.empty() && input().getButtonDown(name);
}

bool KxTopDownCharController::released(int action) const {
    const std::string& name = inputName(action);
    return !name.empty() && input().getButtonUp(name);
}

bool KxTopDownCharController::usingObject() const {
    // Without an inventory nothing counts as being used, so rolling and jumping are not held back
    // by this check.
    const KxTopDownCharInventory* inv = Inventory.get();
    return inv && inv->UsingObject;
}

float KxTopDownCharController::viewYaw() const {
    const SceneObject* lens = m_Cam.get();
    // The yaw comes from the camera's parent, not from the camera itself. A camera without a
    // parent gives 0, which means world axes.
    const SceneObject* rig = lens ? lens->node().parentObject() : nullptr;
    return rig ? rig->node().eulerAngles().y : 0.0f;
}

// ---- every frame -------------------------------------------------------------------------------

void KxTopDownCharController::update() {
    // The toggle and the pointer aim run before the check for death, so the marker keeps following
    // the pointer when the character can no longer move.
    joystickToggleInput();
    if (!WASDOldStyleAim) pointerAim();
    if (m_isDead || !m_CanMove) {
        halt();
        return;
    }
    // The fixed key serves only the first player; otherwise one keyboard would make all players
    // crouch together.
    crouch = (playerNmb <= 1 && input().getKey("LeftControl")) || held(kCrouch);
    float h = JoystickEnabled ? rawAxis(kHorizontal) : axis(kHorizontal);
    float v = JoystickEnabled ? rawAxis(kVertical) : axis(kVertical);
    KxTopDownCharInventory* inv = Inventory.get();
    // Crouching while aiming holds the character in place, but it can still turn toward the aim.
    if (crouch && inv && inv->Aiming) h = v = 0.0f;
    // The order matters: rolling and jumping set Rolling and m_Jump, which the turn and the move
    // read in the same frame, and sprinting needs the m_Move that moveInput() computes.
    rollInput();
    jumpInput();
    turnInput(h, v);
    moveInput(h, v);
    sprintInput();
}

void KxTopDownCharController::joystickToggleInput() {
    if (playerNmb > 1 || !input().getKeyDown("K")) return;
    JoystickEnabled = !JoystickEnabled;
    ActivateJoystick(JoystickEnabled);
}

// The aim marker sits where the pointer meets the ground, turned to face the character.
void KxTopDownCharController::pointerAim() {
    SceneObject* marker = AimTargetVisual.get();
    const Camera* lens = Camera::main(world());
    const PhysicsWorld* physics = world().findSystem<PhysicsWorld>();
    if (!marker || !lens || !physics) return;
    const Vec2 pointer = input().mousePosition();
    const Ray ray = lens->screenPointToRay(Vec3(pointer.x, pointer.y, 0.0f));
    const Layers& layers = world().layers();
    // Only these two layers can stop the pointer ray, so objects on other layers do not catch the
    // marker.
    const LayerMask ground =
        LayerMask::of(layers.indexOf(layer::Default)) | LayerMask::of(layers.indexOf(layer::Floor));
    const std::optional<RayHit> hit = physics->raycast(ray, kPointerRayLength, ground);
    // A pointer that meets no ground leaves the marker where it was.
    if (!hit) return;
    // The marker is kept at height 0 whatever the height of the point hit.
    marker->node().setPosition(Vec3(hit->point.x, 0.0f, hit->point.z));
    marker->node().lookAt(node().position());
}

// Runs every frame while the character is dead or may not move, so the animation keeps receiving a
// zero move and aiming stays off.
void KxTopDownCharController::halt() {
    m_TurnAmount = 0.0f;
    m_ForwardAmount = 0.0f;
    if (KxTopDownCharInventory* inv = Inventory.get()) inv->Aiming = false;
    airborne_ = false;
    animateMovement(kZero3);
}

// The "Roll" input rolls with the Roll evade action while there is more stamina than a roll
// takes.
void KxTopDownCharController::rollInput() {
    KxTopDownCharInventory* inv = Inventory.get();
    // Uses held(), so keeping the button down starts another roll once EndRoll() has cleared
    // Rolling.
    if (!held(kRoll) || evadeAction != EAction::Roll || Rolling || usingObject() || !inv) return;
    // Stamina equal to the cost is not enough: with a cost of 30, 30 refuses the roll and 31
    // leaves 1.
    if (inv->ActualStamina <= RollStaminaUse) return;
    Rolling = true;
    interruptWeapon();
    inv->ActualStamina -= RollStaminaUse;
    if (Animator* anim = charAnimator.get()) anim->setTrigger("Roll");
    spawnRollVFX();
}

// The "Roll" input jumps with the Jump evade action; a jump counts as a roll until it lands.
void KxTopDownCharController::jumpInput() {
    // Crouching blocks a jump, though it does not block a roll. Unlike a roll, a jump needs no
    // inventory and takes no stamina here.
    if (!held(kRoll) || Rolling || m_Jump || usingObject() || crouch) return;
    const float now = static_cast<float>(time().time);
    if (now < lastJump + motion::kJumpInterval) return;
    if (!m_IsGrounded || !b_canJump || evadeAction != EAction::Jump) return;
    Animator* anim = charAnimator.get();
    // Waits until the landing animation has finished. Without an animator this check is skipped
    // and only the time interval limits jumps.
    if (anim && anim->getCurrentStateInfo(0).isName("JumpEnd")) return;
    lastJump = now;
    // A request for this frame only; moveInput() hands it to Move() and clears it.
    m_Jump = true;
    Rolling = true;
    // Marks the roll as belonging to a jump, so that CanJump(1) may end it. A plain roll leaves
    // this unset and waits for EndRoll().
    jumpRoll_ = true;
    interruptWeapon();
    if (anim) anim->setTrigger("Jump");
    spawnRollVFX();
}

void KxTopDownCharController::turnInput(float h, float v) {
    if (!b_CanRotate) return;
    const KxTopDownCharInventory* inv = Inventory.get();
    const bool aiming = inv && inv->Aiming;
    // While rolling the character turns toward its movement even if it is aiming, so the roll goes
    // where the input points.
    if (!aiming || Rolling) {
        runningTurn(Vec3(h, 0.0f, v));
    } else if (JoystickEnabled) {
        stickTurn();
    } else if (const SceneObject* aim = AimFinalPos.get()) {
        pointerTurn(aim->node().position());
    }
}

void KxTopDownCharController::runningTurn(Vec3 direction) {
    if (magnitude(direction) < kRunTurnMinInput) return;
    // Turns the input by the camera rig's yaw, so pushing forward heads away from the view and not
    // along a world axis.
    direction = fromEuler(0.0f, viewYaw(), 0.0f) * direction;
    // With a frame of 0.02 s and RunRotationSpeed 10 the turn covers 0.2 of the way in a roll and
    // 0.02 otherwise. The clamp below keeps a long frame from overshooting.
    float fraction = time().deltaTime * RunRotationSpeed;
    if (!Rolling) fraction *= kWalkTurnFactor;
    turnYawToward(node(), lookRotation(normalize(direction)), clamp01(fraction));
}

void KxTopDownCharController::stickTurn() {
    SceneObject* target = JoystickTarget.get();
    SceneObject* look = JoystickLookRot.get();
    if (!target || !look) return;
    Node& guide = target->node();
    // The guide takes over the character's rotation first, because the step ahead for an idle
    // stick goes along the guide's own forward direction.
    guide.setRotation(node().rotation());
    const float x = axis(kLookX);
    const float y = axis(kLookY);
    // A fully deflected stick puts the guide 50 m away, one at half deflection 25 m; the character
    // turns toward the resulting point.
    guide.setPosition(node().position() +
                      fromEuler(0.0f, viewYaw(), 0.0f) * Vec3(x, 0.0f, y) * kStickAimReach);
    // With a centred stick the guide would lie on the character and give no direction to look in.
    // Moved 2 m ahead, it makes the character keep its present heading.
    if (std::abs(x) <= kStickIdle && std::abs(y) <= kStickIdle)
        guide.translate(guide.forward() * kIdleAimAhead);
    look->node().lookAt(guide.position());
    if (SceneObject* marker = AimTargetVisual.get()) {
        marker->node().setPosition(guide.position());
        marker->node().lookAt(node().position());
    }
    // A share of the remaining angle is taken each frame, so the turn slows as it nears the aim,
    // and the clamp limits it to the full way.
    turnYawToward(node(), look->node().rotation(), clamp01(time().deltaTime * AimingRotationSpeed));
}

void KxTopDownCharController::pointerTurn(Vec3 point) {
    SceneObject* look = JoystickLookRot.get();
    if (!look) return;
    // The helper node turns at once and the character follows it gradually, just as with the
    // stick.
    look->node().lookAt(point);
    turnYawToward(node(), look->node().rotation(), clamp01(time().deltaTime * AimingRotationSpeed));
}

// The move is taken relative to the character: keys give a unit move, the stick its deflection.
void KxTopDownCharController::moveInput(float h, float v) {
    const Vec3 stick(h, 0.0f, v);
    // Normalizing keeps two keys together from being faster than one: (1, 1) becomes about (0.71,
    // 0.71). A stick is left alone so that a slight push stays a slow walk.
    const Vec3 moveVector = (JoystickEnabled ? stick : normalizeOrZero(stick)) * m_MoveSpeedSpecialModifier;
    // Subtracting the character's own yaw turns the camera-relative move into its local frame. If
    // both yaws are 90 the difference is 0, and forward input is a move straight ahead.
    m_Move = fromEuler(0.0f, viewYaw() - node().eulerAngles().y, 0.0f) * moveVector;
    Move(m_Move, crouch, m_Jump);
    // Cleared after Move() has seen it; left set, it would ask for a jump every frame and block
    // jumpInput().
    m_Jump = false;
}

void KxTopDownCharController::sprintInput() {
    KxTopDownCharInventory* inv = Inventory.get();
    // A character without an inventory is treated as having no stamina.
    const float stamina = inv ? inv->ActualStamina : 0.0f;
    Sprinting =
        motion::canSprint(held(kSprint), Rolling, Jumping, magnitude(m_Move), usingObject(), crouch, stamina);
    if (!inv) return;
    if (inv->alwaysAim) {
        // With alwaysAim the aim is lowered only for sprinting and comes back in the first frame
        // without it. The animator is given the same value so the pose matches.
        inv->Aiming = !Sprinting;
        if (Animator* anim = charAnimator.get()) anim->setBool("Aiming", inv->Aiming);
    }
    inv->UsingStamina = Sprinting;
}

// ---- other operations ------------------------------------------------------------------------

void KxTopDownCharController::onTriggerEnter(Collider& other) {
    if (!other.object().compareTag(tag::EnvZone)) return;
    const auto* zone = other.object().getComponent<KxEnvironmentZone>();
    // A missing zone component or camera rig leaves the height as it is. Nothing here restores the
    // old height on leaving, so it holds until another zone sets it.
    if (KxTopDownCamera* rig = CamScript.get(); zone && rig) rig->TargetHeight = zone->CameraHeight;
}

void KxTopDownCharController::StopMoving(std::string Case) {
    if (Case != "GameOver") return;
    // From the next update() on, this sends the character into halt() before any movement input is
    // read.
    m_CanMove = false;
    b_CanRotate = false;
    if (Animator* anim = charAnimator.get()) anim->setTrigger("GameOver");
    if (KxTopDownCharInventory* inv = Inventory.get()) inv->isDead = true;
}

// Ends a roll or a jump alike. Besides the animator, CanJump() calls it, so it has to be harmless
// when the flags are already clear.
void KxTopDownCharController::EndRoll() {
    Rolling = false;
    Jumping = false;
    b_CanRotate = true;
    jumpRoll_ = false;
}

void KxTopDownCharController::CanJump(int Value) {
    // Only the value 1 allows jumping; any other number forbids it.
    b_canJump = Value == 1;
    if (b_canJump && jumpRoll_) EndRoll();
}

void KxTopDownCharController::interruptWeapon() {
    KxTopDownCharInventory* inv = Inventory.get();
    if (!inv) return;
    // The laser and a running reload are stopped before the roll or jump animation is triggered.
    // With no weapon in the active slot the reload is still cancelled.
    if (KxWeapon* weapon = inv->activeSlotWeapon()) weapon->TurnOffLaser();
    inv->cancelReload();
}

void KxTopDownCharController::spawnRollVFX() {
    if (!RollVFX) return;
    InstantiateOptions options;
    options.position = node().position();
    // The effect keeps the world's orientation, whichever way the character faces.
    options.rotation = kIdentity;
    world().instantiate(RollVFX, options);
}

} // namespace kx
