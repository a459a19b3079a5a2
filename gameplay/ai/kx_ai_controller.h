#pragma once

// The brain of every computer-controlled soldier, robot and ally: perception (candidate
// targets, the nearest one, a view cone with a throttled sight ray, hearing, friends to
// follow, the patrol route), a per-frame state machine and the actions of its states (walking
// with the navigation agent, turning, shooting and melee blows through the inventory's weapon).
// Its parts live in separate source files: data and set-up (kx_ai_controller.cpp), perception
// (kx_ai_controller_perception.cpp), the frame and the state actions
// (kx_ai_controller_states.cpp), movement, turning, attacks and animator writes
// (kx_ai_controller_actions.cpp). The state machine itself is shared with the older enemy
// (kx_ai_brain.h).
//
// The controller sits on the actor object and drives the model (`controlledCharacter`). Set-up
// adds a navigation agent and a capsule mover to the model. The agent owns the model's
// position: the model's rigid body is kept kinematic while the agent drives it (it follows the
// node instead of falling under gravity), and root motion becomes the agent's velocity through
// a KxAIControllerRootMotion beside the animator. Nothing runs before InitializeController.

#include "engine/anim/animator.h"
#include "engine/nav/nav_agent.h"
#include "engine/physics/character_mover.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene/component.h"
#include "engine/ui/world_text.h"
#include "gameplay/ai/kx_ai_brain.h"

#include <string>
#include <string_view>
#include <vector>

namespace kx {

class KxActorHUD;
class KxActorUtils;
class KxCharacter;
class KxCharacterIK;
class KxCharacterInventory;
class KxWaypointsRoute;
class KxWeapon;

class KxAIController : public engine::Reflect<KxAIController, engine::Component>, public KxAIBrain {
public:
    // Aim point of a target node: its position raised by 1.6 m (turrets aim the same way).
    static engine::Vec3 aimPoint(const engine::SceneObject& target);

    static constexpr const char* kTypeName = "KxAIController";
    static void describe(engine::TypeBuilder<KxAIController>& t);

    enum class enemyType { Humanoid = 0, Bot = 1 };
    using AIState = KxAIBrain::AIState;

    // Distances the perception reports when it holds no target or friend, metres.
    static constexpr float kNoCandidatesDistance = 9999.0f;
    static constexpr float kNoFriendDistance = 99999.0f;

    // ---- companions (describe() lists every field in declaration order) --------------------
    engine::ObjectRef controlledCharacter; // the model, set by the character
    engine::Ref<KxCharacter> character;    // set by the character, re-read at set-up
    engine::Ref<KxCharacterInventory> characterInventory;
    engine::Ref<KxActorHUD> characterHUD; // read at set-up only
    engine::Ref<KxActorUtils> characterUtils;
    engine::Ref<engine::Animator> charAnimator; // absent: every animator write is skipped

    // ---- basic settings ------------------------------------------------------------------
    enemyType type = enemyType::Humanoid;
    AIState actualState = AIState::Patrol;
    bool stopPlaying = false;               // the per-frame step does nothing once set
    float chasingSpeed = 1.0f;              // m/s; also the speed that maps to animation speed 1
    float normalSpeed = 0.75f;              // m/s: patrol, noise, friend, tower-defence path
    float aimingSpeed = 0.3f;               // m/s: aiming, and the last 2 m to a waypoint
    bool stopIfGetHit = true;               // a hit zeroes the agent's velocity
    float rotationSpeed = 0.15f;            // fraction of the remaining turn closed per frame
    float randomWaypointAccuracy = 1.0f;    // metres: half-width of the random offset on x and z
    bool useRootmotion = true;              // the animation's root motion carries the character
    bool standInPlace = false;              // never walk; also set while a melee blow plays
    bool lockRotation = false;              // force lockedRotDir after every frame
    engine::Vec3 lockedRotDir{0.0f};        // Euler angles, degrees
    bool canAttack = true;                  // cleared by a hit on a melee fighter
    int team = 10;                          // forced to 0 for a friendly AI
    bool friendlyAI = false;                // fights on the players' side
    std::vector<engine::ObjectRef> friends; // friendly AI: the "Player" objects
    engine::ObjectRef closestFriend;
    float closestFriendDistance = kNoFriendDistance; // metres from the sensor point

