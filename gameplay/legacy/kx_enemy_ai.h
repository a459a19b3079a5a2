#pragma once

// The older, self-contained enemy: one component that is at once the brain and the body. It sits
// on the enemy's own object together with the animator, navigation agent, rigid body, capsule
// mover, audio source and colliders, and keeps its own health, temperature, damage flash, death
// effects and footsteps. It takes part in the game only through the named messages, the
// engine's callbacks and animation events. Two body kinds: a Soldier (dies as a ragdoll or in an
// explosion) and a Pod (a robot that breaks apart).
//
// Sensing, the state machine, moving and attacks follow the current AI controller's design step
// for step: it runs the same state machine (kx_ai_brain.h) and shares its route order, waits,
// sight layers and root-motion step (kx_ai_shared.h).
// Its parts: fields and set-up (this header's .cpp), perception (kx_enemy_ai_perception.cpp),
// the frame, states and actions (kx_enemy_ai_states.cpp), damage, death, temperature, the
// damage flash and footsteps (kx_enemy_ai_body.cpp).
//
// Targets: a hostile enemy takes every "Player" object and the players' allies ("AIPlayer");
// a friendly one (tagged "AIPlayer", team 0) takes the "Enemy" objects and follows the players.
// A target counts as alive while its relay's character lives, or while a relay-less actor
// (the older player or another legacy enemy, see KxMessageTarget) lives.

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/nav/nav_agent.h"
#include "engine/physics/character_mover.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/renderer.h"
#include "engine/scene/component.h"
#include "engine/ui/world_text.h"
#include "gameplay/ai/kx_ai_controller.h"
#include "gameplay/weapons/kx_message_target.h"

#include <string>
#include <string_view>
#include <vector>

