#pragma once

// A weapon held by a character, a turret or a vehicle: the guns that fire projectiles, the
// laser that fires instant beams and the melee weapons. It keeps the ammunition (clip and
// spare clips, -1 clips meaning unlimited), runs reloads with the quick-reload window, aims
// each shot (auto-aim, spread, a fan of several projectiles), launches pooled projectiles or
// beams, strikes melee blows, and plays the shot's side effects: muzzle flash, light, sound
// and noise, camera shake. It also writes its part of the owner's HUD.
//
// A weapon never decides when to fire: its holder calls Shoot, Reload, AttackMelee and the
// rest, and keeps the rate of fire. Holder fields are written before the weapon's first frame.

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/math.h"
#include "engine/physics/ray_hit.h"
#include "engine/render/light.h"
#include "engine/render/renderer.h"
#include "engine/scene/component.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

#include <string>
#include <vector>

namespace kx {

class KxBullet;

class KxWeapon : public engine::Reflect<KxWeapon, engine::Component> {
public:
    static constexpr const char* kTypeName = "KxWeapon";
    static void describe(engine::TypeBuilder<KxWeapon>& t);

    // Types 0 to 3 fire projectiles; Melee strikes; Laser fires instant beams.
    enum class WT { Pistol = 0, Rifle = 1, Minigun = 2, RocketLauncher = 3, Melee = 4, Laser = 5 };

    // Local length of the HUD's reload bar, along which the quick-reload marker moves.
    static constexpr float kReloadBarLength = 46.0f;
    // Bounds on the work the counts below may ask for, whatever the content says: projectiles or
    // beams launched by one shot (BulletsPerShoot past this fires this many), and projectiles
    // pooled for a clip of Bullets shots (a larger clip shares a ring of this many, the oldest in
    // flight taken back first).
    static constexpr int kMaxProjectilesPerShot = 64;
    static constexpr int kMaxPooledProjectiles = 1024;

    // ---- fields, in declaration order (designer, holder and own state) -----------------
    std::string WeaponName = "Rifle";
    WT Type = WT::Rifle;
    bool useIK = true;
    float MeleeRadius = 1.0f; // metres
    int meleeDamage = 1;
    std::vector<engine::ObjectRef> meleeFinalTarget;
    int BulletsPerShoot = 1; // projectiles or beams per shot, one unit of ammunition each
    int BulletDamage = 20;
    int originalBulletDamage = 20; // damage at level factor 1
    float tempModFactor = 0.0f;
    float BulletSize = 1.0f;
    float BulletSpeed = 1.0f; // metres per frame
    float BulletAccel = 0.0f;
    float bulletHitForce = 1.0f;
    int Bullets = 10;       // clip size
    int ActualBullets = 10; // units left in the clip
    int Clips = 3;          // spare clips at creation; -1: unlimited
    int ActualClips = 3;
    float ReloadTime = 1.0f; // seconds
    bool playReloadAnim = true;
    float ActualReloadTime = 0.0f;
    float bulletTimeToLive = 3.0f;
    bool Reloading = false;
    float FireRate = 0.1f;             // least seconds between shots, kept by the holder
    float AccDiv = 0.0f;               // spread: metres of offset per 100 m to the target
    float radialAngleDirection = 0.0f; // fan width, degrees
    float shootingNoise = 25.0f;
    float kickBack = 0.5f;
    bool useQuickReload = true;
    engine::Vec2 HUDQuickReloadTimes{0.5f, 0.7f}; // window as fractions of ReloadTime
    bool quickReloadActive = false;
    float shootShakeFactor = 2.0f;
    engine::ObjectRef ShootFXPos; // the muzzle point
    engine::TemplateRef BulletPrefab;
    engine::TemplateRef ShootFXFLash;
    engine::Ref<engine::Light> ShootFXLight; // flashed through the KxLightAnimator on its object
    engine::Ref<engine::Renderer> LaserSight;
    engine::ObjectRef playerCamera; // the owner's follow camera (a KxCameraShaker on it shakes)
    engine::TemplateRef laserBeamPrefab;
    std::vector<engine::ObjectRef> actualBeams;
    float laserWidthFactor = 1.0f;
    float laserLiveTime = 1.0f;
    float warmingTime = 0.2f; // carried, not read
    bool generatesBloodDamage = true;
    engine::TemplateRef warmingVFX;     // carried, not read
    engine::ObjectRef actualWarmingVFX; // carried, not read
    engine::TemplateRef laserHitVFX;
    std::vector<engine::ObjectRef> actualLaserHits;
    engine::ObjectRef ShootTarget;      // where a player aims
    engine::ObjectRef Player;           // the owner's model (with KxActorUtils), or the turret
    engine::ObjectRef playerController; // the object with the owner's KxCharacterController
    engine::Ref<engine::Animator> playerAnimator;
    std::vector<std::string> ShootSFX; // clip names, one picked per shot
    std::string ReloadSFX;
    std::string ShootEmptySFX; // carried, not read
    engine::Ref<engine::AudioSource> Audio;
    float AutoAimAngle = 7.5f;          // degrees
    float AutoAimDistance = 10.0f;      // metres
    engine::Vec3 EnemyTargetAuto{0.0f}; // zero: none
    engine::Vec3 FinalTarget{0.0f};
    bool updateHUD = true;
    std::string WeaponPicture; // sprite name of the weapon's icon
    engine::ObjectRef HUDWeaponPicture;
    engine::Ref<engine::Text> HUDWeaponBullets;
    engine::Ref<engine::Image> HUDWeaponBulletsBar;
    engine::Ref<engine::Text> HUDWeaponClips;
    engine::Ref<engine::RectTransform> HUDQuickReloadMarker;
    engine::Ref<engine::RectTransform> HUDQuickReloadZone;
    bool usePooling = true;
    std::vector<engine::ObjectRef> GameBullets;
    std::vector<engine::Ref<KxBullet>> gameBulletsComp;
    engine::ObjectRef BulletsParent;
    int ActualGameBullet = 0; // next pool slot or beam slot
    engine::ObjectRef Muzzle;
    bool AIWeapon = false;
    bool AIFriendlyWeapon = false;
    bool hiddenWeapon = false;
    engine::ObjectRef AIEnemyTarget;
    bool turretWeapon = false;
    int team = 0;
    int plyrController = 99; // owner's player number; 99: no player