    // ---- sensor settings -------------------------------------------------------------------
    float awarnessDistance = 20.0f; // metres; targets beyond are ignored; the sight ray's length
    float aimingDistance = 15.0f;   // metres; a visible target within is aimed at
    float attackDistance = 8.0f;    // metres; a visible target within is attacked standing
    float playerActualDistance = kNoFriendDistance; // metres to the target's aim point
    float lookAngle = 90.0f;                        // degrees between forward and target that still see
    float hearingDistance = 20.0f;                  // metres; a guide only (the noise triggers decide)
    engine::ObjectRef eyesAndEarTransform;          // sensor node when the relay names none
    engine::ObjectRef actualSensorTrans;
    engine::Vec3 actualSensorPos{0.0f};
    bool Aiming = false; // kept as content data
    bool playerIsVisible = false;
    float playerLastTimeSeen = 0.0f; // game time before which no new sight ray is cast
    bool attackingVehicle = false;
    float forgetPlayerTimer = 5.0f; // seconds
    float actualforgetPlayerTimer = 0.0f;
    engine::Vec3 lastNoisePos{0.0f};
    float alarmedTimer = 10.0f; // seconds an accepted noise keeps the AI alarmed
    float actualAlarmedTimer = 0.0f;
    float newtAlarm = 0.0f; // game time of the last accepted noise; 0: none
    bool lookForPlayer = false;

    // ---- waypoints -------------------------------------------------------------------------
    engine::Ref<KxWaypointsRoute> waypointRoute;
    int actualWaypoint = 0;
    std::vector<engine::ObjectRef> waypoints;
    bool waypointPingPong = false;
    bool inverseDirection = false;
    bool waiting = false;
    float timeToWait = 3.0f; // mean wait at a waypoint, seconds
    float actualTimeToWait = 0.0f;
    float waitTimer = 0.0f;
    engine::Vec3 finalGoal{0.0f}; // the current randomised destination

    // ---- tower defence -----------------------------------------------------------------
    bool towerDefenseAI = false;
    engine::ObjectRef towerDefenseTarget;
    int towerDefenseStage = 0; // 0 walking the path, 1 approaching the target, 2 attacking it
    bool pathEnded = false;
    engine::Vec3 attackPos{0.0f}; // (0, 0, 0): not chosen yet

    // ---- weapon ----------------------------------------------------------------------------
    float attackAngle = 5.0f; // degrees; attacks start only when the target lies within
    int meleeAttacksOptions = 1;
    int actualMeleeAttack = 0;
    bool chooseRandomMeleeAttack = true;
    std::vector<engine::ObjectRef> existingPossibleTargets;
    engine::ObjectRef charTargetTransform;
    engine::Ref<KxActorUtils> charTargetUtils;
    engine::Ref<KxAIController> charTargetConstroller;
    engine::ObjectRef currentTarget; // what the last sight ray hit; melee blows strike it

    // ---- hit reactions and body ------------------------------------------------------------
    int hitAnimsMaxTypes = 1;
    int randomHitAnim = -1;
    engine::Ref<engine::NavAgent> agent;
    engine::Ref<engine::RigidBody> AIRigidBody;
    engine::Ref<engine::CharacterMover> AIController;
    float characterHeight = 2.0f; // metres; the model's capsule height replaces it
    float characterRadius = 0.5f; // metres; likewise

    // ---- debug -----------------------------------------------------------------------------
    bool doNotAttackPlayer = false; // passive: never targets, sees, hears or attacks
    bool DebugOn = false;
    engine::Ref<engine::WorldText> DebugText;
    engine::Ref<KxCharacterIK> CharacterIKController;
    engine::ObjectRef ArmIKTarget;

    // ---- set-up and perception (kx_ai_controller.cpp, kx_ai_controller_perception.cpp) -----
    void InitializeController();
    void SetupAIWeapon();
    void SetWaypoints();
    // Gathers the targets and friends the brain can pick from (players call it when they start).
    void FindPlayers();
    void GetClosestTarget();
    void GetClosestFriends() override;
    void CheckPlayerVisibility(float actualLookAngle) override;
    void PlayerVisibilityRay(engine::Vec3 targetDir);
    void CheckPlayerNoise(engine::Vec3 noisePos);
    void SetWaypoint(engine::Vec3 Pos) override;
    void SetRandomPosVar(engine::Vec3 goal);
    void ChangeWaytpoint() override;
    void SetTimeToWait();
    void SwitchDebug();

