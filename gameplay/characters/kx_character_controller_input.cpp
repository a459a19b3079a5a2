// Input and aiming of the player's character controller: start-up (camera rig, aim guides,
// marker under the player), and every frame the input step that reads the named inputs of the
// player's map, the mouse, the keys K, O and Left Control, the on-screen stick and buttons, and
// turns them into aiming, shots, melee blows, grenades, reloads, weapon changes, device use,
// pick-ups and the movement step.

#include "engine/input/input_system.h"
#include "engine/render/renderer.h"
#include "engine/scene/world.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_system.h"
#include "gameplay/actors/kx_actor_utils.h"
#include "gameplay/actors/kx_constants.h"
#include "gameplay/ai/kx_ai_controller.h"
#include "gameplay/camera_hud/kx_3rd_person_camera.h"
#include "gameplay/camera_hud/kx_actor_hud.h"
#include "gameplay/characters/kx_character.h"
#include "gameplay/characters/kx_character_controller.h"
#include "gameplay/characters/kx_character_inventory.h"
#include "gameplay/characters/kx_yaw_turn.h"
#include "gameplay/game/button_click.h"
#include "gameplay/game/kx_control_map.h"
#include "gameplay/game/kx_player_settings.h"
#include "gameplay/game/kx_utils.h"
#include "gameplay/touch/joystick_movement.h"
#include "gameplay/weapons/kx_weapon.h"
#include "gameplay/world/kx_usable_device.h"

#include <cmath>

