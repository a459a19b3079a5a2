/*
 * Runs a weapon: it aims, fires projectiles or beams, counts ammunition, times reloads and shows
 * them on the HUD. Shoot() fixes FinalTarget through AutoAim() or AIAutoAim(), then for each
 * projectile turns the muzzle and fires, and afterShot() spends one round. The last round starts
 * Reload(), which update() times and PositiveReload() completes. Both firing paths check Reloading
 * and ActualBullets. onStart() has to run before the first shot, since it sizes the pool and
 * builds the beams and the muzzle flash. Melee attacks take their own path and spend no
 * ammunition.
 */
#include "gameplay/weapons/kx_weapon.h"

#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/world.h"
#include "gameplay/actors/kx_actor_utils.h"
#include "gameplay/actors/kx_constants.h"
#include "gameplay/ai/kx_ai_controller.h"
#include "gameplay/characters/kx_character.h"
#include "gameplay/characters/kx_character_controller.h"
#include "gameplay/weapons/hit_targets.h"
#include "gameplay/weapons/kx_bullet.h"
#include "gameplay/weapons/kx_camera_shaker.h"
#include "gameplay/weapons/kx_weapon_laser_beam.h"
#include "gameplay/world/kx_destroyable_actor.h"
#include "gameplay/world/kx_light_animator.h"

#include <algorithm>
#include <cstdint>

