/*
 * Checks projectiles from launch to removal: what they hit or fly through, whom they spare, how
 * they slow down, expire and explode, and which effects and parts they leave behind. Tests launch
 * from templates made by the shared fixture, adjust fields on the new projectile, step the world
 * and then compare damage, received messages or objects in the scene. A projectile can be
 * destroyed during a step, so tests that expect this keep a handle and test it before use. Cases
 * of one table share a world and are placed apart, so that one case does not disturb the next.
 */
#include "engine/physics/sphere_collider.h"
#include "gameplay/actors/kx_constants.h"
#include "gameplay/weapons/kx_message_target.h"
#include "gameplay/weapons/kx_weapon_laser_beam.h"
#include "gameplay/world/kx_destroy_timer.h"
#include "weapon_fixture.h"

#include <gtest/gtest.h>

using namespace engine;
using kx::KxActor;
using kx::KxBullet;
using kx::KxWeapon;

namespace {

class KxBulletTest : public ::testing::Test, public test::WeaponFixture {};

// An actor without a relay, as the older single-object characters are: it takes hits by the
// damage messages and tells its team and whether it lives.
class MessageActor : public Reflect<MessageActor, Component>, public kx::KxMessageTarget {
public:
    static constexpr const char* kTypeName = "TestMessageActor";
    // Binds each message name to the method that receives it. The test registers the type before
    // it adds the first component, so these bindings are in place when the projectile hits.
    static void describe(TypeBuilder<MessageActor>& t) {
        t.message(kx::msg::PlayerTeam, &MessageActor::PlayerTeam);
        t.message(kx::msg::BulletPos, &MessageActor::BulletPos);
        t.message(kx::msg::ApplyDamage, &MessageActor::ApplyDamage);
    }
    int messageTeam() const override { return team; }
    bool messageAlive() const override { return alive; }
    void PlayerTeam(int attacker) { attackerTeam = attacker; }
    void BulletPos(Vec3 position) { hitAt = position; }
    // Damage adds up instead of being overwritten, so a second hit from the same projectile would
    // show as 20 instead of 10.
    void ApplyDamage(int damage) { taken += damage; }
    int team = 1;
    bool alive = true;
    // Starts at -1 because the shooter's team is 0, so a message that never came can be told from
    // one that carried team 0.
    int attackerTeam = -1;
    Vec3 hitAt{0.0f};
    int taken = 0;
};

// A projectile reaches a relay-less actor of another team by the message sequence (attacker's
// team, hit position, damage); its own team's and a dead one are spared, as relay characters are.
TEST_F(KxBulletTest, RelayLessActorsOfAnotherTeamTakeTheHitByMessages) {
    registerType<MessageActor>();
    struct Case {
        int targetTeam;
        bool alive;
        int damage;
    };
    float x = 0.0f;
    // A living actor of team 1 loses 10. The other two cases change one condition each, the team
    // or the life, and must lose nothing.
    for (const Case c : {Case{1, true, 10}, Case{0, true, 0}, Case{1, false, 0}}) {
        SCOPED_TRACE(testing::Message() << "team " << c.targetTeam << (c.alive ? " alive" : " dead"));
        x += 10.0f;
        SceneObject& target = box("Legacy Enemy", Vec3(x, 1.0f, 4.0f), Vec3(0.8f, 2.0f, 0.8f), "Enemy");
        auto* actor = target.addComponent<MessageActor>();
        actor->team = c.targetTeam;
        actor->alive = c.alive;
        launch(projectileTemplate("Shot"), Vec3(x, 1.0f, 0.0f), Vec3(x, 1.0f, 4.0f), 0, 1.0f, 10);
        world.run(0.2f);
        EXPECT_EQ(actor->taken, c.damage);
        if (c.damage > 0) {
            EXPECT_EQ(actor->attackerTeam, 0);
            EXPECT_FLOAT_EQ(actor->hitAt.x, x) << "the projectile's position at the hit, on its line";
            // The target is 0.8 deep and centred at z 4, so its front face is at 3.6. The reported
            // position must lie before that face, as the projectile stops short of the surface it
            // detects.
            EXPECT_LT(actor->hitAt.z, 3.6f);
        }
    }
}

TEST_F(KxBulletTest, LooksAheadTwoFramesOfTravelButAtLeast0_8Metres) {
    // The expected reach is the larger of 0.8 and twice the speed: 0.2 gives 0.4 and is raised to
    // 0.8, while 3.0 gives 6.0.
    struct Case {
        float speed;
        float reach;
    } cases[] = {{0.2f, 0.8f}, {3.0f, 6.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        for (const bool inReach : {true, false}) {
            // The wall's face lies just inside or just beyond the look-ahead after the first move.
            const float face = c.speed + c.reach + (inReach ? -0.05f : 0.05f);
            // Speed 0.2 starts at z 120 and 170, speed 3.0 at 400 and 450, so each probe has its
            // own wall far from the others.
            const float z = 100.0f * (1 + c.speed) + (inReach ? 0.0f : 50.0f); // apart from earlier walls
            // Half the wall's thickness is added to its centre, which puts the front face exactly
            // at the chosen distance.
            box("Wall", Vec3(0.0f, 1.0f, z + face + 0.5f), Vec3(4.0f, 4.0f, 1.0f));
            Ref<KxBullet> bullet = &launch(projectileTemplate("Probe"), Vec3(0.0f, 1.0f, z),
                                           Vec3(0.0f, 1.0f, z + 10.0f), 0, c.speed);
            // Only one step is allowed. In a second frame the slow probe would be at 0.4 and reach
            // 1.2, past the far face at 1.05, and the case beyond reach would hit too.
            world.step();
            // A hit projectile that is not pooled is gone by the end of the frame.
            const bool hit = !bullet || bullet->alreadyDestroyed;
            EXPECT_EQ(hit, inReach) << (inReach ? "inside" : "beyond");
        }
    }
}

TEST_F(KxBulletTest, SlowingProjectilesStopChangingSpeedAtOneCentimetrePerFrame) {
    KxBullet& bullet = launch(projectileTemplate("Slow"), Vec3(0.0f), Vec3(0.0f, 0.0f, 1.0f), 0, 2.0f);
    bullet.BulletAccel = -1.0f;
    // The runs below add up to 4 seconds, so the projectile must live longer than that for its
    // speed to be read at the end.
    bullet.timeToLive = 10.0f;
    world.run(1.0f);
    // One second at -1 per second takes the speed from 2 to about 1. The tolerance leaves room for
    // a frame's worth of slowing.
    EXPECT_NEAR(bullet.BulletSpeed, 1.0f, 0.021f);
    // Without a lower limit another 2.5 seconds would bring the speed to about -1.5.
    world.run(2.5f);
    EXPECT_LE(bullet.BulletSpeed, 0.01f);
    // The speed changes in whole frame steps, so the last one may carry it a little past 0.01,
    // even below zero, but by no more than one step.
    EXPECT_GT(bullet.BulletSpeed, 0.01f - 0.021f);
    const float settled = bullet.BulletSpeed;
    world.run(0.5f);
    EXPECT_FLOAT_EQ(bullet.BulletSpeed, settled);
}

TEST_F(KxBulletTest, FliesThroughBulletsTaggedCollidersAndTriggers) {
    kx::KxCharacter& enemy = character("Enemy", KxActor::CHT::enemy, 1, Vec3(0.0f, 0.0f, 6.0f));
    // The glass at z 2 and the trigger sphere spanning z 3 to 5 both lie on the straight line to
    // the enemy at z 6.
    box("Glass", Vec3(0.0f, 1.0f, 2.0f), Vec3(2.0f, 2.0f, 0.2f), "Bullets");
    SceneObject& noise = world.object("Noise sphere");
    noise.node().setPosition(Vec3(0.0f, 1.0f, 4.0f));
    auto* sphere = noise.addComponent<SphereCollider>();
    sphere->isTrigger = true;
    sphere->radius = 1.0f;
    KxBullet& bullet =
        launch(projectileTemplate("Plain"), Vec3(0.0f, 1.0f, 0.0f), Vec3(0.0f, 1.0f, 6.0f), 0, 0.5f);
    // Taken before stepping, because the reference to the projectile is no longer usable once it
    // has ended.
    const ObjectRef handle = bullet.objectRef();
    // At 0.5 a frame the enemy's centre is 12 frames away, so 15 steps are enough to arrive.
    world.step(15);
    EXPECT_EQ(lost(enemy), 10);
    EXPECT_FALSE(handle); // ended at the enemy
}

// Only a projectile that moves by its own ray leaves the broadphase; queries that look for
// triggers still find it exactly where it flies.
TEST_F(KxBulletTest, RayMovedProjectilesKeepTheirTriggersOutOfTheBroadphase) {
    for (const bool pushed : {false, true}) {
        SCOPED_TRACE(pushed ? "moved by physics" : "moved by its ray");
        const float x = pushed ? 10.0f : 0.0f;
        KxBullet& bullet =
            launch(projectileTemplate(pushed ? "Pushed" : "Flying", {{"UsePhysicsToTranslate", pushed}}),
                   Vec3(x, 1.0f, 0.0f), Vec3(x, 1.0f, 10.0f), 0, 0.5f);
        // Four frames at 0.5 carry the projectile about 2 units, enough for the check below that
        // it has passed z 1.
        world.step(4);
        EXPECT_EQ(bullet.getComponent<Collider>()->inBroadphase, pushed);
        bullet.setEnabled(false); // held still for one step, so that queries see where it is
        world.step();
        const Vec3 at = bullet.node().position();
        if (!pushed) EXPECT_GT(at.z, 1.0f); // it has flown
        // The ray starts 4 above the projectile and points down. Triggers are asked for
        // explicitly, since the projectile's collider is one.
        std::optional<RayHit> hit = w().system<PhysicsWorld>().raycast(
            Ray{at + Vec3(0.0f, 4.0f, 0.0f), kDown}, kInfinity, LayerMask::all(), QueryTriggers::Collide);
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->object, bullet.objectRef());
        // The top of the collider is 0.05 above its centre, so the ray meets it after 3.95. A
        // stale collider position would give another distance or no hit.
        EXPECT_NEAR(hit->distance, 4.0f - 0.05f, 1e-3f);
    }
}

// Damage counts per collider and not per actor: a rocket of 30 costs an enemy with one collider 30
// and one with two colliders 60.
TEST_F(KxBulletTest, AnExplosionHitsEveryColliderOfAnEnemyInItsRadius) {
    struct Case {
        int colliders;
        int expectedLoss;
    } cases[] = {{1, 30}, {2, 60}};
    float x = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.colliders);
        kx::KxCharacter& enemy = character("Enemy" + std::to_string(c.colliders), KxActor::CHT::enemy, 1,
                                           Vec3(x, 0.0f, 3.0f), c.colliders);
        Ref<KxBullet> rocket =
            &launch(projectileTemplate("Rocket", {{"RadialDamage", true}, {"DamageRadius", 3}}),
                    Vec3(x, 1.0f, 0.0f), Vec3(x, 1.0f, 3.0f), 0, 0.5f, 30);
        // Eight frames at 0.5 cover 4 units, more than the 3 to the enemy. Afterwards the rocket
        // may be gone or only marked as destroyed, and both count as ended.
        world.step(8);
        EXPECT_TRUE(!rocket || rocket->alreadyDestroyed);
        EXPECT_EQ(lost(enemy), c.expectedLoss);
        x += 20.0f;
    }
}