namespace kx {

using namespace engine;

namespace {

// Input map indices the controller reads.
enum Action {
    // The values are positions in playerCtrlMap, so a settings map has to list its names in this
    // same order. The controller reads kHorizontal, kVertical, kFireTrigger, kAimTrigger and
    // kScrollWheel as axes and the others as buttons, so a name in one of those five places must
    // be that of an axis.
    kHorizontal = 0,
    kVertical = 1,
    kFireTrigger = 4,
    kReload = 5,
    kEquipWeapon = 6,
    kSprint = 7,
    kAim = 8,
    kAimTrigger = 9,
    kRoll = 10,
    kUse = 11,
    kCrouch = 12,
    kChangeWeapon = 13,
    kThrow = 14,
    kFire = 15,
    kScrollWheel = 16,
    kMelee = 17,
};

// The marker under the player sits this far off the model's position on each axis, metres.
constexpr float kMarkerOffset = 0.1f;
// Degrees the camera rig turns per release of the key O.
constexpr float kCameraTurnStep = 45.0f;
// A trigger axis counts as pressed from this value.
constexpr float kTriggerPressed = 0.5f;
// Least seconds between two weapon changes.
constexpr float kWeaponChangeInterval = 0.25f;
// The model turns toward the nearest enemy closer than this, metres.
constexpr float kEnemyTurnRange = 15.0f;
// Aiming stops when the aim marker comes closer to the model than this, metres.
constexpr float kMinAimDistance = 1.0f;
// A running turn needs a stick at least this long.
constexpr float kRunTurnMinInput = 0.05f;
// A running turn outside a roll is this much slower.
constexpr float kWalkTurnFactor = 0.1f;
// Rate of the turn toward a used device, fraction per second.
constexpr float kUseTurnRate = 5.0f;

// Reads the state of an on-screen button, not an edge: it stays true for as long as ButtonStatus
// is set. An empty reference, as findRef returns for a button the scene lacks, or an object
// without ButtonClick reads as not pressed.
bool buttonHeld(const ObjectRef& button) {
    const SceneObject* object = button.get();
    const ButtonClick* click = object ? object->getComponent<ButtonClick>() : nullptr;
    return click && click->ButtonStatus;
}

// Accepts a null weapon and a weapon without a sight, so callers can pass activeWeapon()
// unchecked.
void setLaserSight(KxWeapon* weapon, bool on) {
    if (Renderer* sight = weapon ? weapon->LaserSight.get() : nullptr) sight->setEnabled(on);
}

} // namespace

// ---- set-up ----------------------------------------------------------------------------------

void KxCharacterController::InitializeController() {
    // The inventory and the HUD are fetched before createPlayerCamera runs, because it hands the
    // camera to the slot weapons and switches the HUD's crosshair. Fetched later, those steps
    // would be silently skipped through their null checks.
    characterInventory = getComponent<KxCharacterInventory>();
    if (!character) character = getComponent<KxCharacter>();
    if (KxCharacter* owner = character.get()) {
        characterHUD = owner->actualHUD;
        characterUtils = owner->actualCharUtils;
    }
    createPlayerMarker();
    createPlayerCamera();
    createAimGuides();
    initializeMovement();
    if (WASDOldStyleAim) {
        if (SceneObject* marker = AimTargetVisual.get(); marker && model()) {
            marker->node().setParent(model());
            marker->setActive(false);
        }
    }
    startPlayerRecord();
    NotifyAI();
}

// Keeps only the marker's renderer, which SetMultiplayerSettings tints later. Without a template
// or a model nothing is created and the tinting is skipped as well.
void KxCharacterController::createPlayerMarker() {
    SceneObject* body = model();
    if (!PlayerSelection || !body) return;
    // The model serves as the marker's parent when no other object was assigned.
    if (!playerExtras) playerExtras = body->ref();
    // A model at (2, 0, 5) gets its marker at (2.1, 0.1, 5.1).
    const Vec3 at = body->node().position() + Vec3(kMarkerOffset);
    const Quat rotation = PlayerSelection.get() ? PlayerSelection.get()->node().rotation() : kIdentity;
    SceneObject* marker = KxUtils::InstantiateActor(world(), PlayerSelection, at, rotation, "PlayerSelection",
                                                    playerExtras.get());
    currentPlayerSelection = marker ? marker->getComponentInChildren<Renderer>(true) : nullptr;
}

// Picks one of the two rigs in the settings, creates it at the controller's position and links it
// to the HUD, the follow target, the slot weapons and, in third person, the orbit camera and the
// grenade throw. The links are made once, to the weapons in the slots at this moment.
void KxCharacterController::createPlayerCamera() {
    // The flag stays false until a rig really exists. Every early return below therefore leaves
    // the controller in the mode where the stick places the aim marker, rather than in one that
    // needs an orbit camera.
    useThirdPersonCamera = false;
    const KxPlayerSettings* settings = playerSettings.get();
    const TemplateRef* rig = nullptr;
    if (useCameraPrefab && settings) {
        rig =
            settings->singlePlayerThirdPerson ? &settings->thirdPersonCamera : &settings->singlePlayerCamera;
    }
    if (!rig || !*rig) {
        log().warning("Warning: no main camera found. character needs a Camera tagged \"MainCamera\", for "
                      "camera-relative controls.");
        return;
    }
    SceneObject* camera =
        KxUtils::InstantiateActor(world(), *rig, node().position(), fromEuler(0.0f, cameraRotation, 0.0f),
                                  "PlayerCamera_GO", &object());
    if (!camera) return;
    actualCameraPrefab = camera->ref();
    // The settings can be read without a check here: rig is set only when settings is not null,
    // and a null rig has already returned.
    useThirdPersonCamera = settings->singlePlayerThirdPerson;
    if (KxActorHUD* hud = characterHUD.get()) {
        if (Image* cross = hud->weaponAimTarget.get()) cross->object().setActive(useThirdPersonCamera);
    }
    CamScript = camera->getComponent<KxTopDownCamera>();
    if (KxTopDownCamera* follow = CamScript.get()) follow->TargetToFollow = cameraTarget;
    // m_Cam is the object that carries the lens, not the root of the rig, so rigYaw follows the
    // direction really looked along even when the lens is turned inside the rig.
    if (Camera* lens = camera->getComponentInChildren<Camera>(true)) m_Cam = lens->object().ref();
    if (KxCharacterInventory* inventory = characterInventory.get()) {
        for (KxWeapon* weapon : inventory->slotWeapons())
            weapon->playerCamera = camera->ref();
    }
    if (!useThirdPersonCamera) return;
    cameraComponent = camera->getComponent<Kx3rdPersonCamera>();
    if (Kx3rdPersonCamera* orbit = cameraComponent.get()) orbit->playerController = this;
    if (KxCharacterInventory* inventory = characterInventory.get())
        inventory->grenadeThrow = KxCharacterInventory::ThrowWay::AimPosition;
}

// Creates the two helper objects that stickAim uses. The target is placed beside the model, under
// the model's own parent, so turning the model does not swing it round. The look object is a child
// of the model and does turn with it, which is why its direction is set afresh before it is used.
void KxCharacterController::createAimGuides() {
    SceneObject* body = model();
    if (!body) return;
    SceneObject& target = world().createObject("JoystickTarget", body->node().parentObject());
    target.node().setPosition(body->node().position());
    JoystickTarget = target.ref();
    SceneObject& look = world().createObject("JoystickLookRotation", body);
    look.node().setPosition(body->node().position());
    JoystickLookRot = look.ref();
}

void KxCharacterController::NotifyAI() {
    for (const char* kind : {tag::Enemy, tag::AIPlayer}) {
        for (SceneObject* ai : world().findAllWithTag(kind)) {
            // The AI controller is looked up on the parent of the tagged object, not on the object
            // itself. A tagged object without a parent, or whose parent has no controller, is
            // passed over.
            SceneObject* parent = ai->node().parentObject();
            if (KxAIController* brain = parent ? parent->getComponent<KxAIController>() : nullptr)
                brain->FindPlayers();
        }
    }
}

// Relies on InitializeController having run: the tint needs the marker's renderer, and the
// visibility of the aim marker depends on useThirdPersonCamera.
void KxCharacterController::onStart() {
    SetMultiplayerSettings();
    if (const KxPlayerSettings* settings = playerSettings.get()) {
        applySettingsInputMap(*settings);
        // Must come before the visibility call below, which hides the aim marker while the stick
        // is enabled.
        if (playerNmb > 1) JoystickEnabled = true;
    }
    VisualAimVisible(!JoystickEnabled && !useThirdPersonCamera);
    // The list is rebuilt from the scene, so a repeated start does not leave duplicates in it.
    friends.clear();
    for (SceneObject* ally : world().findAllWithTag(tag::AIPlayer)) {
        friends.push_back(ally->ref());
        SceneObject* parent = ally->node().parentObject();
        if (KxAIController* brain = parent ? parent->getComponent<KxAIController>() : nullptr)
            brain->FindPlayers();
    }
    SceneObject* stick = world().findWithTag(tag::Joystick);
    joystickMovement = stick ? stick->getComponent<JoystickMovement>() : nullptr;
    BtnFire = findRef("BtnFire");
    BtnJump = findRef("BtnJump");
    BtnBomb = findRef("BtnBomb");
    BtnOpen = findRef("BtnOpen");
    BtnTake = findRef("BtnTake");
}

// The settings' names replace the controller's own, with the player number appended for
// players above 1. A settings map with fewer names than the controller reads keeps the
// controller's own names (suffixed the same way) for the rest.
void KxCharacterController::applySettingsInputMap(const KxPlayerSettings& settings) {
    // The copy is taken first because the next assignment overwrites playerCtrlMap, and the
    // missing names are later filled from it. With 18 own names, 16 in the settings and player 2,
    // entries 16 and 17 become the controller's own names with "2" at the end.
    const std::vector<std::string> own = playerCtrlMap;
    const size_t given = settings.playerCtrlMap.size();
    playerCtrlMap = KxUtils::SetMultiplayerInputs(log(), playerNmb, settings, playerCtrlMap);
    if (given >= own.size()) return;
    log().warning("Player " + std::to_string(playerNmb) + ": the settings' input map has " +
                  std::to_string(given) + " of " + std::to_string(own.size()) +
                  " names; the rest keep the controller's own");
    const std::string suffix = playerNmb > 1 ? std::to_string(playerNmb) : std::string();
    // Brings the map to the full length whatever the helper returned, so the loop below can write
    // to each index up to the last.
    playerCtrlMap.resize(own.size());
    for (size_t i = given; i < own.size(); ++i)
        playerCtrlMap[i] = own[i] + suffix;
}

ObjectRef KxCharacterController::findRef(std::string_view name) const {
    SceneObject* found = world().find(name);
    return found ? found->ref() : ObjectRef();
}

void KxCharacterController::SetMultiplayerSettings() {
    const KxPlayerSettings* settings = playerSettings.get();
    Renderer* marker = currentPlayerSelection.get();
    // Player numbers start at 1 and colours at 0. With two colours, player 2 takes index 1, while
    // player 3 gets index 2, which is out of range, and keeps the marker material's own colour.
    const int index = playerNmb - 1;
    if (!settings || !marker || index < 0 || index >= static_cast<int>(settings->playerColor.size())) return;
    marker->material().setColor("_TintColor", settings->playerColor[index]);
}

void KxCharacterController::VisualAimVisible(bool IsOn) {
    if (SceneObject* marker = AimTargetVisual.get()) marker->setActive(IsOn);
}

// ---- every frame -----------------------------------------------------------------------------

void KxCharacterController::update() {
    // While the character is dead or m_CanMove is false, no input is read and the camera's turn
    // stands still as well. StartUsingGeneric clears m_CanMove, so this branch is also what turns
    // the model toward a device during its use.
    const KxCharacter* owner = character.get();
    if ((owner && owner->isDead) || !m_CanMove) {
        turnTowardUsedObject();
        haltMovement();
        return;
    }
    inputStep();
    // Repeated in each frame of a roll or melee blow, since both run with Rolling set; a jump is
    // left out.
    if (Rolling && !Jumping) setRelayRootMotion(true);
    if (useCameraPrefab) cameraStep();
}

void KxCharacterController::cameraStep() {
    SceneObject* rig = actualCameraPrefab.get();
    // The wanted yaw is counted before the rig is checked, so a release is recorded even without a
    // rig. It grows without wrapping: eight releases add 360 degrees, which is the starting
    // direction again.
    if (input().getKeyUp("O")) cameraRotation += kCameraTurnStep;
    if (!rig) return;
    const Quat goal = fromEuler(0.0f, cameraRotation, 0.0f);
    // Moves a fraction of the remaining angle per frame. With a frame of 0.02 s and a speed of 5
    // that is 0.1, so a 45 degree step begins with 4.5 degrees and slows down toward the goal. The
    // clamp prevents overshooting after a long frame.
    rig->node().setLocalRotation(
        slerp(rig->node().localRotation(), goal, clamp01(time().deltaTime * cameraRotationSpeed)));
}

// The order of the steps matters. Each action sets flags that later steps test, so a melee blow,
// which sets Rolling, or a throw, which sets isThrowing, blocks a shot in the same frame. The
// aiming steps clear and raise Aiming in turn, so the last one to write it decides what turning
// and movement see.
void KxCharacterController::inputStep() {
    float h = axis(kHorizontal);
    float v = axis(kVertical);
    if (const JoystickMovement* stick = joystickMovement.get(); JoystickEnabled && stick) {
        // The stick steers while it is held; a released stick leaves the keys and pads their say.
        if (stick->HorizontalInput() != 0.0f || stick->VerticalInput() != 0.0f) {
            h = stick->HorizontalInput();
            v = stick->VerticalInput();
        }
    }
    joystickToggleInput();
    // Left Control is a fixed key outside the input map, so it is limited to player 1; otherwise
    // one key would make all players crouch.
    crouchInput(held(kCrouch) || (playerNmb == 1 && input().getKey("LeftControl")), h, v);
    evadeInput();
    equipInput();
    meleeInput();
    grenadeInput();
    fireInput();
    mouseFireInput();
    reloadInput();
    thirdPersonAimInput();
    useDeviceInput();
    takePickupInput();
    vehicleInput();
    changeWeaponInput();
    // Comes after the fire steps because fireInput clears Aiming in each frame without a fire
    // input. Set any earlier, the permanent aim would be lost again.
    if (alwaysAim) Aiming = !(UsingObject || Sprinting);
    // Has to run before turnInput, which reads the enemy found here.
    findClosestEnemy();
    turnInput(h, v);
    moveWithInput(h, v);
    sprintInput(held(kSprint));
    // Measured after turnInput, which may have moved the aim marker in this frame.
    if (Aiming) checkAimDistance();
}

// ---- input reads ---------------------------------------------------------------------------

InputSystem& KxCharacterController::input() const {
    return world().system<InputSystem>();
}

const std::string& KxCharacterController::inputName(int action) const {
    return controlName(playerCtrlMap, action);
}

// An action with an empty name reads as 0 and the input system is not asked. The button reads
// below return false in the same case.
float KxCharacterController::axis(int action) const {
    const std::string& name = inputName(action);
    return name.empty() ? 0.0f : input().getAxis(name);
}

bool KxCharacterController::held(int action) const {
    const std::string& name = inputName(action);
    return !name.empty() && input().getButton(name);
}

bool KxCharacterController::pressed(int action) const {
    const std::string& name = inputName(action);
    return !name.empty() && input().getButtonDown(name);
}

bool KxCharacterController::released(int action) const {
    const std::string& name = inputName(action);
    return !name.empty() && input().getButtonUp(name);
}

// The shared condition for equipping, blows, throws and shots. A missing inventory counts as not
// throwing. Device use is not tested here, because StartUsingGeneric also clears m_CanMove and
// update then no longer reaches the input steps.
bool KxCharacterController::isFree() const {
    const KxCharacterInventory* inventory = characterInventory.get();
    return !Rolling && !Jumping && !Sprinting && !(inventory && inventory->isThrowing);
}

KxWeapon* KxCharacterController::activeWeapon() const {
    const KxCharacterInventory* inventory = characterInventory.get();
    return inventory ? inventory->activeSlotWeapon() : nullptr;
}

// ---- the input steps -----------------------------------------------------------------------

void KxCharacterController::joystickToggleInput() {
    // K is one key on a shared keyboard, so only player 1 reacts to it. The key-down edge makes it
    // switch once per press, not in each frame it is held.
    if (playerNmb != 1 || !input().getKeyDown("K")) return;
    JoystickEnabled = !JoystickEnabled;
    VisualAimVisible(!useThirdPersonCamera && !JoystickEnabled);
}

// The on-screen jump button (or the "Roll" input) rolls with the Roll evade action; the "Roll"
// input jumps with the Jump action. The button's press is consumed when it is acted on.
void KxCharacterController::evadeInput() {
    const bool buttonPress = buttonHeld(BtnJump);
    const bool rollPress = buttonPress || (evadeAction == EAction::Roll && pressed(kRoll));
    if (evadeAction == EAction::Roll && rollPress && !Rolling) {
        rollInput(true);
        // The button is read as a state, so if it stayed set, another roll would start as soon as
        // Rolling ended.
        if (ButtonClick* click = BtnJump ? BtnJump->getComponent<ButtonClick>() : nullptr)
            click->ButtonStatus = false;
    }
    jumpInput(held(kRoll));
}

// Acts on the release of the input and toggles Armed, then passes the new value on to EquipWeapon.
// A running reload is cancelled first, so it does not carry on across the switch.
void KxCharacterController::equipInput() {
    KxCharacterInventory* inventory = characterInventory.get();
    if (!inventory || !released(kEquipWeapon) || Aiming || !isFree()) return;
    inventory->cancelReload();
    inventory->Armed = !inventory->Armed;
    inventory->EquipWeapon(inventory->Armed);
}

// A quick blow for an armed character holding a weapon that is not of the Melee type; weapons of
// that type strike through fireAction instead. The blow writes the same LastFireTimer as shots do,
// so it also delays the next shot: after a blow at 10.0 s with a FireRateTimer of 0.5, firing is
// possible again from 10.5 s.
void KxCharacterController::meleeInput() {
    KxCharacterInventory* inventory = characterInventory.get();
    if (!inventory || !held(kMelee) || !inventory->meleeActive || !inventory->meleeWeapon || !isFree())
        return;
    KxWeapon* weapon = inventory->activeSlotWeapon();
    const float now = static_cast<float>(time().time);
    if (!inventory->Armed || !inventory->CanShoot || !weapon || weapon->Type == KxWeapon::WT::Melee) return;
    if (now - inventory->LastFireTimer < inventory->meleeRate) return;
    setLaserSight(weapon, false);
    Aiming = false;
    inventory->LastFireTimer = now;
    startMeleeBlow(-1);
}

// Setting Rolling makes isFree false, which holds back shots, throws and further blows, and
// b_CanRotate stops turnInput from turning the model. The quick blow passes -1 as its type, while
// a melee weapon passes a random one.
void KxCharacterController::startMeleeBlow(int meleeType) {
    Rolling = true;
    if (Animator* animator = charAnimator.get()) {
        animator->setTrigger("AttackMelee");
        animator->setInt("MeleeType", meleeType);
    }
    setRelayRootMotion(true);
    b_CanRotate = false;
}

// The grenade leaves the hand at the throw animation's event.
void KxCharacterController::grenadeInput() {
    KxCharacterInventory* inventory = characterInventory.get();
    if (!inventory || !(buttonHeld(BtnBomb) || held(kThrow))) return;
    if (inventory->grenadesCount <= 0 || !isFree() || !inventory->Armed) return;
    inventory->cancelReload();
    // Set at once, before the animation plays, so isFree already blocks fireInput and
    // mouseFireInput later in this frame.
    inventory->isThrowing = true;
    if (Animator* animator = charAnimator.get()) animator->setTrigger("ThrowG");
    setLaserSight(inventory->actualWeapon.get(), false);
    inventory->EnableArmIK(false);
}

// The on-screen fire button, the "Fire" button or the fire trigger held: aim and fire.
void KxCharacterController::fireInput() {
    // Aiming is raised before isFree is tested, so holding fire during a roll keeps the aim and
    // withholds only the shot. Without a fire input the aim is dropped here, and the mouse,
    // third-person and permanent aim steps may raise it again later in the frame.
    const bool fireHeld = buttonHeld(BtnFire) || held(kFire) || axis(kFireTrigger) >= kTriggerPressed;
    if (!fireHeld) {
        StopAiming();
        return;
    }
    Aiming = true;
    if (!isFree()) return;
    setLaserSight(activeWeapon(), true);
    if (Animator* animator = charAnimator.get()) {
        animator->setBool("RunStop", false);
        animator->setBool("Aiming", true);
    }
    fireAction();
}

// The left mouse button fires with MouseShoot, unless it went down on the on-screen controls.
void KxCharacterController::mouseFireInput() {
    if (!MouseShoot) return;
    const UiSystem* ui = world().findSystem<UiSystem>();
    const bool onControls = ui && ui->pressedObject(UiSystem::kMouseLeft) != nullptr;
    if (input().getMouseButton(0) && !onControls) {
        Aiming = true;
        if (!isFree()) return;
        setLaserSight(activeWeapon(), true);
        if (Animator* animator = charAnimator.get()) animator->setBool("RunStop", false);
        fireAction();
    } else if (input().getMouseButtonUp(0)) {
        StopAiming();
    }
}

// Common to the buttons and the mouse. A held input calls this each frame, and the time since
// LastFireTimer sets the rate: with a FireRateTimer of 0.2, a shot at 5.0 s lets the next through
// from 5.2 s.
void KxCharacterController::fireAction() {
    KxCharacterInventory* inventory = characterInventory.get();
    KxWeapon* weapon = inventory ? inventory->activeSlotWeapon() : nullptr;
    if (!weapon || !inventory->CanShoot) return;
    const float now = static_cast<float>(time().time);
    if (now - inventory->LastFireTimer < inventory->FireRateTimer) return;
    if (weapon->Type == KxWeapon::WT::Melee) {
        inventory->LastFireTimer = now;
        startMeleeBlow(random().range(0, 1));
        return;
    }
    if (!Aiming && !WASDOldStyleAim) return;
    inventory->LastFireTimer = now;
    weapon->Shoot();
    // The bullet count is read after the shot. If it is below 1, a reload starts in place of the
    // "Shoot" animation; if the weapon is already reloading, neither happens.
    if (weapon->Reloading) return;
    if (weapon->ActualBullets < 1) {
        inventory->WeaponReload();
    } else if (Animator* animator = charAnimator.get()) {
        animator->setTrigger("Shoot");
    }
}

// A second press during a reload tries the quick reload.
void KxCharacterController::reloadInput() {
    KxCharacterInventory* inventory = characterInventory.get();
    if (!inventory || !pressed(kReload) || Rolling || Sprinting || inventory->isThrowing) return;
    inventory->WeaponReload();
    if (KxWeapon* weapon = inventory->activeSlotWeapon(); weapon && weapon->Reloading)
        weapon->TryQuickReload();
}

// Runs after the fire steps, so in third person it has the last word on the aim: unless the aim
// input is held and aiming is allowed, it is dropped here. A shot already fired in this frame is
// not affected, because fireAction ran while Aiming was still set. With alwaysAim this step
// changes nothing.
void KxCharacterController::thirdPersonAimInput() {
    if (!useThirdPersonCamera) return;
    const KxCharacterInventory* inventory = characterInventory.get();
    const KxWeapon* weapon = activeWeapon();
    const bool wantsAim = held(kAim) || axis(kAimTrigger) >= kTriggerPressed;
    const bool canAim = !Rolling && !Jumping && !Sprinting && !UsingObject && inventory && inventory->Armed &&
                        !inventory->isThrowing && weapon && weapon->Type != KxWeapon::WT::Melee && !alwaysAim;
    if (wantsAim && canAim) {
        Aiming = true;
        // A reload does not end the aim; the sight is just not switched on while it lasts.
        if (!weapon->Reloading) setLaserSight(activeWeapon(), true);
        if (Animator* animator = charAnimator.get()) {
            animator->setBool("RunStop", false);
            animator->setBool("Aiming", true);
        }
    } else if (!alwaysAim) {
        StopAiming();
    }
}

// The on-screen open button or the "Use" input at an enabled device.
void KxCharacterController::useDeviceInput() {
    SceneObject* deviceObject = UsableObject.get();
    KxUsableDevice* device = deviceObject ? deviceObject->getComponent<KxUsableDevice>() : nullptr;
    // UsingObject keeps a second press from restarting the use. It also separates this step from
    // takePickupInput, which shares the "Use" input: a device started here sets the flag, so the
    // same press cannot also take a pickup.
    if (!device || !device->IsEnabled || Jumping || Rolling || UsingObject) return;
    if (!(buttonHeld(BtnOpen) || pressed(kUse))) return;
    if (KxCharacterInventory* inventory = characterInventory.get()) inventory->cancelReload();
    StartUsingGeneric("Use");
    device->User = objectRef();
    device->Use();
}

// The on-screen take button or the "Use" input at a pickup.
void KxCharacterController::takePickupInput() {
    KxCharacterInventory* inventory = characterInventory.get();
    if (!inventory || !inventory->PickupObj || Rolling || Jumping || UsingObject) return;
    if (!(buttonHeld(BtnTake) || pressed(kUse))) return;
    inventory->cancelReload();
    StartUsingGeneric("Pickup");
    inventory->PickupItem();
}

void KxCharacterController::changeWeaponInput() {
    KxCharacterInventory* inventory = characterInventory.get();
    // Only whether the wheel moved counts, not its direction: both ways call the same
    // ChangeWeapon.
    if (!inventory || !(pressed(kChangeWeapon) || axis(kScrollWheel) != 0.0f)) return;
    if (inventory->isThrowing || !inventory->Armed) return;
    // A turn of the wheel can last several frames, and the interval keeps it from running through
    // several weapons. After a change at 12.0 s, input at 12.1 s is ignored and input from 12.25 s
    // is accepted.
    if (static_cast<float>(time().time) < inventory->lastWeaponChange + kWeaponChangeInterval) return;
    inventory->cancelReload();
    inventory->ChangeWeapon();
}

// Compares squared distances, which give the same order without a square root: 3 m and 4 m compare
// as 9 and 16. Of two equally near enemies the first one found stays. With no enemy or no model,
// closest is left empty.
void KxCharacterController::findClosestEnemy() {
    closest.reset();
    const SceneObject* body = model();
    if (!body) return;
    float best = kInfinity;
    for (SceneObject* enemy : world().findAllWithTag(tag::Enemy)) {
        const float d = sqrMagnitude(enemy->node().position() - body->node().position());
        if (d < best) {
            best = d;
            closest = enemy->ref();
        }
    }
}

// Steering turns the model along the stick and aims along it. A released stick aims ahead of
// the model and turns it toward an enemy within reach.
void KxCharacterController::turnInput(float h, float v) {
    // Cleared by startMeleeBlow, so a blow keeps the direction it was started in.
    if (!b_CanRotate) return;
    if (h != 0.0f || v != 0.0f) {
        runningTurn(Vec3(h, 0.0f, v));
        stickAim(h, v);
        return;
    }
    stickAim(h, v);
    const SceneObject* enemy = closest.get();
    const SceneObject* body = model();
    if (enemy && body && distance(enemy->node().position(), body->node().position()) < kEnemyTurnRange)
        LookToTarget(enemy->node().position());
}

// The yaw the camera looks along; the move vector is taken relative to the same direction, so
// the model turns and aims where the stick moves it whatever the rig's node layout.
float KxCharacterController::rigYaw() const {
    const SceneObject* camera = m_Cam.get();
    if (!camera) return 0.0f;
    const Vec3 forward = camera->node().forward();
    // A camera looking straight up or down has no horizontal direction, so world axes are used.
    // Otherwise forward (0, 0, 1) gives 0 degrees and (1, 0, 0) gives 90.
    if (std::abs(forward.x) < kNormalizeEpsilon && std::abs(forward.z) < kNormalizeEpsilon) return 0.0f;
    return toDegrees(std::atan2(forward.x, forward.z));
}

void KxCharacterController::runningTurn(Vec3 direction) {
    SceneObject* body = model();
    // Also keeps a zero vector away from normalize. A stick at (0.03, 0.03) has a length of about
    // 0.042 and does not turn the model.
    if (!body || magnitude(direction) < kRunTurnMinInput) return;
    // Takes the stick from camera to world directions: pushed forward, (0, 0, 1), under a camera
    // yaw of 90 degrees it becomes (1, 0, 0).
    direction = fromEuler(0.0f, rigYaw(), 0.0f) * direction;
    // With a frame of 0.02 s and a RunRotationSpeed of 10, a roll turns by 0.2 of the remaining
    // angle per frame and a run by 0.02.
    float fraction = time().deltaTime * RunRotationSpeed;
    if (!Rolling) fraction *= kWalkTurnFactor;
    turnYawToward(body->node(), lookRotation(normalize(direction)), clamp01(fraction));
}

void KxCharacterController::stickAim(float h, float v) {
    SceneObject* body = model();
    SceneObject* target = JoystickTarget.get();
    if (!body || !target) return;
    Node& guide = target->node();
    // The guide takes the model's rotation before anything else, because the idle case below uses
    // the guide's forward as the direction the model faces.
    guide.setRotation(body->node().rotation());
    guide.setPosition(body->node().position() +
                      fromEuler(0.0f, rigYaw(), 0.0f) * Vec3(h, 0.0f, v) * kStickAimReach);
    if (std::abs(h) <= kStickIdle && std::abs(v) <= kStickIdle)
        guide.translate(guide.forward() * kIdleAimAhead);
    SceneObject* look = JoystickLookRot.get();
    if (look) look->node().lookAt(guide.position());
    SceneObject* marker = AimTargetVisual.get();
    if (useThirdPersonCamera) {
        thirdPersonAim(marker);
        return;
    }
    if (marker) {
        marker->node().setPosition(guide.position());
        marker->node().lookAt(body->node().position());
    }
    if (look) {
        turnYawToward(body->node(), look->node().rotation(), clamp01(time().deltaTime * AimingRotationSpeed));
    }
}

// Places the aim marker by the orbit camera's aiming point, one unit down along the marker's own
// up axis, then turns the model toward it. This replaces the direction stickAim has just given the
// look object.
void KxCharacterController::thirdPersonAim(SceneObject* marker) {
    const Kx3rdPersonCamera* orbit = cameraComponent.get();
    const SceneObject* aimingPos = orbit ? orbit->aimingPos.get() : nullptr;
    if (!marker || !aimingPos) return;
    marker->node().setPositionAndRotation(aimingPos->node().position() - marker->node().up(),
                                          aimingPos->node().rotation());
    MouseAim(marker->node().position());
}

void KxCharacterController::MouseAim(Vec3 point) {
    SceneObject* body = model();
    SceneObject* look = JoystickLookRot.get();
    if (!body || !look) return;
    look->node().lookAt(point);
    turnYawToward(body->node(), look->node().rotation(), clamp01(time().deltaTime * AimingRotationSpeed));
}

// Only the yaw turns: an enemy above or below (a ramp, a platform) must not tilt the model.
void KxCharacterController::LookToTarget(Vec3 point) {
    SceneObject* body = model();
    if (!body) return;
    Vec3 way = point - body->node().position();
    way.y = 0.0f;
    // A point straight above or below leaves nothing after flattening, and a zero vector has no
    // direction to turn to, so the model keeps its rotation.
    if (sqrMagnitude(way) < kNormalizeEpsilon) return;
    body->node().setRotation(slerp(body->node().rotation(), lookRotation(normalize(way)), rotationSpeed));
}

// Called from update while the character cannot act. A pickup also sets UsingObject, but without a
// UsableObject there is nothing to turn to. At 0.02 s per frame the model covers a tenth of the
// remaining angle each time.
void KxCharacterController::turnTowardUsedObject() {
    SceneObject* body = model();
    const SceneObject* used = UsableObject.get();
    if (!UsingObject || !used || !body) return;
    Vec3 way = used->node().position() - body->node().position();
    way.y = 0.0f;
    if (sqrMagnitude(way) < kNormalizeEpsilon) return;
    turnYawToward(body->node(), lookRotation(normalize(way)), clamp01(time().deltaTime * kUseTurnRate));
}

void KxCharacterController::checkAimDistance() {
    const SceneObject* marker = AimTargetVisual.get();
    const SceneObject* body = model();
    if (!marker || !body) return;
    aimTargetDistanceToPlayer = distance(marker->node().position(), body->node().position());
    if (aimTargetDistanceToPlayer < kMinAimDistance) {
        log().info("can´t Aim");
        StopAiming();
    }
}

// ---- operations ------------------------------------------------------------------------------

void KxCharacterController::StopAiming() {
    // Called in each frame without a fire input, so it must stay harmless when repeated and when
    // no animator or weapon is present.
    Aiming = false;
    if (Animator* animator = charAnimator.get()) animator->setBool("Aiming", false);
    setLaserSight(activeWeapon(), false);
}

// Shared by devices and pickups, with Type as the name of the animator trigger. Clearing m_CanMove
// takes effect at the next update; the remaining steps of the current frame still run and see
// UsingObject. StopUse is the counterpart that gives control back.
void KxCharacterController::StartUsingGeneric(std::string Type) {
    Aiming = false;
    UsingObject = true;
    m_CanMove = false;
    if (Animator* animator = charAnimator.get()) animator->setTrigger(Type);
    KxCharacterInventory* inventory = characterInventory.get();
    if (!inventory) return;
    setLaserSight(inventory->actualWeapon.get(), false);
    inventory->EnableArmIK(false);
}

// Restores movement and the arm IK that StartUsingGeneric switched off. Aiming and the laser sight
// are not restored here; the input steps raise them again when the player aims.
void KxCharacterController::StopUse() {
    m_CanMove = true;
    if (Animator* animator = charAnimator.get()) animator->setTrigger("StopUse");
    UsingObject = false;
    if (KxCharacterInventory* inventory = characterInventory.get()) inventory->EnableArmIK(true);
}

} // namespace kx