namespace kx {

using namespace engine;

void KxWeapon::describe(TypeBuilder<KxWeapon>& t) {
    t.field("WeaponName", &KxWeapon::WeaponName);
    t.enumField("Type", &KxWeapon::Type, {"Pistol", "Rifle", "Minigun", "RocketLauncher", "Melee", "Laser"});
    t.field("useIK", &KxWeapon::useIK);
    t.field("MeleeRadius", &KxWeapon::MeleeRadius, engine::atLeast(0));
    t.field("meleeDamage", &KxWeapon::meleeDamage);
    t.field("meleeFinalTarget", &KxWeapon::meleeFinalTarget);
    t.field("BulletsPerShoot", &KxWeapon::BulletsPerShoot, engine::atLeast(0));
    t.field("BulletDamage", &KxWeapon::BulletDamage);
    t.field("originalBulletDamage", &KxWeapon::originalBulletDamage);
    t.field("tempModFactor", &KxWeapon::tempModFactor);
    t.field("BulletSize", &KxWeapon::BulletSize, engine::atLeast(0));
    t.field("BulletSpeed", &KxWeapon::BulletSpeed, engine::atLeast(0));
    t.field("BulletAccel", &KxWeapon::BulletAccel);
    t.field("bulletHitForce", &KxWeapon::bulletHitForce);
    t.field("Bullets", &KxWeapon::Bullets, engine::atLeast(0));
    t.field("ActualBullets", &KxWeapon::ActualBullets);
    // The floor is -1 rather than 0 because -1 stands for unlimited spare clips; Reload() tests
    // for it.
    t.field("Clips", &KxWeapon::Clips, engine::atLeast(-1));
    t.field("ActualClips", &KxWeapon::ActualClips);
    t.field("ReloadTime", &KxWeapon::ReloadTime, engine::atLeast(0));
    t.field("playReloadAnim", &KxWeapon::playReloadAnim);
    t.field("ActualReloadTime", &KxWeapon::ActualReloadTime);
    t.field("bulletTimeToLive", &KxWeapon::bulletTimeToLive, engine::atLeast(0));
    t.field("Reloading", &KxWeapon::Reloading);
    t.field("FireRate", &KxWeapon::FireRate, engine::atLeast(0));
    t.field("AccDiv", &KxWeapon::AccDiv);
    t.field("radialAngleDirection", &KxWeapon::radialAngleDirection);
    t.field("shootingNoise", &KxWeapon::shootingNoise);
    t.field("kickBack", &KxWeapon::kickBack);
    t.field("useQuickReload", &KxWeapon::useQuickReload);
    t.field("HUDQuickReloadTimes", &KxWeapon::HUDQuickReloadTimes);
    t.field("quickReloadActive", &KxWeapon::quickReloadActive);
    t.field("shootShakeFactor", &KxWeapon::shootShakeFactor);
    t.field("ShootFXPos", &KxWeapon::ShootFXPos);
    t.field("BulletPrefab", &KxWeapon::BulletPrefab);
    t.field("ShootFXFLash", &KxWeapon::ShootFXFLash);
    t.field("ShootFXLight", &KxWeapon::ShootFXLight);
    t.field("LaserSight", &KxWeapon::LaserSight);
    t.field("playerCamera", &KxWeapon::playerCamera);
    t.field("laserBeamPrefab", &KxWeapon::laserBeamPrefab);
    t.field("actualBeams", &KxWeapon::actualBeams);
    t.field("laserWidthFactor", &KxWeapon::laserWidthFactor, engine::atLeast(0));
    t.field("laserLiveTime", &KxWeapon::laserLiveTime, engine::atLeast(0));
    t.field("warmingTime", &KxWeapon::warmingTime, engine::atLeast(0));
    t.field("generatesBloodDamage", &KxWeapon::generatesBloodDamage);
    t.field("warmingVFX", &KxWeapon::warmingVFX);
    t.field("actualWarmingVFX", &KxWeapon::actualWarmingVFX);
    t.field("laserHitVFX", &KxWeapon::laserHitVFX);
    t.field("actualLaserHits", &KxWeapon::actualLaserHits);
    t.field("ShootTarget", &KxWeapon::ShootTarget);
    t.field("Player", &KxWeapon::Player);
    t.field("playerController", &KxWeapon::playerController);
    t.field("playerAnimator", &KxWeapon::playerAnimator);
    t.field("ShootSFX", &KxWeapon::ShootSFX);
    t.field("ReloadSFX", &KxWeapon::ReloadSFX);
    t.field("ShootEmptySFX", &KxWeapon::ShootEmptySFX);
    t.field("Audio", &KxWeapon::Audio);
    t.field("AutoAimAngle", &KxWeapon::AutoAimAngle);
    t.field("AutoAimDistance", &KxWeapon::AutoAimDistance, engine::atLeast(0));
    t.field("EnemyTargetAuto", &KxWeapon::EnemyTargetAuto);
    t.field("FinalTarget", &KxWeapon::FinalTarget);
    t.field("updateHUD", &KxWeapon::updateHUD);
    t.field("WeaponPicture", &KxWeapon::WeaponPicture);
    t.field("HUDWeaponPicture", &KxWeapon::HUDWeaponPicture);
    t.field("HUDWeaponBullets", &KxWeapon::HUDWeaponBullets);
    t.field("HUDWeaponBulletsBar", &KxWeapon::HUDWeaponBulletsBar);
    t.field("HUDWeaponClips", &KxWeapon::HUDWeaponClips);
    t.field("HUDQuickReloadMarker", &KxWeapon::HUDQuickReloadMarker);
    t.field("HUDQuickReloadZone", &KxWeapon::HUDQuickReloadZone);
    t.field("usePooling", &KxWeapon::usePooling);
    t.field("GameBullets", &KxWeapon::GameBullets);
    t.field("gameBulletsComp", &KxWeapon::gameBulletsComp);
    t.field("BulletsParent", &KxWeapon::BulletsParent);
    t.field("ActualGameBullet", &KxWeapon::ActualGameBullet);
    t.field("Muzzle", &KxWeapon::Muzzle);
    t.field("AIWeapon", &KxWeapon::AIWeapon);
    t.field("AIFriendlyWeapon", &KxWeapon::AIFriendlyWeapon);
    t.field("hiddenWeapon", &KxWeapon::hiddenWeapon);
    t.field("AIEnemyTarget", &KxWeapon::AIEnemyTarget);
    t.field("turretWeapon", &KxWeapon::turretWeapon);
    t.field("team", &KxWeapon::team);
    t.field("plyrController", &KxWeapon::plyrController);
}

namespace {

constexpr const char* kNoAudioWarning = "Weapon shoot audio beign played but you need to assign a "
                                        "AudioSource component to your Weapon Attachment node";
const Vec3 kAimHeight{0.0f, 1.0f, 0.0f};      // auto-aim and AI aim at the chest, not the feet
const Vec3 kBeamMissHeight{0.0f, 1.2f, 0.0f}; // a beam that hits nothing ends above the aim point

// Makes a launched projectile's body simulate again and its collider touch (an exploding
// rocket switched both off).
void prepareForFlight(SceneObject& projectile) {
    if (auto* body = projectile.getComponent<RigidBody>()) body->setKinematic(false);
    if (auto* collider = projectile.getComponent<Collider>()) collider->setEnabled(true);
}

// The pose is a world pose, so a copy made under a parent still appears at `place`, however that
// parent is turned or moved.
InstantiateOptions placedAt(const Node& place, SceneObject* parent = nullptr) {
    InstantiateOptions options;
    options.parent = parent;
    options.position = place.position();
    options.rotation = place.rotation();
    options.keepWorldPose = true;
    return options;
}

} // namespace

// ---- creation and set-up -------------------------------------------------------------------

void KxWeapon::onCreate() {
    // Bullets and Clips hold the full amounts and the Actual fields what is left, so a weapon
    // starts fully loaded.
    ActualBullets = Bullets;
    ActualClips = Clips;
    // UpdateWeaponLevel() multiplies this base, so levels do not build on one another: base 20
    // gives 30 at factor 1.5 and later 40 at factor 2, not 60.
    originalBulletDamage = Type == WT::Melee ? meleeDamage : BulletDamage;
}

void KxWeapon::onStart() {
    if (!hiddenWeapon) {
        // The sound source is looked for on the node that holds the weapon; if there is none, an
        // Audio set in the data stays in use.
        SceneObject* hand = node().parentObject();
        if (AudioSource* source = hand ? hand->getComponent<AudioSource>() : nullptr) Audio = source;
    }
    if (updateHUD && HUDWeaponBullets && HUDWeaponClips && HUDWeaponBulletsBar) {
        writeAmmunition(false);
        HUDWeaponBulletsBar->node().setLocalScale(Vec3(1.0f));
    }
    if (updateHUD) takeHolderTeam();
    if (Type == WT::Laser) {
        createBeams();
        // For a laser turret this replaces any ShootTarget from the data. Being a child of the
        // weapon, the new aim point moves with it.
        if (turretWeapon) ShootTarget = world().createObject("ShootTarget", &object()).ref();
    }
    if (firesProjectiles() && usePooling) sizePool();
    if (ShootFXFLash) {
        SceneObject* muzzlePoint = ShootFXPos.get();
        SceneObject& parent = muzzlePoint ? *muzzlePoint : object();
        // One flash is made here and replayed by flashMuzzle() for each projectile or beam fired.
        // It hangs on the muzzle, or on the weapon itself when no muzzle is set.
        if (SceneObject* flash = world().instantiate(ShootFXFLash, placedAt(parent.node(), &parent))) {
            flash->setActive(false);
            Muzzle = flash->ref();
        }
    }
    if (useQuickReload) clampQuickReloadWindow();
}

void KxWeapon::clampQuickReloadWindow() {
    // Keeps both ends of the window inside the bar: a start of -0.2 becomes 0 and an end of 1.5
    // becomes 0.99. With the end below 1, the window has closed by the time update() completes a
    // reload of normal length.
    float& start = HUDQuickReloadTimes.x;
    float& end = HUDQuickReloadTimes.y;
    if (start < 0.0f) start = 0.0f;
    if (start >= 1.0f) start = 0.98f;
    if (end < 0.0f) end = 0.1f;
    if (end >= 1.0f) end = 0.99f;
}

// Beam i and hit effect i share slot i; all live under one "<WeaponName>_Beams" object.
void KxWeapon::createBeams() {
    // Created without a parent, so a visible beam does not swing with the weapon; for the same
    // reason onDestroy() has to remove it.
    SceneObject& root = world().createObject(WeaponName + "_Beams");
    beamsParent_ = root.ref();
    const SceneObject* muzzlePoint = ShootFXPos.get();
    const Node& place = muzzlePoint ? muzzlePoint->node() : node();
    for (int i = 0; i < projectilesPerShot(); ++i) {
        if (laserBeamPrefab) {
            if (SceneObject* beam = world().instantiate(laserBeamPrefab, placedAt(place, &root))) {
                beam->setActive(false);
                beam->setName(WeaponName + "_Beam_" + std::to_string(i));
                if (auto* laser = beam->getComponent<KxWeaponLaserBeam>())
                    laser->InitializeLine(laserWidthFactor, ShootFXPos);
                actualBeams.push_back(beam->ref());
            }
        }
        if (laserHitVFX) {
            if (SceneObject* effect = world().instantiate(laserHitVFX, placedAt(place, &root))) {
                effect->setActive(false);
                effect->setName(WeaponName + "_Beam_Hit_" + std::to_string(i));
                actualLaserHits.push_back(effect->ref());
            }
        }
    }
}

int KxWeapon::projectilesPerShot() const {
    // A negative BulletsPerShoot becomes 0, which Shoot() turns away before it divides by the
    // count.
    return std::clamp(BulletsPerShoot, 0, kMaxProjectilesPerShot);
}

// One projectile per unit of a full clip, up to kMaxPooledProjectiles; the product is taken in
// 64 bits since a clip of Bullets shots of BulletsPerShoot each can pass the int range. The
// projectiles themselves are made by the shots that first need them: a soldier that fires a few
// rounds carries a few projectiles, not a clip's worth.
void KxWeapon::sizePool() {
    // A clip of 30 with 5 projectiles per shot asks for 150 slots before the cap. Without a
    // template the limit is 0, and launchProjectile() then returns null.
    const std::int64_t wanted = std::int64_t{Bullets} * projectilesPerShot();
    poolLimit_ =
        BulletPrefab ? static_cast<int>(std::clamp<std::int64_t>(wanted, 0, kMaxPooledProjectiles)) : 0;
}

KxBullet* KxWeapon::growPool(const Node& muzzle) {
    SceneObject* root = BulletsParent.get();
    // The root is made with the first projectile and stands apart from the weapon, so projectiles
    // in flight do not move with the holder.
    if (!root) {
        root = &world().createObject(WeaponName + "_Bullets");
        BulletsParent = root->ref();
    }
    SceneObject* projectile = world().instantiate(BulletPrefab, placedAt(muzzle, root));
    if (!projectile) return nullptr;
    auto* bullet = projectile->getComponent<KxBullet>();
    if (!bullet) {
        // Discarded before either list grows, so GameBullets and gameBulletsComp stay equally long
        // and slot i means the same projectile in both.
        world().destroy(*projectile);
        return nullptr;
    }
    projectile->setActive(false);
    projectile->setName(WeaponName + "_Bullet_" + std::to_string(GameBullets.size()));
    bullet->team = team;
    bullet->usePooling = true;
    // Called while the parts still have their template pose, which is the one ResetPooling() must
    // bring back later.
    bullet->InitializePooling();
    if (!AIWeapon) bullet->playerCamera = playerCamera;
    GameBullets.push_back(projectile->ref());
    gameBulletsComp.emplace_back(bullet);
    return bullet;
}

void KxWeapon::onDestroy() {
    // Neither root is a child of the weapon, so both would outlive it. Pooled projectiles still in
    // flight go with their root.
    if (SceneObject* pool = BulletsParent.get()) world().destroy(*pool);
    if (SceneObject* beams = beamsParent_.get()) world().destroy(*beams);
}

// ---- shooting ------------------------------------------------------------------------------

// One shot of BulletsPerShoot projectiles or beams. Without an aim point (no auto-aim target
// and no ShootTarget, or an AI weapon without a target) the shot fires nothing.
void KxWeapon::Shoot() {
    const bool aimed = isPlayerWeapon() ? AutoAim() : AIAutoAim();
    if (!aimed) return;
    // Played once for the whole shot, however many projectiles follow.
    if (ActualBullets > 0) PlayShootAudio();
    const int count = projectilesPerShot();
    if (count < 1) return;
    // A fan of 30 degrees with 3 projectiles has a step of 10 and gives the angles -10, 0 and 10:
    // each projectile takes the middle of its share, so the fan is even about the aim.
    const float step = radialAngleDirection / static_cast<float>(count);
    float fanOffset = 0.0f;
    for (int k = 0; k < count; ++k) {
        if (SceneObject* muzzlePoint = ShootFXPos.get()) {
            const bool fan = count > 1 && radialAngleDirection > 0.0f;
            aimShot(muzzlePoint->node(), fan ? fanOffset - radialAngleDirection / 2.0f + step / 2.0f : 0.0f);
            if (fan) fanOffset += step;
        }
        // A shot can run dry partway. With 3 rounds left and 5 projectiles, the third afterShot()
        // brings ActualBullets to 0 and calls Reload(), and the two passes that remain fire
        // nothing.
        const bool fired = Type == WT::Laser ? fireBeam() : firesProjectiles() && fireProjectile();
        if (fired) afterShot();
        UpdateWeaponGUI();
        // The zero vector means that no enemy was found, so the next AutoAim() starts without the
        // old target. FinalTarget still holds the aim for the rest of this shot.
        EnemyTargetAuto = Vec3(0.0f);
    }
}

// Spread grows with the distance to the target (AccDiv metres per 100 m); the fan turns the
// muzzle about its own vertical axis.
void KxWeapon::aimShot(Node& muzzle, float fanAngle) {
    const SceneObject* owner = Player.get();
    const Vec3 from = owner ? owner->node().position() : muzzle.position();
    // AccDiv 2 at 50 m gives a scale of 0.5, so the aim point moves by up to 1 m on each axis.
    const float scale = distance(from, FinalTarget) / 100.0f;
    const float x = random().range(-AccDiv, AccDiv) * scale;
    const float y = random().range(-AccDiv, AccDiv) * scale;
    const float z = random().range(-AccDiv, AccDiv) * scale;
    // Sets the facing afresh for each projectile, so neither the spread nor the fan angle of the
    // previous one carries over.
    muzzle.lookAt(FinalTarget + Vec3(x, y, z));
    if (fanAngle != 0.0f) muzzle.rotate(Vec3(0.0f, fanAngle, 0.0f));
}

bool KxWeapon::fireProjectile() {
    SceneObject* muzzlePoint = ShootFXPos.get();
    // Tested before anything happens, so a shot refused here costs no recoil, flash or round; the
    // false result makes Shoot() skip afterShot().
    if (!BulletPrefab || !muzzlePoint || Reloading || ActualBullets < 1) return false;
    ApplyForceToOwner();
    KxBullet* bullet = launchProjectile(muzzlePoint->node());
    if (!bullet) return false;
    flashMuzzle();
    // Written at every launch, because a pooled projectile still carries the values of its last
    // flight; BulletSpeed in particular has been changed by its acceleration.
    bullet->Damage = BulletDamage;
    bullet->temperatureMod = tempModFactor;
    bullet->BulletSpeed = BulletSpeed;
    bullet->HitForce = bulletHitForce;
    bullet->BulletAccel = BulletAccel;
    // InitializePooling() fills OriginalScale, and it runs for pooled projectiles alone. In the
    // others the field keeps its default of zero, and this line would shrink them to nothing.
    if (usePooling) bullet->node().setLocalScale(bullet->OriginalScale * BulletSize);
    return true;
}

// Pooled projectiles are taken in a ring of poolLimit() slots, so the oldest one in flight is
// taken back when the pool wraps; a slot reached for the first time gets its projectile then.
// Returns null when the slot (or the template's copy) has no projectile.
KxBullet* KxWeapon::launchProjectile(const Node& muzzle) {
    if (usePooling) {
        if (poolLimit_ == 0) return nullptr;
        const int made = static_cast<int>(GameBullets.size());
        const int reachable = std::min(made + 1, poolLimit_);
        // With a limit of 3, the first three launches take slots 0, 1 and 2 and make a projectile
        // in each; the fourth wraps to 0 and takes the first one back. An index beyond the next
        // slot to be made, as after a failed growPool(), falls back to 0.
        const int slot = ActualGameBullet >= 0 && ActualGameBullet < reachable ? ActualGameBullet : 0;
        ActualGameBullet = slot + 1 >= poolLimit_ ? 0 : slot + 1;
        if (slot == made && !growPool(muzzle)) return nullptr;
        SceneObject* projectile = GameBullets[slot].get();
        KxBullet* bullet = gameBulletsComp[slot].get();
        if (!projectile || !bullet) return nullptr;
        // The order matters: the move comes before ResetPooling(), so the trail is cleared at the
        // muzzle, and activation comes last, so the projectile wakes with its flags, parts and
        // lifetime already reset.
        projectile->node().setPositionAndRotation(muzzle.position(), muzzle.rotation());
        prepareForFlight(*projectile);
        bullet->timeToLive = bulletTimeToLive;
        bullet->ResetPooling();
        bullet->playerNmb = plyrController;
        projectile->setActive(true);
        return bullet;
    }
    SceneObject* projectile = world().instantiate(BulletPrefab, placedAt(muzzle));
    if (!projectile) return nullptr;
    auto* bullet = projectile->getComponent<KxBullet>();
    if (!bullet) {
        world().destroy(*projectile);
        return nullptr;
    }
    // usePooling is on by default in KxBullet. Left on here, end() would hide the projectile
    // instead of destroying it, and such copies would pile up in the world.
    bullet->usePooling = false;
    projectile->setActive(true);
    prepareForFlight(*projectile);
    bullet->timeToLive = bulletTimeToLive;
    bullet->playerNmb = plyrController;
    bullet->team = team;
    if (!AIWeapon) bullet->playerCamera = playerCamera;
    return bullet;
}

bool KxWeapon::fireBeam() {
    SceneObject* muzzlePoint = ShootFXPos.get();
    if (actualBeams.empty() || !muzzlePoint || Reloading) return false;
    const Node& muzzle = muzzlePoint->node();
    const SceneObject* aim = ShootTarget.get();
    // A beam that meets nothing still needs an end point: the raised aim object if there is one,
    // else FinalTarget.
    const Vec3 missPoint = aim ? aim->node().position() + kBeamMissHeight : FinalTarget;
    const Vec3 missFacing = aim ? aim->node().forward() : muzzle.forward();
    if (ActualBullets < 1) return false;
    ApplyForceToOwner();

    const int count = static_cast<int>(actualBeams.size());
    if (ActualGameBullet < 0 || ActualGameBullet >= count) ActualGameBullet = 0;
    SceneObject* beamObject = actualBeams[ActualGameBullet].get();
    KxWeaponLaserBeam* beam = beamObject ? beamObject->getComponent<KxWeaponLaserBeam>() : nullptr;
    if (beamObject) {
        beamObject->node().setPositionAndRotation(muzzle.position(), muzzle.rotation());
        beamObject->setActive(true);
    }
    if (beam) beam->Activate(laserLiveTime);

    std::optional<RayHit> found;
    if (auto* physics = world().findSystem<PhysicsWorld>()) {
        // The ray follows the muzzle's facing, which aimShot() has already turned for spread and
        // fan, rather than the straight line to FinalTarget.
        found = physics->raycast(Ray{muzzle.position(), muzzle.forward()}, kInfinity,
                                 hit::defaultRayLayers(world()), QueryTriggers::Ignore);
    }
    if (found) {
        if (beam) beam->SetPositions(muzzle.position(), found->point);
        hitWithBeam(*found);
    } else {
        if (beam) beam->SetPositions(muzzle.position(), missPoint);
        showBeamHit(missPoint, missFacing);
    }
    // Advanced after the hit is handled, because showBeamHit() uses the same index to pick the
    // effect that belongs to this beam.
    ActualGameBullet += 1;
    flashMuzzle();
    if (ActualGameBullet >= count) ActualGameBullet = 0;
    return true;
}

// Players and friendly AI are spared by their own team, read from the relay on their model;
// anything tagged "Enemy" is damaged whatever its team. Actors without a relay take the hit by
// messages, spared by their own team as projectiles spare them.
void KxWeapon::hitWithBeam(const RayHit& found) {
    SceneObject* target = found.object.get();
    if (!target) {
        showBeamHit(found.point, found.normal);
        return;
    }
    const auto* utils = target->getComponent<KxActorUtils>();
    bool characterVictim = false;
    if (utils) {
        if (target->compareTag(tag::Player) || target->compareTag(tag::AIPlayer))
            characterVictim = utils->team != team;
        if (target->compareTag(tag::Enemy)) characterVictim = true;
    }
    // Null for a target without a relay, one spared by its team, and a relay without a character;
    // all of these go on to the message route below.
    KxCharacter* character = characterVictim ? utils->character.get() : nullptr;
    if (character) {
        character->ApplyDamage(BulletDamage, tempModFactor, team, node().position(), generatesBloodDamage,
                               1.0f, plyrController);
        if (generatesBloodDamage && character->DamageFX) {
            hit::spawnFacing(world(), character->DamageFX, found.point, found.normal);
            // The character's own effect takes the place of the beam's. Without a DamageFX the
            // code runs on to showBeamHit().
            return;
        }
    } else if (!hit::damageMessageTarget(*target, team, found.point, tempModFactor,
                                         generatesBloodDamage ? msg::ApplyDamage : msg::ApplyDamageNoVFX,
                                         BulletDamage, this) &&
               target->compareTag(tag::Destroyable)) {
        // Tried when the message route did not take the hit. A prop with no team, or of the
        // weapon's own, stays unharmed but still shows the beam's hit effect.
        const std::optional<int> propTeam = hit::destroyableTeam(*target);
        if (propTeam && *propTeam != team) {
            hit::sendDamageMessages(*target, found.point, tempModFactor, msg::ApplyDamage, BulletDamage,
                                    this);
            // The force lies between -400 and -200 along the outward normal, so the prop is driven
            // away from the side that was hit.
            if (target->getComponent<RigidBody>())
                hit::pushAt(*target, found.normal * random().range(-400.0f, -200.0f), found.point);
        }
    }
    showBeamHit(found.point, found.normal);
}

void KxWeapon::showBeamHit(const Vec3& position, const Vec3& normal) {
    // With no hit effect for this slot, the beam simply shows none.
    if (ActualGameBullet < 0 || ActualGameBullet >= static_cast<int>(actualLaserHits.size())) return;
    SceneObject* effect = actualLaserHits[ActualGameBullet].get();
    if (!effect) return;
    effect->node().setPositionAndRotation(position, lookRotation(normal));
    EmitParticles(effect);
}

void KxWeapon::afterShot() {
    flashLight();
    // Rounds are spent per projectile, not per shot, which is why writeAmmunition() divides by
    // BulletsPerShoot.
    ActualBullets -= 1;
    if (KxCameraShaker* shaker = KxCameraShaker::on(playerCamera.get()))
        shaker->Shake(AIWeapon ? shootShakeFactor * 0.5f : shootShakeFactor, 0.2f);
    // Testing for exactly 0 is enough: both firing paths need at least one round and each call
    // here takes one, so the count cannot jump past it.
    if (ActualBullets == 0) Reload();
}

void KxWeapon::flashMuzzle() {
    SceneObject* flash = Muzzle.get();
    if (!flash) return;
    // Takes the weapon's rotation rather than the muzzle's, which aimShot() has just turned for
    // spread and fan.
    flash->node().setRotation(node().rotation());
    EmitParticles(flash);
}

// A shot light without its animator is left alone.
void KxWeapon::flashLight() {
    Light* light = ShootFXLight.get();
    if (auto* animator = light ? light->getComponent<KxLightAnimator>() : nullptr)
        animator->AnimateLight(true);
}

// ---- aiming --------------------------------------------------------------------------------

const Node* KxWeapon::ownerNode() const {
    // The owner is the object that carries the animator. Without one, AutoAim() skips its search
    // for enemies and AttackMelee() strikes nobody.
    const Animator* animator = playerAnimator.get();
    return animator ? &animator->node() : nullptr;
}

// The nearest enemy within the cone in front of the owner wins (ties: the first found);
// without one the shot goes to the player's aim point.
bool KxWeapon::AutoAim() {
    if (const Node* owner = ownerNode()) {
        // Caps the search at 100 m even if AutoAimDistance is larger. AutoAimAngle is measured
        // from the owner's forward axis to one side, so 20 gives a cone 40 degrees wide.
        float best = 100.0f;
        for (const SceneObject* enemy : world().findAllWithTag(tag::Enemy)) {
            const Vec3 toEnemy = enemy->node().position() - owner->position();
            const float reach = length(toEnemy);
            if (angle(owner->forward(), toEnemy) <= AutoAimAngle && reach < best && reach < AutoAimDistance) {
                EnemyTargetAuto = enemy->node().position() + kAimHeight;
                best = reach;
            }
        }
    }
    SceneObject* muzzlePoint = ShootFXPos.get();
    if (EnemyTargetAuto != Vec3(0.0f)) {
        FinalTarget = EnemyTargetAuto;
        if (muzzlePoint) muzzlePoint->node().lookAt(FinalTarget);
        return true;
    }
    const SceneObject* aim = ShootTarget.get();
    if (!aim) return false;
    FinalTarget = aim->node().position();
    if (muzzlePoint) muzzlePoint->node().lookAt(FinalTarget);
    return true;
}

bool KxWeapon::AIAutoAim() {
    const SceneObject* target = AIEnemyTarget.get();
    if (!target) return false;
    // Just the aim point is set here; unlike AutoAim(), this leaves the muzzle for aimShot() to
    // turn.
    FinalTarget = target->node().position() + kAimHeight;
    return true;
}

// ---- sound, noise, recoil ------------------------------------------------------------------

void KxWeapon::PlayShootAudio() {
    // Returning here also skips the MakeNoise message below, so a weapon without shoot sounds
    // reports no noise to its owner.
    if (ShootSFX.empty()) return;
    const int count = static_cast<int>(ShootSFX.size());
    const std::string& clip = count > 1 ? ShootSFX[random().range(0, count)] : ShootSFX.front();
    const float volume = random().range(0.6f, 1.0f);
    if (AudioSource* source = Audio.get()) {
        source->playOneShot(clip, volume);
    } else {
        log().warning(kNoAudioWarning);
    }
    if (AIWeapon) return;
    if (SceneObject* owner = playerController.get())
        world().send(*owner, msg::MakeNoise, shootingNoise, true, this);
}

// Recoil belongs to the owner's character controller, which turns kickBack into a backward
// velocity; turrets and AI characters take none. The controller does not take the push yet,
// so a player's shot has no recoil for now.
void KxWeapon::ApplyForceToOwner() {
    if (turretWeapon || AIWeapon) return;
    SceneObject* owner = playerController.get();
    if (auto* controller = owner ? owner->getComponent<KxCharacterController>() : nullptr)
        controller->AddForce(kickBack);
}

void KxWeapon::EmitParticles(SceneObject* VFXEmiiter) {
    hit::playEffect(VFXEmiiter);
}

// ---- reloads -------------------------------------------------------------------------------

void KxWeapon::Reload() {
    // With Clips at -1 the count of spare clips still falls but never blocks a reload. Any other
    // weapon without spare clips is refused here and keeps the rounds it has.
    if (ActualClips <= 0 && Clips != -1) return;
    if (!(AIWeapon && turretWeapon)) { // a turret never spends clips
        if (useQuickReload) sendMessageUpwards(msg::QuickReloadActive, true);
        ActualClips -= 1;
    }
    if (playReloadAnim && isPlayerWeapon()) setReloadAnimation(true);
    // Both firing paths refuse to fire while this is set. The clip is filled later, in
    // PositiveReload(), so a cancelled reload leaves the old number of rounds.
    Reloading = true;
    if (AudioSource* source = Audio.get(); source && !ReloadSFX.empty()) source->playOneShot(ReloadSFX);
    ActualReloadTime = 0.0f;
}

// Neither tests nor spends spare clips, so a reload started this way cannot be refused. From here
// update() times it like any other.
void KxWeapon::AIReload() {
    sendMessageUpwards(msg::StartReload);
    Reloading = true;
    if (AudioSource* source = Audio.get(); source && !ReloadSFX.empty()) source->playOneShot(ReloadSFX);
    ActualReloadTime = 0.0f;
}

void KxWeapon::update() {
    if (!Reloading) return;
    ActualReloadTime += time().deltaTime;
    // The window is worked out just when a HUD marker is set, so quick reloads need the marker as
    // well as the switch.
    if (isPlayerWeapon() && useQuickReload && HUDQuickReloadMarker) {
        // A zero reload time puts the marker at the end of the bar; the reload ends this frame.
        const float progress = ReloadTime > 0.0f ? ActualReloadTime / ReloadTime : 1.0f;
        HUDQuickReloadMarker->node().setLocalPosition(Vec3(progress * kReloadBarLength, 0.0f, 0.0f));
        // With a ReloadTime of 2 s and a window from 0.4 to 0.6, a quick reload is accepted from
        // 0.8 s to 1.2 s.
        quickReloadActive = HUDQuickReloadTimes.x * ReloadTime <= ActualReloadTime &&
                            ActualReloadTime <= HUDQuickReloadTimes.y * ReloadTime;
    }
    if (ActualReloadTime >= ReloadTime) PositiveReload();
}

void KxWeapon::PositiveReload() {
    Reloading = false;
    ActualReloadTime = 0.0f;
    sendMessageUpwards(msg::EndReload);
    // The clip is set to full rather than topped up, so rounds left from before add nothing. A
    // quick reload ends here too and merely gets here sooner.
    ActualBullets = Bullets;
    UpdateWeaponGUI();
}

void KxWeapon::TryQuickReload() {
    // A press outside the window has no effect, and the reload runs on.
    if (!quickReloadActive) return;
    PositiveReload();
    // Closed by hand because update() stops refreshing the flag once Reloading is off; a second
    // press would otherwise fill the clip again for nothing.
    quickReloadActive = false;
}

void KxWeapon::SetupQuickReload() {
    RectTransform* zone = HUDQuickReloadZone.get();
    if (!zone) return;
    const float start = HUDQuickReloadTimes.x;
    const float end = HUDQuickReloadTimes.y;
    // Uses the same scale as the marker in update(), so the two line up: a window from 0.4 to 0.6
    // starts at 0.4 of the bar and gets an x scale of 0.2.
    zone->node().setLocalPosition(Vec3(start * kReloadBarLength, 0.0f, 0.0f));
    zone->node().setLocalScale(Vec3(end - start, 1.0f, 1.0f));
}

// The clip spent when the reload started stays spent. The window closes with the reload, so a
// later quick-reload press cannot refill the clip.
void KxWeapon::CancelReload() {
    Reloading = false;
    quickReloadActive = false;
    if (playReloadAnim) setReloadAnimation(false);
    // The same message as at a completed reload, but ActualBullets is left alone. An emptied
    // weapon stays empty until another reload is started, since afterShot() runs only after a
    // projectile or beam was fired.
    sendMessageUpwards(msg::EndReload);
    ActualReloadTime = 0.0f;
}

void KxWeapon::WeaponEndReload() {
    // Fills the clip without touching Reloading or the timer, so a reload under way continues.
    ActualBullets = Bullets;
    UpdateWeaponGUI();
}

// LoadType is the pickup's share of the full spare clips: 1 full, 2 half, 4 a quarter. A
// share below 1 counts as a full load.
void KxWeapon::LoadAmmo(int LoadType) {
    // Replaces the spare clips rather than adding to them, and rounds down: 5 clips at half load
    // give 2. With Clips at -1 half load gives 0, but reloads stay unlimited because Reload()
    // looks at Clips itself.
    ActualClips = Clips / std::max(LoadType, 1);
    ActualBullets = Bullets;
    UpdateWeaponGUI();
}

void KxWeapon::setReloadAnimation(bool reloading) {
    if (Animator* animator = playerAnimator.get()) animator->setBool("Reloading", reloading);
}

// ---- HUD -----------------------------------------------------------------------------------

void KxWeapon::UpdateWeaponGUI() {
    if (updateHUD) writeAmmunition(Type == WT::Melee);
}

void KxWeapon::UpdateWeaponGUI(SceneObject* weapPic) {
    // Unlike the version above, this one ignores updateHUD and turns away AI weapons alone. A null
    // picture clears the stored one.
    if (AIWeapon) return;
    writeAmmunition(Type == WT::Melee);
    HUDWeaponPicture = weapPic ? weapPic->ref() : ObjectRef();
    if (Text* name = weapPic ? weapPic->getComponentInChildren<Text>() : nullptr) name->text = WeaponName;
}

// Whole shots left (a weapon that fires no projectile per shot has none) and spare clips; the
// bar shows the clip's fill. A melee weapon shows dashes and a full bar.
void KxWeapon::writeAmmunition(bool asMelee) {
    Text* bullets = HUDWeaponBullets.get();
    Text* clips = HUDWeaponClips.get();
    Image* bar = HUDWeaponBulletsBar.get();
    if (asMelee) {
        if (bullets) bullets->text = "-";
        if (clips) clips->text = "-";
        if (bar) bar->setFillAmount(1.0f);
        return;
    }
    // 23 rounds at 5 per shot show as 4, although Shoot() would still fire the last 3. The bar
    // goes by single rounds, so with a clip of 30 it stands at about 0.77, and a clip size of 0
    // shows an empty bar instead of dividing by zero.
    const int shotsLeft = BulletsPerShoot >= 1 ? ActualBullets / BulletsPerShoot : 0;
    if (bullets) bullets->text = std::to_string(shotsLeft);
    if (clips) clips->text = std::to_string(ActualClips);
    if (bar)
        bar->setFillAmount(Bullets > 0 ? static_cast<float>(ActualBullets) / static_cast<float>(Bullets)
                                       : 0.0f);
}

// ---- level, layers, laser sight ------------------------------------------------------------

void KxWeapon::UpdateWeaponLevel(float factor) {
    BulletDamage = roundToInt(static_cast<float>(originalBulletDamage) * factor);
    // Both damage fields get the same value; for a melee weapon the base came from meleeDamage in
    // onCreate().
    meleeDamage = BulletDamage;
    if (!firesProjectiles() || !usePooling) return;
    for (const Ref<KxBullet>& bullet : gameBulletsComp) {
        // The list also holds projectiles in flight, so they change strength at once; the others
        // would get the value at their next launch anyway.
        if (bullet) bullet->Damage = BulletDamage;
    }
}

void KxWeapon::SetLayer() {
    const std::vector<MeshRenderer*> renderers = object().getComponentsInChildren<MeshRenderer>(true);
    const SceneObject* owner = Player.get();
    for (MeshRenderer* renderer : renderers) {
        // Picks the first skinned renderer, and the break below stops after it. For an AI weapon
        // the owner's layer is replaced at once, and the friendly flag wins if both are set.
        if (!renderer->skinned || !owner) continue;
        renderer->object().setLayer(owner->layer());
        if (AIWeapon || AIFriendlyWeapon) {
            const char* layerName = AIFriendlyWeapon ? layer::PlayerCharacter : layer::Character;
            renderer->object().setLayer(world().layers().indexOf(layerName));
        }
        break;
    }
    const Animator* animator = playerAnimator.get();
    if (!animator) return;
    const Renderer* sight = LaserSight.get();
    // Runs last, so with an animator present its layer replaces whatever the step above gave, on
    // inactive children too. The laser sight keeps its own layer.
    for (MeshRenderer* renderer : renderers) {
        if (renderer != sight) renderer->object().setLayer(animator->object().layer());
    }
}

// Runs after the frame's updates, so the sight starts from where the muzzle has ended up and does
// not trail behind it.
void KxWeapon::lateUpdate() {
    if (AIWeapon || hiddenWeapon) return;
    const SceneObject* aim = ShootTarget.get();
    const SceneObject* muzzlePoint = ShootFXPos.get();
    Renderer* sight = LaserSight.get();
    if (!aim || !sight || !muzzlePoint) return;
    sight->node().setPosition(muzzlePoint->node().position());
    sight->node().lookAt(aim->node().position(), kUp);
}

void KxWeapon::TurnOffLaser() {
    if (Renderer* sight = LaserSight.get()) sight->setEnabled(false);
}

// ---- melee ---------------------------------------------------------------------------------

void KxWeapon::takeHolderTeam() {
    SceneObject* holder = playerController.get();
    // A holder without a KxCharacter leaves the weapon's team as it was.
    if (KxCharacter* character = holder ? holder->getComponent<KxCharacter>() : nullptr)
        team = character->team;
}

// Strikes every candidate in front of the owner (within 90 degrees and MeleeRadius) that is
// nearer than every target taken before it, so the scan order matters: a near target met first
// hides the farther ones met after it.
void KxWeapon::AttackMelee(bool useVFX) {
    PlayShootAudio();
    if (useVFX) {
        if (Muzzle) EmitParticles(Muzzle.get());
        flashLight();
    }
    meleeFinalTarget.clear();
    // The director may give the holder its team after this weapon was handed out (a match
    // mode's spawn), so the blow takes the holder's team as it is now.
    takeHolderTeam();
    const Node* owner = ownerNode();
    if (!owner) return; // no owner to strike from
    auto inReach = [&](const SceneObject& candidate, float& reach) {
        const Vec3 toCandidate = candidate.node().position() - owner->position();
        reach = length(toCandidate);
        // The angle counts to either side, so 90 degrees covers the whole half-space in front of
        // the owner.
        return angle(owner->forward(), toCandidate) <= 90.0f && reach < MeleeRadius;
    };

    // Enemies met at 2 m, 1 m and 1.5 m, in that order: the first two are struck and the third is
    // not, being farther than the 1 m already taken.
    float best = 100.0f;
    std::vector<SceneObject*> candidates = world().findAllWithTag(tag::Enemy);
    for (SceneObject* player : world().findAllWithTag(tag::Player))
        candidates.push_back(player);
    for (SceneObject* candidate : candidates) {
        float reach = 0.0f;
        if (!inReach(*candidate, reach)) continue;
        int candidateTeam = 0;
        if (auto* brain = candidate->getComponent<KxAIController>()) {
            KxCharacter* character = brain->character.get();
            // The dead are dropped before the distance is compared, so a body at the owner's feet
            // does not hide a living enemy behind it.
            if (brain->actualState == KxAIController::AIState::Dead || !character) continue;
            candidateTeam = character->team;
        } else if (auto* utils = candidate->getComponent<KxActorUtils>()) {
            KxCharacter* character = utils->character.get();
            if (!character || character->isDead) continue;
            candidateTeam = utils->team;
        } else if (const std::optional<int> receiverTeam = hit::liveMessageTargetTeam(*candidate)) {
            candidateTeam = *receiverTeam;
        } else {
            continue;
        }
        if (reach >= best) continue;
        // Just a struck target lowers `best`, so an ally standing close does not shield the enemy
        // behind.
        if (candidateTeam != team) {
            meleeFinalTarget.push_back(candidate->ref());
            best = reach;
        }
    }
    // Props have a distance of their own, so a near enemy does not hide a prop. No team is
    // compared here; it goes along in the PlayerTeam message.
    float bestProp = 100.0f;
    for (SceneObject* prop : world().findAllWithTag(tag::Destroyable)) {
        float reach = 0.0f;
        if (!inReach(*prop, reach) || reach >= bestProp) continue;
        meleeFinalTarget.push_back(prop->ref());
        bestProp = reach;
    }

    const SceneObject* muzzlePoint = ShootFXPos.get();
    const Vec3 strikePoint = muzzlePoint ? muzzlePoint->node().position() : node().position();
    // Targets are gathered first and struck in a second pass, so what a blow destroys cannot
    // disturb the searches by tag above.
    for (const ObjectRef& ref : meleeFinalTarget) {
        SceneObject* target = ref.get();
        if (!target) continue; // destroyed by an earlier blow's effects
        // Team and strike point are sent first, so the receiver already has them when ApplyDamage
        // arrives.
        world().send(*target, msg::PlayerTeam, team, false, this);
        world().send(*target, msg::BulletPos, strikePoint, false, this);
        world().send(*target, msg::ApplyDamage, meleeDamage, false, this);
    }
}

// The AI chose its target, so no team test is made for characters (an actor without a relay
// still spares its own team, as every weapon's message hit does); the blow misses when the
// target stands farther than MeleeRadius from the muzzle.
void KxWeapon::AIAttackMelee(Vec3 playerPos, SceneObject* targetGO, bool attackVehicle) {
    // Sound, muzzle effect and light come before the reach test, so a miss looks and sounds like a
    // strike.
    PlayShootAudio();
    log().debug(std::string("Attacking Vehicle ") + (attackVehicle ? "True" : "False") + " " +
                (targetGO ? targetGO->name() : "null"));
    if (Muzzle) EmitParticles(Muzzle.get());
    flashLight();
    const SceneObject* muzzlePoint = ShootFXPos.get();
    const Vec3 strikePoint = muzzlePoint ? muzzlePoint->node().position() : node().position();
    // The target's position is raised by 1 m before measuring. With the muzzle 1 m above the
    // target's feet and 1.5 m away, the distance is 1.5 m and a MeleeRadius of 2 reaches it.
    if (distance(playerPos + kAimHeight, strikePoint) > MeleeRadius || !targetGO) return;
    if (attackVehicle) {
        if (KxActor* vehicle = hit::vehicleOn(*targetGO)) {
            log().debug("Got finally here " + targetGO->name());
            vehicle->ApplyDamage(meleeDamage, 0.0f, team, strikePoint, false, 1.0f, plyrController);
        }
        // Returns whether or not a vehicle was found, so an attack meant for one never falls
        // through to the character and prop cases.
        return;
    }
    if (auto* utils = targetGO->getComponent<KxActorUtils>()) {
        if (KxCharacter* character = utils->character.get())
            character->ApplyDamage(meleeDamage, 0.0f, team, strikePoint, generatesBloodDamage, 1.0f,
                                   plyrController);
        // A relay ends the search even when it names no character; the message route is for actors
        // that have none.
        return;
    }
    if (hit::damageMessageTarget(*targetGO, team, strikePoint, 0.0f,
                                 generatesBloodDamage ? msg::ApplyDamage : msg::ApplyDamageNoVFX, meleeDamage,
                                 this))
        return;
    // The last case, for props: just the damage is sent, without team or strike point, and no team
    // is compared.
    if (targetGO->getComponent<KxDestroyableActor>())
        world().send(*targetGO, msg::ApplyDamage, meleeDamage, false, this);
}

} // namespace kx