// Who is spared by whom. The shooter's team is 0 throughout.
TEST_F(KxBulletTest, TeamRulesOfRocketsShotsGrenadesAndBeams) {
    enum class Kind { Rocket, Shot, Grenade, FriendlyGrenade, Beam };
    enum class Victim { Player, AIPlayer, Enemy, Vehicle };
    // The outcome depends on the kind of victim as well as on its team. A grenade with friendly
    // fire hurts a player of team 0 but spares an enemy of team 0, and it does not damage a
    // vehicle of team 1. A beam hurts an enemy even on team 0, yet spares a player or AI player
    // there.
    struct Case {
        Kind kind;
        Victim victim;
        int victimTeam;
        bool damaged;
    } cases[] = {
        {Kind::Rocket, Victim::Player, 0, false},
        {Kind::Rocket, Victim::Player, 1, true},
        {Kind::Rocket, Victim::Enemy, 0, false},
        {Kind::Rocket, Victim::Enemy, 1, true},
        {Kind::Rocket, Victim::Vehicle, 1, true},
        {Kind::Rocket, Victim::Vehicle, 0, false},
        {Kind::Shot, Victim::Player, 0, false},
        {Kind::Shot, Victim::Enemy, 1, true},
        {Kind::Shot, Victim::AIPlayer, 0, false},
        {Kind::Shot, Victim::Vehicle, 1, true},
        {Kind::Grenade, Victim::Player, 0, true},
        {Kind::Grenade, Victim::Enemy, 0, false},
        {Kind::Grenade, Victim::Enemy, 1, true},
        {Kind::Grenade, Victim::Vehicle, 1, false},
        {Kind::FriendlyGrenade, Victim::Player, 0, false},
        {Kind::FriendlyGrenade, Victim::Player, 1, true},
        {Kind::Beam, Victim::Player, 0, false},
        {Kind::Beam, Victim::Player, 1, true},
        {Kind::Beam, Victim::Enemy, 0, true},
        {Kind::Beam, Victim::AIPlayer, 0, false},
        {Kind::Beam, Victim::AIPlayer, 1, true},
    };
    float x = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << static_cast<int>(c.kind) << " victim "
                                        << static_cast<int>(c.victim) << " team " << c.victimTeam);
        // Lanes are 30 apart, so an explosion in one does not reach the victim of another. The x
        // also makes the name unique, as in Victim30 and Victim60.
        x += 30.0f;
        const Vec3 at(x, 0.0f, 4.0f);
        // Characters and vehicles are held through their common base, so one check after the
        // switch serves them all.
        KxActor* victim = nullptr;
        const std::string name = "Victim" + std::to_string(static_cast<int>(x));
        switch (c.victim) {
        case Victim::Player:
            victim = &character(name, KxActor::CHT::player, c.victimTeam, at);
            break;
        case Victim::AIPlayer:
            victim = &character(name, KxActor::CHT::friendlyAI, c.victimTeam, at);
            break;
        case Victim::Enemy:
            victim = &character(name, KxActor::CHT::enemy, c.victimTeam, at);
            break;
        case Victim::Vehicle:
            victim = &vehicle(name, c.victimTeam, at + Vec3(0.0f, 0.75f, 0.0f));
            break;
        }
        const Vec3 from(x, 1.0f, 0.0f);
        const Vec3 toward(x, 1.0f, 4.0f);
        switch (c.kind) {
        case Kind::Rocket:
            launch(projectileTemplate("TeamRocket", {{"RadialDamage", true}}), from, toward, 0);
            break;
        case Kind::Shot:
            launch(projectileTemplate("TeamShot"), from, toward, 0);
            break;
        case Kind::Grenade:
        case Kind::FriendlyGrenade: {
            // The grenade starts 1 unit before the victim and is moved by physics. Its short timer
            // sets it off close by, within the steps run below.
            KxBullet& grenade = launch(
                projectileTemplate("TeamGrenade", {{"isGrenade", true}, {"UsePhysicsToTranslate", true}}),
                toward + Vec3(0.0f, 0.0f, -1.0f), toward, 0);
            grenade.explodeTimer = 0.05f;
            // This flag is the only difference between the two grenade kinds in the table.
            grenade.friendlyFire = c.kind == Kind::Grenade;
            break;
        }
        case Kind::Beam: {
            KxWeapon& laser = this->weapon([&](KxWeapon& w) {
                w.Type = KxWeapon::WT::Laser;
                w.laserBeamPrefab = beamTemplate();
                w.BulletDamage = 10;
            });
            // The weapon's parent is moved to the lane and the weapon follows it. The aim point is
            // set separately, since the beam is fired towards it.
            laser.object().node().parentObject()->node().setPosition(Vec3(x, 0.0f, 0.0f));
            laser.ShootTarget->node().setPosition(toward);
            laser.Shoot();
            break;
        }
        }
        world.step(10);
        // Only whether something was lost is compared, because the table is about who is spared
        // and not about amounts.
        EXPECT_EQ(lost(*victim) > 0, c.damaged) << "lost " << lost(*victim);
    }
}