namespace kx {

class KxBloodSplatter;
class KxCharacterIK;
class KxWaypointsRoute;
class KxWeapon;

class KxEnemyAI : public engine::Reflect<KxEnemyAI, engine::Component>,
                  public KxAIBrain,
                  public KxMessageTarget {
public:
    static constexpr const char* kTypeName = "KxEnemyAI";
    static void describe(engine::TypeBuilder<KxEnemyAI>& t);

    enum class enemyType { Soldier = 0, Pod = 1 };
    // The same nine states as the current brain's.
    using AIState = KxAIController::AIState;

    static constexpr float kNoCandidatesDistance = KxAIController::kNoCandidatesDistance;
    static constexpr float kNoFriendDistance = KxAIController::kNoFriendDistance;

    // ---- brain settings and state (as the current AI controller's) ------------------------------
    AIState actualState = AIState::Patrol;
    bool stopPlaying = false;
    float chasingSpeed = 1.0f;
    float normalSpeed = 0.75f;
    float aimingSpeed = 0.3f;
    bool stopIfGetHit = true;
    float rotationSpeed = 0.15f; // fraction of the remaining turn closed per frame
    float randomWaypointAccuracy = 1.0f;
    bool useRootmotion = true;
    bool standInPlace = false;
    bool lockRotation = false;
    engine::Vec3 lockedRotDir{0.0f};
    bool canAttack = true;
    bool friendlyAI = false;
    std::vector<engine::ObjectRef> friends;
    engine::ObjectRef closestFriend;
    float closestFriendDistance = kNoFriendDistance;
    float awarnessDistance = 20.0f;
    float aimingDistance = 15.0f;
    float attackDistance = 8.0f;
    float playerActualDistance = kNoFriendDistance;
    float lookAngle = 90.0f;
    float hearingDistance = 20.0f;
    engine::ObjectRef eyesAndEarTransform;
    engine::ObjectRef actualSensorTrans;
    engine::Vec3 actualSensorPos{0.0f};
    bool playerIsVisible = false;
    float playerLastTimeSeen = 0.0f;
    float forgetPlayerTimer = 5.0f;
    float actualforgetPlayerTimer = 0.0f;
    engine::Vec3 lastNoisePos{0.0f};
    float alarmedTimer = 10.0f;
    float actualAlarmedTimer = 0.0f;
    float newtAlarm = 0.0f;
    bool lookForPlayer = false;
    engine::Ref<KxWaypointsRoute> waypointRoute;
    int actualWaypoint = 0;
    std::vector<engine::ObjectRef> waypoints;
    bool waypointPingPong = false;
    bool inverseDirection = false;
    bool waiting = false;
    float timeToWait = 3.0f;
    float actualTimeToWait = 0.0f;
    float waitTimer = 0.0f;
    engine::Vec3 finalGoal{0.0f};
    float attackAngle = 5.0f;
    int meleeAttacksOptions = 1;
    int actualMeleeAttack = 0;
    bool chooseRandomMeleeAttack = true;
    int hitAnimsMaxTypes = 1; // hit animations 0..n-1 [Limit: >= 1]
    int randomHitAnim = -1;
    engine::Ref<engine::NavAgent> agent;
    bool doNotAttackPlayer = false;
    bool DebugOn = false;
    engine::Ref<engine::WorldText> DebugText;

    // ---- its own fields ---------------------------------------------------------------------------
    enemyType type = enemyType::Soldier;
    int Health = 100;
    bool dead = false;
    bool useTemperature = true;
    float temperature = 1.0f;
    float temperatureThreshold = 2.0f;
    int temperatureDamage = 5;
    float onFireSpeedFactor = 0.5f;
    int team = 1; // friendly: 0
    bool useArmIK = true;
    engine::ObjectRef WeaponGrip;
    engine::TemplateRef AssignedWeapon;
    engine::Ref<KxWeapon> weapon;
    float LastFireTimer = 0.0f;
    float FireRate = 1.0f;               // replaced by the weapon's at set-up
    std::vector<engine::ObjectRef> play; // candidate targets
    engine::ObjectRef playerTransform;   // the chosen target
    engine::TemplateRef spawnFX;
    engine::TemplateRef explosionFX; // created on the "Root" child at death
    bool destroyOnDead = false;      // a dead pod switches on its KxDestroyTimer
    std::vector<engine::Ref<engine::Renderer>> MeshRenderers;
    bool destroyDeadBody = false;
    float destroyDeadBodyTimer = 5.0f;
    engine::ObjectRef BurnAndFrozenVFXParent;
    engine::TemplateRef frozenVFX;
    engine::TemplateRef burningVFX;
    engine::TemplateRef damageSplatVFX;
    engine::TemplateRef deathVFX;
    float deathVFXHeightOffset = -0.1f;
    bool useExplosiveDeath = true;
    bool explosiveDeath = false;
    int damageThreshold = 50;
    engine::TemplateRef explosiveDeathVFX;
    bool useRagdollDeath = false;
    float ragdollForceFactor = 1.0f;
    float FootStepsRate = 0.4f;
    float generalFootStepsVolume = 1.0f;
    std::vector<std::string> Footsteps;

    // ---- perception (kx_enemy_ai_perception.cpp) ---------------------------------------------------
    void SetWaypoints();
    void FindPlayers();
    void GetClosestPlayer();
    void GetClosestFriends() override;
    void CheckPlayerVisibility(float actualLookAngle) override;
    void PlayerVisibilityRay(engine::Vec3 targetDir);
    void CheckPlayerNoise(engine::Vec3 noisePos);
    void SetWaypoint(engine::Vec3 Pos) override;
    void SetRandomPosVar(engine::Vec3 goal);
    void ChangeWaytpoint() override;
    void SetTimeToWait();

    // ---- the frame and actions (kx_enemy_ai_states.cpp) --------------------------------------------
    virtual void UpdateInput(); // F1 shows or hides the debug label
    virtual void SetState();
    virtual void ApplyState();
    virtual void ApplyRotation();
    virtual void SetDebug();
    void SwitchDebug();
    void StopAllActivities();
    void StopMovement() override;
    void MoveForward(float speed, engine::Vec3 goal) override;
    void LookToTarget(engine::Vec3 target) override;
    void AttackPlayer();
    void ShootWeapon();
    void UseMeleeWeapon();
    void MeleeEvent();
    void EndMelee() {} // the blow's end needs nothing here
    void CanAttack();
    void RandomHitAnim();

    // ---- body (kx_enemy_ai_body.cpp) -------------------------------------------------------------
    void InstantiateWeapon();
    void EnableArmIK(bool active);
    void BulletPos(engine::Vec3 position);
    void ApplyTempMod(float change);
    void ApplyDamage(int damage);
    void ApplyDamageNoVFX(int damage);
    void ApplyDamagePassive(int damage);
    void Die(bool temperatureDeath);
    void SoldierDestruction(bool temperatureDeath);
    void PodDestruction(engine::Vec3 hitDir);
    virtual void ApplyTemperature();
    virtual void applyTemperatureDamage();
    virtual void UpdateRenderers();
    void FootStep();

    int messageTeam() const override { return team; }
    bool messageAlive() const override { return !dead && actualState != AIState::Dead; }

    // ---- state for tests ------------------------------------------------------------------------
    bool damaged() const { return Damaged; }
    float damagedTimer() const { return DamagedTimer; }
    engine::Vec3 lastHitPos() const { return LastHitPos; }
    engine::Animator* animator() const { return enemyAnimator.get(); }
    engine::SceneObject* explosiveDeathEffect() const { return actualExplosiveDeathVFX.get(); }
    engine::SceneObject* deathEffect() const { return actualDeathVFX.get(); }
    engine::SceneObject* frozenEffect() const { return actualFrozenVFX.get(); }
    bool started() const { return started_; }

    void onStart() override;
    void update() override;
    void lateUpdate() override; // lockRotation
    void onTriggerEnter(engine::Collider& other) override;
    bool receivesRootMotion() const override { return true; }
    void onAnimatorMove() override;

private:
    // ---- set-up -----------------------------------------------------------------------------------
    void chooseSensor();
    void createEffects();
    void notifyAllies();

    // ---- perception helpers -----------------------------------------------------------------------
    bool targetAlive() const;
    bool targetHasLife() const; // a relay or a relay-less actor, alive or not
    void applySightResult();
    void dropTarget(float distance) override;
    void clearAlarm();
    float distanceToAimPoint(const engine::SceneObject& target) const override;

    // ---- frame helpers and the shared state machine's hooks ----------------------------------------
    bool deathStep();
    void refreshSensorPoint();
    Fields brainFields() override;
    void attackTarget() override { AttackPlayer(); }
    void closestTarget() override { GetClosestPlayer(); }
    void towerDefenseWalk() override { StopMovement(); } // no tower-defence walk: it stands
    engine::Vec3 measureOrigin() const override { return node().position(); }
    void lowerAim() override { setBool("Aiming", false); }
    void alertTrigger() override { setTrigger("Alert"); }
    bool isFacing(const engine::SceneObject& target) const;
    void setFloat(std::string_view parameter, float value);
    void setFloat(std::string_view parameter, float value, float dampTime);
    void setBool(std::string_view parameter, bool value);
    void setTrigger(std::string_view parameter);

    // ---- body helpers -----------------------------------------------------------------------------
    void startDamageFlash();
    void killingBlow(int damage, bool temperatureDeath);
    void setRendererFloat(const char* property, float value);

    float tempTimer = 0.0f;
    engine::Ref<engine::Animator> enemyAnimator;
    engine::Ref<engine::AudioSource> Audio;
    engine::ObjectRef actualFrozenVFX;
    engine::ObjectRef actualBurningVFX;
    engine::Ref<KxBloodSplatter> actualSplatVFX;
    engine::ObjectRef actualDeathVFX;
    engine::ObjectRef actualExplosiveDeathVFX;
    engine::Vec3 LastHitPos{0.0f};
    bool Damaged = false;
    float DamagedTimer = 0.0f;
    float LastFootStepTime = 0.0f;
    engine::Ref<KxCharacterIK> CharacterIKController;
    engine::ObjectRef ArmIKTarget;
    engine::LayerMask sightLayers_;
    bool started_ = false;
    std::string debugLabel_; // rebuilt each frame only while the label is shown
};

} // namespace kx
