/*
 * Follows a shot from aim to recoil: fan and spread, auto aim, missing references, light, camera
 * and sound effects, the projectile pool and the owner's kick back. Shoot() launches projectiles
 * from the ring GameBullets, where ActualGameBullet is the next slot; gameBulletsComp grows along
 * with it and BulletsParent holds the objects. Slots are filled as shots reach them, whereas laser
 * beams exist once the weapon is set up. Several tests rely on a new weapon starting at slot 0,
 * and choose bulletTimeToLive to keep projectiles in flight or send them back early.
 */
#include "engine/anim/animator.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/light.h"
#include "engine/render/particle_system.h"
#include "gameplay/characters/kx_character_controller.h"
#include "gameplay/weapons/kx_camera_shaker.h"
#include "gameplay/world/kx_light_animator.h"
#include "weapon_fixture.h"

#include <gtest/gtest.h>

using namespace engine;
using kx::KxWeapon;

namespace {

class KxWeaponShotTest : public ::testing::Test, public test::WeaponFixture {
protected:
    // Yaw of a launched projectile relative to the straight aim (+z), degrees.
    static float yawOf(const SceneObject& projectile) {
        return signedAngle(kForward, projectile.node().forward(), kUp);
    }
};

// A camera component that records shakes instead of moving. It keeps the factor of each call in
// order, so a test can count the calls as well as compare their strength; the second argument is
// ignored.
class RecordingCamera : public Reflect<RecordingCamera, Component>, public kx::KxCameraShaker {
public:
    static constexpr const char* kTypeName = "RecordingCamera";
    std::vector<float> shakes, explosions;
    void Shake(float factor, float) override { shakes.push_back(factor); }
    void ExplosionShake(float factor, float) override { explosions.push_back(factor); }
};

TEST_F(KxWeaponShotTest, FanSpreadsTheProjectilesEvenlyAcrossItsWidth) {
    struct Case {
        float width;
        int count;
        std::vector<float> yaws;
    } cases[] = {
        {30.0f, 3, {-10.0f, 0.0f, 10.0f}}, {40.0f, 2, {-10.0f, 10.0f}}, {0.0f, 3, {0.0f, 0.0f, 0.0f}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " degrees, " << c.count << " projectiles");
        KxWeapon& weapon = this->weapon([&](KxWeapon& w) {
            w.radialAngleDirection = c.width;
            w.BulletsPerShoot = c.count;
        });
        weapon.Shoot();
        // The weapon is new, so projectile k of its first shot sits in slot k.
        for (int k = 0; k < c.count; ++k)
            EXPECT_NEAR(yawOf(*weapon.GameBullets[k]), c.yaws[k], 1e-3f) << "k " << k;
    }
}

TEST_F(KxWeaponShotTest, SpreadGrowsWithTheDistanceToTheTarget) {
    // AccDiv 2 at 50 m moves the aim point by up to 1 m on each axis.
    KxWeapon& weapon = this->weapon([&](KxWeapon& w) {
        w.AccDiv = 2.0f;
        // Enough rounds for the whole loop, since a weapon that starts to reload would stop
        // firing.
        w.Bullets = 40;
        w.Player = world.object("Owner").ref();
        w.Player->node().setPosition(Vec3(0.0f, 1.0f, 0.0f));
    });
    float widest = 0.0f;
    for (int shot = 0; shot < 40; ++shot) {
        weapon.Shoot();
        const Node& muzzle = weapon.ShootFXPos->node();
        // The shot turns the muzzle point itself, so its forward direction now holds the spread
        // aim. Dividing by forward.z stretches that direction until it reaches the plane 50 m
        // ahead.
        const Vec3 onTargetPlane = muzzle.position() + muzzle.forward() * (50.0f / muzzle.forward().z);
        widest = std::max({widest, std::abs(onTargetPlane.x), std::abs(onTargetPlane.y - 1.0f)});
    }
    // The widest case is an aim point drawn 1 m nearer and 1 m aside: 1 m at a depth of 49 m
    // becomes 50 / 49, about 1.02 m, on the plane at 50 m.
    EXPECT_LE(widest,
              50.0f / 49.0f + 1e-3f); // seen at 50 m, an offset of up to 1 m in depth widens it a hair
    EXPECT_GT(widest, 0.5f);          // 40 draws in [-1, 1]: some lie far out
}

TEST_F(KxWeaponShotTest, AutoAimTakesTheNearestEnemyInsideTheConeAndRange) {
    KxWeapon& weapon = this->weapon([&](KxWeapon& w) {
        SceneObject& owner = world.object("Owner model");
        w.playerAnimator = owner.addComponent<Animator>();
    });
    character("Far", kx::KxActor::CHT::enemy, 1, Vec3(0.0f, 0.0f, 8.0f));
    character("Near", kx::KxActor::CHT::enemy, 1, Vec3(0.5f, 0.0f, 6.0f));
    // At about 4.2 m this enemy is nearer than the chosen one, but it stands 45 degrees off the
    // facing. The next one is straight ahead and too far, so cone and range are tested apart.
    character("Outside cone", kx::KxActor::CHT::enemy, 1, Vec3(3.0f, 0.0f, 3.0f));
    character("Out of range", kx::KxActor::CHT::enemy, 1, Vec3(0.0f, 0.0f, 12.0f));
    ASSERT_TRUE(weapon.AutoAim());
    // The enemy was placed at y = 0; the aim is 1 m higher, at its body and not at its feet.
    EXPECT_EQ(weapon.FinalTarget, Vec3(0.5f, 1.0f, 6.0f));
    EXPECT_EQ(weapon.EnemyTargetAuto, Vec3(0.5f, 1.0f, 6.0f));
}

// A reference the shot needs is missing: the weapon fires nothing and spends nothing.
TEST_F(KxWeaponShotTest, MissingReferencesFireNothingAndSpendNothing) {
    struct Case {
        const char* name;
        std::function<void(KxWeapon&)> configure;
    } cases[] = {
        {"no muzzle point", [](KxWeapon& w) { w.ShootFXPos.reset(); }},
        {"no projectile template", [](KxWeapon& w) { w.BulletPrefab = TemplateRef(); }},
        {"no aim point", [](KxWeapon& w) { w.ShootTarget.reset(); }},
        {"AI without a target", [](KxWeapon& w) { w.AIWeapon = true; }},
        {"laser without beams", [](KxWeapon& w) { w.Type = KxWeapon::WT::Laser; }},
        {"not pooled, no template",
         [](KxWeapon& w) {
             w.usePooling = false;
             w.BulletPrefab = TemplateRef();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KxWeapon& weapon = this->weapon(c.configure);
        // Counted after the set-up, so that a projectile or pool root made by the failed shot
        // would show as a difference.
        const int objects = w().liveObjectCount();
        weapon.Shoot();
        EXPECT_EQ(weapon.ActualBullets, weapon.Bullets);
        EXPECT_EQ(inFlight(weapon), 0);
        EXPECT_EQ(w().liveObjectCount(), objects);
    }
}

TEST_F(KxWeaponShotTest, EachProjectileFlashesTheLightAndShakesTheCamera) {
    struct Case {
        bool ai;
        float factor;
    } cases[] = {{false, 2.0f}, {true, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ai ? "AI" : "player");
        SceneObject& cameraObject = world.object("Camera");
        auto* camera = cameraObject.addComponent<RecordingCamera>();
        KxWeapon& weapon = this->weapon([&](KxWeapon& w) {
            w.BulletsPerShoot = 2;
            w.AIWeapon = c.ai;
            // An AI weapon does not fall back on ShootTarget: without this reference it would fire
            // nothing and the camera would record no shake.
            w.AIEnemyTarget = w.ShootTarget;
            w.playerCamera = cameraObject.ref();
            SceneObject& lamp = world.object("Lamp", &w.object());
            w.ShootFXLight = lamp.addComponent<Light>();
            lamp.addComponent<kx::KxLightAnimator>();
        });
        weapon.Shoot();
        EXPECT_EQ(camera->shakes, (std::vector<float>{c.factor, c.factor}));
        EXPECT_TRUE(weapon.ShootFXLight->getComponent<kx::KxLightAnimator>()->Animate);
    }
}

TEST_F(KxWeaponShotTest, AShotLightWithoutItsAnimatorIsLeftAlone) {
    KxWeapon& weapon = this->weapon(
        [&](KxWeapon& w) { w.ShootFXLight = world.object("Bare lamp", &w.object()).addComponent<Light>(); });
    weapon.Shoot();
    EXPECT_EQ(weapon.ActualBullets, weapon.Bullets - 1);
    // The shot itself goes through, and the lamp keeps its intensity because there is no animator
    // to start.
    EXPECT_FLOAT_EQ(weapon.ShootFXLight->intensity, 1.0f);
}

TEST_F(KxWeaponShotTest, TheShotSoundRaisesTheOwnersNoiseAndNeedsAReceiver) {
    kx::KxCharacter& owner = character("Owner", kx::KxActor::CHT::player, 0, Vec3(0.0f, 0.0f, -5.0f));
    KxWeapon& weapon = this->weapon([&](KxWeapon& w) {
        // A clip is named but no audio source is assigned. The noise still has to reach the owner,
        // as it depends on the clip and not on a sound being heard.
        w.ShootSFX = {"bang"};
        w.playerController = owner.objectRef();
        w.shootingNoise = 25.0f;
    });
    weapon.Shoot();
    EXPECT_FLOAT_EQ(owner.actualNoise, 25.0f);
    EXPECT_TRUE(world.log().contains("AudioSource")); // no audio source: the warning, not a crash

    KxWeapon& silent = this->weapon([&](KxWeapon& w) { w.playerController = owner.objectRef(); });
    // Clears the 25 left by the first weapon, so that a value above zero could only come from the
    // silent one.
    owner.actualNoise = 0.0f;
    silent.Shoot();
    EXPECT_FLOAT_EQ(owner.actualNoise, 0.0f); // no clip: no sound and no noise
}

TEST_F(KxWeaponShotTest, ThePoolWrapsAndTakesBackTheOldestProjectile) {
    KxWeapon& weapon = this->weapon([](KxWeapon& w) {
        w.Bullets = 3;
        // Longer than the test lasts, so a projectile leaves flight here only if the pool takes it
        // back.
        w.bulletTimeToLive = 10.0f;
    });
    ASSERT_EQ(weapon.poolLimit(), 3);
    weapon.Shoot();
    EXPECT_EQ(weapon.GameBullets[0]->name(), "Rifle_Bullet_0");
    world.step(5);
    const float flown = weapon.GameBullets[0]->node().position().z;
    weapon.Shoot();
    weapon.Shoot(); // the clip is empty and reloads
    // Fills the clip at once, so the fourth shot needs no waiting while the first three
    // projectiles are in flight.
    weapon.PositiveReload();
    weapon.Shoot(); // slot 0 again
    // Slot 0 was launched again from the muzzle, which puts it behind the point it had reached
    // after five steps.
    EXPECT_LT(weapon.GameBullets[0]->node().position().z, flown);
    // Four shots but three in flight: the fourth took over the oldest projectile instead of adding
    // one.
    EXPECT_EQ(inFlight(weapon), 3);
}

// A projectile is made the first time the ring reaches its slot, then reused in the same ring
// order as a pool made whole at the start: slots 0, 1, 2, 3, 0, ... whether or not a slot's
// projectile is still in flight. A weapon that never fires carries no pool at all.
TEST_F(KxWeaponShotTest, ThePoolGrowsOnlyAsShotsNeedItAndThenReusesItsRing) {
    KxWeapon& idle = this->weapon([](KxWeapon& w) { w.Bullets = 4; });
    world.step(3);
    EXPECT_TRUE(idle.GameBullets.empty());
    EXPECT_FALSE(idle.BulletsParent);

    KxWeapon& weapon = this->weapon([](KxWeapon& w) {
        w.Bullets = 4;
        w.bulletTimeToLive = 0.05f; // back in the pool well before the next shot
    });
    // Taken before the first shot, when neither the pool root nor a projectile exists for this
    // weapon.
    const int objectsBefore = w().liveObjectCount();
    std::vector<ObjectRef> launched;
    auto shoot = [&] {
        if (weapon.ActualBullets < 1) weapon.PositiveReload();
        weapon.Shoot();
        // ActualGameBullet already points to the next slot, and adding 3 modulo 4 steps back by
        // one. After the first shot it is 1, and (1 + 3) % 4 = 0; after the fourth it has wrapped
        // to 0, which gives 3.
        launched.push_back(weapon.GameBullets[(weapon.ActualGameBullet + 3) % 4]);
        world.step(10);
    };
    for (size_t shots = 1; shots <= 4; ++shots) {
        shoot();
        ASSERT_EQ(weapon.GameBullets.size(), shots);
        EXPECT_EQ(weapon.gameBulletsComp.size(), shots);
        EXPECT_EQ(launched.back()->name(), "Rifle_Bullet_" + std::to_string(shots - 1));
        EXPECT_EQ(w().liveObjectCount(), objectsBefore + 1 + static_cast<int>(shots)); // the root too
    }
    // Five more shots go once round the ring and one slot further, through 0, 1, 2, 3 and 0, and
    // must not add an object.
    for (int shot = 0; shot < 5; ++shot)
        shoot();
    EXPECT_EQ(weapon.GameBullets.size(), 4u);
    EXPECT_EQ(w().liveObjectCount(), objectsBefore + 5);
    // From the fifth shot on, the same objects have to come back in ring order, so shot i is found
    // in slot i % 4.
    for (size_t i = 4; i < launched.size(); ++i)
        EXPECT_EQ(launched[i], weapon.GameBullets[i % 4]) << "shot " << i;
    ASSERT_TRUE(weapon.BulletsParent);
    for (const ObjectRef& projectile : weapon.GameBullets)
        EXPECT_EQ(projectile->node().parentObject(), weapon.BulletsParent.get());
}

// Clip and fan sizes past any real weapon cost a bounded pool and a bounded shot: the product
// Bullets x BulletsPerShoot neither wraps (70000 x 70000 passes the int range) nor pools more
// than the stated maximum, and one shot launches at most the per-shot maximum.
TEST_F(KxWeaponShotTest, HugeClipsAndFansPoolAndFireABoundedNumber) {
    constexpr int kPool = KxWeapon::kMaxPooledProjectiles;
    constexpr int kFan = KxWeapon::kMaxProjectilesPerShot;
    struct Case {
        int bullets, perShot;
        int pooled;
        int launched; // by one shot
    } cases[] = {
        {1000000000, 1, kPool, 1},
        {70000, 70000, kPool, kFan},
        {46341, 46341, kPool, kFan},
        {10, 1000000000, 10 * kFan, 10}, // the clip runs dry within the shot
        {-4, 3, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bullets << " x " << c.perShot);
        KxWeapon& weapon = this->weapon([&](KxWeapon& w) {
            w.Bullets = c.bullets;
            w.BulletsPerShoot = c.perShot;
            w.bulletTimeToLive = 10.0f;
        });
        EXPECT_EQ(weapon.poolLimit(), c.pooled);
        weapon.Shoot();
        EXPECT_EQ(inFlight(weapon), c.launched);
        EXPECT_EQ(weapon.GameBullets.size(), static_cast<size_t>(c.launched)); // made by the shot
    }

    KxWeapon& laser = this->weapon([&](KxWeapon& w) {
        w.Type = KxWeapon::WT::Laser;
        w.laserBeamPrefab = beamTemplate();
        w.BulletsPerShoot = 1000000000;
    });
    // Beams are made at set-up, one per projectile of a shot, so the per-shot maximum has to hold
    // here already and not just in Shoot().
    EXPECT_EQ(laser.actualBeams.size(), static_cast<size_t>(kFan));
}

TEST_F(KxWeaponShotTest, ThePoolAndTheBeamsGoWithTheWeapon) {
    KxWeapon& gun = this->weapon([](KxWeapon& w) { w.WeaponName = "Gun"; });
    KxWeapon& laser = this->weapon([&](KxWeapon& w) {
        w.WeaponName = "Beamer";
        w.Type = KxWeapon::WT::Laser;
        w.laserBeamPrefab = beamTemplate();
    });
    EXPECT_EQ(rootsNamed("Gun_Bullets"), 0); // made with the first projectile
    gun.Shoot();
    ASSERT_EQ(rootsNamed("Gun_Bullets"), 1);
    // The root of the beams is there without a shot, unlike the root of the projectiles.
    ASSERT_EQ(rootsNamed("Beamer_Beams"), 1);
    // Kept as a reference and not as a pointer, because it can be tested after the projectile is
    // gone.
    const ObjectRef bullet = gun.GameBullets.front();
    // Both roots stand at the top of the scene and not under their weapon, so they do not vanish
    // as its children would: the weapon has to remove them itself.
    w().destroy(gun.object());
    w().destroy(laser.object());
    world.step();
    EXPECT_EQ(rootsNamed("Gun_Bullets"), 0);
    EXPECT_EQ(rootsNamed("Beamer_Beams"), 0);
    EXPECT_FALSE(bullet);
}

} // namespace

namespace {

class KxWeaponRecoilTest : public ::testing::Test, public test::WeaponFixture {};

// The weapon passes its kick to the controller on the owner, which applies it to the rigid body of
// the character it controls. Owner and body are separate objects here, so the speed is read from
// the body.
TEST_F(KxWeaponRecoilTest, APlayerShotKicksTheOwnerBackButAnAIShotDoesNot) {
    for (bool ai : {false, true}) {
        SCOPED_TRACE(ai ? "AI weapon" : "player weapon");
        SceneObject& owner = world.object("Owner");
        auto* controller = owner.addComponent<kx::KxCharacterController>();
        SceneObject& body = world.object("Body");
        auto* rigidBody = body.addComponent<RigidBody>();
        // Without gravity the body's velocity comes from the kick alone.
        rigidBody->setUseGravity(false);
        controller->controlledCharacter = body.ref();
        controller->InitializeController(); // takes the model's body, as the character does at creation
        KxWeapon& weapon = this->weapon([&](KxWeapon& w) {
            w.playerController = owner.ref();
            w.kickBack = 2.0f;
        });
        weapon.AIWeapon = ai;
        weapon.Shoot();
        // The negated projection on the facing is positive for a backward motion, so a kickBack of
        // 2 is expected to show as exactly 2.
        const float backward = -dot(rigidBody->velocity(), body.node().forward());
        EXPECT_FLOAT_EQ(backward, ai ? 0.0f : 2.0f);
    }
}

} // namespace