TEST_F(KxBulletTest, PropsTakeTheHitSequenceAndNoDamageWithoutBloodEffects) {
    // The list is compared in order, so position must come before temperature and temperature
    // before damage. Without blood effects only the damage message drops out, while a prop of the
    // shooter's own team gets no message at all.
    struct Case {
        bool blood;
        int propTeam;
        std::vector<std::string> received;
        int damage;
    } cases[] = {{true, 1, {"BulletPos", "ApplyTempMod", "ApplyDamage"}, 10},
                 {false, 1, {"BulletPos", "ApplyTempMod"}, 0},
                 {true, 0, {}, 0}};
    float x = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "blood " << c.blood << " team " << c.propTeam);
        // The call needs the explicit this, because the new local variable has the same name and
        // already hides the method in its own initializer.
        test::HitRecorder& prop = this->prop("Crate", c.propTeam, Vec3(x, 1.0f, 4.0f));
        KxBullet& shot = launch(projectileTemplate("PropShot"), Vec3(x, 1.0f, 0.0f), Vec3(x, 1.0f, 4.0f), 0);
        // Fields can still be set after the launch, as nothing is hit until the world is stepped.
        shot.generatesBloodDamage = c.blood;
        shot.temperatureMod = 0.5f;
        world.step(10);
        EXPECT_EQ(prop.received, c.received);
        EXPECT_EQ(prop.damage, c.damage);
        x += 10.0f;
    }
}