    // ---- operations for holders ---------------------------------------------------------
    void Shoot();
    void Reload();
    void AIReload();
    void CancelReload();
    void TryQuickReload();
    void PositiveReload();
    void WeaponEndReload();
    void LoadAmmo(int LoadType);
    void AttackMelee(bool useVFX);
    void AIAttackMelee(engine::Vec3 playerPos, engine::SceneObject* targetGO, bool attackVehicle);
    // Both set FinalTarget; false when there is nothing to aim at.
    bool AutoAim();
    bool AIAutoAim();
    void PlayShootAudio();
    void ApplyForceToOwner();
    void EmitParticles(engine::SceneObject* VFXEmiiter);
    void UpdateWeaponGUI();
    void UpdateWeaponGUI(engine::SceneObject* weapPic);
    void SetupQuickReload();
    void UpdateWeaponLevel(float factor);
    void SetLayer();
    void TurnOffLaser();

    // The beams' parent object ("<WeaponName>_Beams"), for inspection.
    engine::SceneObject* beamsParent() const { return beamsParent_.get(); }
    // Projectiles the pool may hold, fixed at set-up; GameBullets grows to it shot by shot.
    int poolLimit() const { return poolLimit_; }

    void onCreate() override;   // ammunition and base damage
    void onStart() override;    // set-up: audio, HUD, team, beams, pool size, muzzle flash
    void update() override;     // the reload clock
    void lateUpdate() override; // the laser sight follows the aim
    void onDestroy() override;  // the pool and the beams go with the weapon

private:
    bool firesProjectiles() const { return Type != WT::Melee && Type != WT::Laser; }
    bool isPlayerWeapon() const { return !AIWeapon && !turretWeapon; }
    // BulletsPerShoot within 0..kMaxProjectilesPerShot.
    int projectilesPerShot() const;
    // Clears the quick-reload window to 0..1.
    void clampQuickReloadWindow();
    void createBeams();
    void sizePool();
    // Makes the projectile of the next new slot, inactive under the pool's root; null when the
    // template makes no projectile.
    KxBullet* growPool(const engine::Node& muzzle);
    void aimShot(engine::Node& muzzle, float fanAngle);
    bool fireProjectile();
    bool fireBeam();
    KxBullet* launchProjectile(const engine::Node& muzzle);
    void hitWithBeam(const engine::RayHit& found);
    void showBeamHit(const engine::Vec3& position, const engine::Vec3& normal);
    void afterShot();
    void flashMuzzle();
    void flashLight();
    void setReloadAnimation(bool reloading);
    void writeAmmunition(bool asMelee);
    // The owner's animation node, or null: the point and facing of auto-aim and melee.
    const engine::Node* ownerNode() const;
    void takeHolderTeam(); // the holding character's team, when a character holds it

    engine::ObjectRef beamsParent_;
    int poolLimit_ = 0;
};

} // namespace kx
