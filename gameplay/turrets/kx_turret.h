#pragma once

// A stationary gun emplacement. It lists the players and/or enemies that come inside its
// awareness sphere (its trigger, radius awarnessDistance), picks each frame the nearest one that
// lies inside its firing cone and in its line of sight, turns its weapon slot toward it and
// fires its KxWeapon at the weapon's rate, with a recoil of the gun model after each shot.
// Without a target it turns back to rest. A usable device hacks it: it then attacks enemies
// only, while its weapon keeps the team number it was given at set-up, and its ground marker
// takes the colour of its new side. When its destroyable body (on the turret or below it, e.g.
// its armoured weapon slot) is destroyed, the turret is Dead: it forgets its candidates, stops
// scanning, turning and firing, and hides its marker; what is left of it stays as a wreck.
//
// The turret is content: a root with this component and a trigger sphere, a weapon slot node
// (the part that turns), a Target node that the turret moves onto its target (the weapon aims
// 1 m above it), and optionally a ground marker of its area and a KxDestroyableActor with a
// solid collider so that it can be shot to pieces.

#include "engine/core/curve_field.h"
#include "engine/core/math.h"
#include "engine/render/renderer.h"
#include "engine/scene/component.h"

#include <vector>

namespace kx {

class KxDestroyableActor;
class KxWeapon;

class KxTurret : public engine::Reflect<KxTurret, engine::Component> {
public:
    static constexpr const char* kTypeName = "KxTurret";
    static void describe(engine::TypeBuilder<KxTurret>& t);

    // Idle and ChasingTarget are decided each frame; Dead is final. Nothing enters Shooting.
    enum class turretState { Idle = 0, ChasingTarget = 1, Shooting = 2, Dead = 3 };

    // ---- fields, in declaration order ---------------------------------------------------
    bool isActive = true; // false after the time limit: the gun stays where it is
    turretState actualState = turretState::Idle;
    float awarnessDistance = 10.0f; // metres: the trigger's radius and the longest engagement
    float rotationSpeed = 1.0f;     // turning speed factor
    float rotationLimit = 60.0f;    // firing cone width, degrees
    float timeLimit = 0.0f;         // seconds of work; 0 or less: unlimited
    float actualTimeLimit = 0.0f;
    engine::Quat initialRot = engine::kIdentity; // the slot's rest rotation, taken at set-up
    bool attackPlayers = false;
    bool attackEnemies = true;
    engine::ObjectRef weaponSlot; // the turning mount; the weapon is created on it
    engine::TemplateRef weapon;   // carries a KxWeapon
    engine::ObjectRef Target;     // moved onto the target; the weapon aims at it
    engine::Ref<KxWeapon> weaponComp;
    engine::ObjectRef weaponGO;
    bool overrideWeaponStats = true; // the values below replace the weapon's
    int bulletDamage = 1;
    float bulletSpeed = 1.0f; // metres per frame
    float bulletAccel = 0.0f;
    float fireRate = 0.5f; // seconds between shots
    int clipSize = 10;
    float reloadTime = 1.0f;
    bool useAnimation = true;       // recoil
    bool animate = false;           // a recoil is running
    engine::Curve shootingMovement; // the gun's local z over recoil time
    float movementFactor = 1.0f;
    float animationSpeed = 1.0f;
    float animationTimer = 0.0f;
    float shootTimer = 1.0f;  // seconds between shots; the weapon's FireRate at set-up
    float actualTimer = 0.0f; // seconds to the next shot
    bool showArea = true;
    engine::Ref<engine::Renderer> areaMesh; // the area marker on the ground
    bool applyColors = true;
    engine::Color attackEverythingColor = engine::Color::white;
    engine::Color attackEnemiesColor = engine::Color::white;
    engine::Color attackPlayerColor = engine::Color::white;
    std::vector<engine::ObjectRef> playerGO; // candidates inside the awareness sphere
    bool targetsInRange = false;
    engine::Vec3 actualTargetPos{0.0f};
    bool enemyDead = false; // the last examined candidate with a relay was dead
    bool DebugOn = false;   // content data; nothing reads it

    // ---- operations ---------------------------------------------------------------------
    void OverrideWeaponParameters();
    void SetAreaVisuals(bool active);
    void ChangeState(); // a chasing turret returns to Idle

    void onStart() override;
    void update() override;
    void lateUpdate() override; // recoil
    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerStay(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;

private:
    // The turret and its marker ignore everything once dead or out of time.
    bool listening() const { return isActive && actualState != turretState::Dead; }
    bool bodyDestroyed() const;
    void die();
    void createWeapon();
    int weaponTeam() const;
    bool attacks(const engine::SceneObject& candidate) const;
    void noteCandidate(engine::Collider& other);
    void chooseTarget();
    // Whether the candidate may be chosen at `bestDistance`; on success `distanceOut` is its
    // distance from the slot.
    bool qualifies(const engine::SceneObject& candidate, float bestDistance, float& distanceOut);
    void chaseTarget();
    void fireControl();
    void returnToRest();

    engine::Ref<KxDestroyableActor> body_; // found at set-up; its destruction kills the turret
    bool hasBody_ = false;
    // The sides the marker's colour shows, so that a change of side (a hack) recolours it.
    bool markerAttacksPlayers_ = false;
    bool markerAttacksEnemies_ = false;
};

} // namespace kx