TEST_F(KxBulletTest, AVictimsOwnEffectReplacesTheImpactAndLeavesNoDecal) {
    kx::KxCharacter& enemy = character("Enemy", KxActor::CHT::enemy, 1, Vec3(0.0f, 0.0f, 4.0f));
    enemy.DamageFX = marker("Blood");
    box("Wall", Vec3(10.0f, 1.0f, 4.5f), Vec3(2.0f, 2.0f, 1.0f));
    const TemplateRef shot = projectileTemplate("Decorated");
    // The same template is fired at the enemy at x 0 and at the wall at x 10. Both projectiles
    // carry sparks and a hole, so any difference comes from what they hit.
    for (const float x : {0.0f, 10.0f}) {
        KxBullet& bullet = launch(shot, Vec3(x, 1.0f, 0.0f), Vec3(x, 1.0f, 4.0f), 0);
        bullet.DefaultImpactFX = marker("Sparks");
        bullet.DefaultImpactDecal = marker("Hole");
    }
    world.step(10);
    EXPECT_EQ(rootsNamed("Blood"), 1);
    EXPECT_EQ(rootsNamed("Sparks"), 1); // only at the wall
    SceneObject* wall = w().find("Wall");
    ASSERT_NE(wall, nullptr);
    ASSERT_NE(wall->node().findChild("Hole"), nullptr); // the decal sticks to the wall
    // The hole was found as a child of the wall, and none may lie loose at the scene root.
    EXPECT_EQ(rootsNamed("Hole"), 0);
}