    // ---- the frame (kx_ai_controller_states.cpp) ------------------------------------------
    virtual void UpdateInput();
    virtual void SetState();
    virtual void ApplyState();
    virtual void ApplyRotation();
    virtual void SetDebug();
    // The match is over: the brain stops sensing, moving, turning and attacking for good.
    void StopAllActivities();

    // ---- actions (kx_ai_controller_actions.cpp) -------------------------------------------
    void StopMovement() override;
    void MoveForward(float speed, engine::Vec3 goal) override;
    void LookToTarget(engine::Vec3 target) override;
    void AttackTarget();
    void AttackTower();
    void ShootWeapon();
    void UseMeleeWeapon();
    void MeleeEvent(); // the blow animation's hit frame
    void EndMelee();   // the blow animation's end: back to the designer's standInPlace
    void CanAttack();
    void SetCanAttack(bool set) { canAttack = set; }
    void RandomHitAnim();
    void SetFloatToAnimator(std::string_view parameter, float value);
    // A damped write: `time` the damping time, `speed` this frame's time (skipped when 0).
    void SetFloatToAnimator(std::string_view parameter, float value, float time, float speed);
    void SetBoolToAnimator(std::string_view parameter, bool value);
    void SetIntegerToAnimator(std::string_view parameter, int value);
    void SetTriggerToAnimator(std::string_view parameter);
    void ResetTriggerToAnimator(std::string_view parameter);

    engine::SceneObject* model() const { return controlledCharacter.get(); }
    bool initialized() const { return initialized_; }
    // The layers a sight ray can hit: characters, vehicles and the level geometry.
    engine::LayerMask sightLayers() const { return sightLayers_; }

    void update() override;
    void lateUpdate() override; // lockRotation
    void onTriggerEnter(engine::Collider& other) override;
    // The root-motion step: this frame's root motion becomes the agent's velocity. Reached
    // through KxAIControllerRootMotion on the model, or directly with an animator on this object.
    bool receivesRootMotion() const override { return true; }
    void onAnimatorMove() override;

private:
    // ---- set-up steps ----------------------------------------------------------------------
    void takeCompanions();
    void applyActorType();
    void addAgentAndMover();
    void prepareDebugLabel();
    void chooseSensor();
    void shareTeam();
    void seedFinalGoal();
    void notifyAllies();
    void buildSightLayers();
    void setupArmIK(KxWeapon& weapon);

    // ---- perception helpers ----------------------------------------------------------------
    // A target that was destroyed or died since it was chosen is let go: none, distance 9999,
    // not visible. Likewise the friend.
    void dropLostTarget();
    void dropLostFriend();
    void dropTarget(float distance) override;
    void chooseTarget(engine::SceneObject& candidate, float distance);
    bool targetLost() const;
    bool targetAlive() const;
    void applySightResult();
    void enemyRayHit(engine::SceneObject& hit);
    void friendlyRayHit(engine::SceneObject& hit);
    void clearAlarm();
    int nextWaypointIndex();
    float randomisedWait();
    float distanceToAimPoint(const engine::SceneObject& target) const override;

    // ---- state helpers and the shared state machine's hooks ---------------------------------
    void refreshSensorPoint();
    bool deathStep();
    Fields brainFields() override;
    void attackTarget() override { AttackTarget(); }
    void closestTarget() override { GetClosestTarget(); }
    void towerDefenseWalk() override;
    engine::Vec3 measureOrigin() const override { return actualSensorPos; }
    void lowerAim() override;
    void alertTrigger() override { SetTriggerToAnimator("Alert"); }

    // ---- action helpers --------------------------------------------------------------------
    // The target's aim point lies within attackAngle of the model's forward direction.
    bool isFacing(const engine::SceneObject& target) const;
    // The weapon, fire-rate and blow-or-shot steps that attacks on targets and towers share.
    void attackWithWeapon();
    // What the weapon is pointed at: a tower-defence AI's tower, else the target held.
    engine::ObjectRef weaponTarget() const;
    KxWeapon* weapon() const;
    bool usesTemperature() const;
    float temperature() const;

    bool initialized_ = false;
    bool designerStandInPlace_ = false; // standInPlace as set up; a blow's end returns to it
    engine::LayerMask sightLayers_;
    std::string debugLabel_; // rebuilt each frame only while the label is shown
};

} // namespace kx