TEST_F(KxBulletTest, AnExpiredProjectileLeavesNothingBehind) {
    KxBullet& bullet = launch(projectileTemplate("Short lived"), Vec3(0.0f), Vec3(0.0f, 0.0f, 1.0f), 0, 0.1f);
    // Nothing stands in the path, so only the timer can end this projectile. The effects set below
    // would appear if expiry were handled like an impact.
    bullet.timeToLive = 0.1f;
    bullet.DefaultImpactFX = marker("Sparks");
    bullet.DefaultImpactDecal = marker("Hole");
    const ObjectRef handle = bullet.objectRef();
    world.step(10);
    EXPECT_FALSE(handle);
    EXPECT_EQ(rootsNamed("Sparks"), 0);
    EXPECT_EQ(rootsNamed("Hole"), 0);
}

// Trails and smoke stay where the projectile ended and are removed after ten seconds, whether
// the projectile was pooled (its part is deactivated, and shown again on reuse) or not.
TEST_F(KxBulletTest, DetachedPartsOutliveTheProjectileForTenSeconds) {
    // The part's id is what the DetachOnDie entry refers to with a leading @. Its offset of -0.3
    // is checked again at the end, after reuse.
    const nlohmann::json trail =
        nlohmann::json::array({{{"name", "Trail"}, {"id", "trail"}, {"position", {0, 0, -0.3}}}});
    const TemplateRef source = projectileTemplate("Trailing", {{"DetachOnDie", {"@trail"}}}, trail);
    box("Wall", Vec3(0.0f, 1.0f, 5.0f), Vec3(4.0f, 4.0f, 1.0f));

    KxBullet& loose = launch(source, Vec3(0.0f, 1.0f, 0.0f), Vec3(0.0f, 1.0f, 5.0f), 0);
    // The handle is copied out before stepping, because the list belongs to a projectile that is
    // destroyed at the wall.
    const ObjectRef loosePart = loose.DetachOnDie.front();

    KxWeapon& weapon = this->weapon([&](KxWeapon& w) {
        w.BulletPrefab = source;
        w.Bullets = 1; // a pool of one: the next shot reuses it
    });
    weapon.object().node().parentObject()->node().setPosition(Vec3(1.0f, 0.0f, 0.0f));
    weapon.ShootTarget->node().setPosition(Vec3(1.0f, 1.0f, 5.0f));
    weapon.Shoot();
    // This projectile comes from the weapon's pool and is kept after its hit, so the reference can
    // be used again after the second shot.
    KxBullet& pooled = *weapon.gameBulletsComp.front();
    const ObjectRef pooledPart = pooled.DetachOnDie.front();

    world.step(10);
    ASSERT_TRUE(loosePart);
    EXPECT_FALSE(loosePart->node().parent()); // left at the scene root
    EXPECT_NE(loosePart->getComponent<kx::KxDestroyTimer>(), nullptr);
    // The pooled projectile lets go of its part too, although the projectile itself stays in
    // existence.
    EXPECT_NE(pooledPart->node().parentObject(), &pooled.object());
    // The parts came off during the ten steps above, so after 9.5 more seconds they are still
    // inside their ten seconds, and one second later they are past them.
    world.run(9.5f);
    EXPECT_TRUE(loosePart);
    EXPECT_TRUE(pooledPart->activeSelf());
    world.run(1.0f);
    EXPECT_FALSE(loosePart); // destroyed
    // The pooled part still exists and is only inactive, whereas the loose one is gone.
    EXPECT_FALSE(pooledPart->activeSelf());

    // The single bullet has been fired, so the weapon is reloaded before the next shot takes the
    // same projectile from the pool.
    weapon.PositiveReload();
    weapon.Shoot();
    EXPECT_EQ(pooledPart->node().parentObject(), &pooled.object());
    EXPECT_TRUE(pooledPart->activeInHierarchy());
    // Reuse must restore the offset from the template as well as the parent, or the trail would
    // start from where it was left at the wall.
    EXPECT_NEAR(pooledPart->node().localPosition().z, -0.3f, 1e-5f);
}

} // namespace
