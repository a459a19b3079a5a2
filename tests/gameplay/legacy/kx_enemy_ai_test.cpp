// The legacy enemy: hits and deaths of soldiers and pods, temperature, the damage flash, and the
// targets it hunts (the older player counts as a living target).

#include "engine/anim/animator.h"
#include "engine/scene/world.h"
#include "engine/ui/world_text.h"
#include "gameplay/actors/kx_constants.h"
#include "gameplay/world/kx_destroy_timer.h"
#include "legacy_fixture.h"

#include <gtest/gtest.h>

using namespace engine;
using kx::KxDestroyTimer;
using kx::KxEnemyAI;

namespace {

// Counts the "EnemyDead" messages that reach it from below, as a kill objective or spawner would.
class KillCounter : public Reflect<KillCounter, Component> {
public:
    static constexpr const char* kTypeName = "TestKillCounter";
    static void describe(TypeBuilder<KillCounter>& t) {
        t.message(kx::msg::EnemyDead, &KillCounter::EnemyDead);
    }
    void EnemyDead() { ++kills; }
    int kills = 0;
};

class LegacyEnemyTest : public test::LegacyFixture {
protected:
    void SetUp() override {
        LegacyFixture::SetUp();
        registerType<KillCounter>();
    }
    // A hit the way a projectile delivers it: position first, then the damage.
    void hit(KxEnemyAI& enemy, int damage, const Vec3& from = Vec3(0.0f, 1.0f, -3.0f)) {
        world->send(enemy.object(), kx::msg::BulletPos, from);
        world->send(enemy.object(), kx::msg::ApplyDamage, damage);
    }
};

// A killing blow of at least damageThreshold (50) makes the soldier's death explosive: the effect
// replaces the body. A weaker one leaves the body with the blood effect on the ground.
TEST_F(LegacyEnemyTest, AKillingBlowAtTheThresholdExplodesTheSoldier) {
    struct Case {
        int blow;
        bool explodes;
    };
    for (const Case c : {Case{50, true}, Case{49, false}}) {
        SCOPED_TRACE(c.blow);
        KxEnemyAI& soldier = spawnEnemy("legacy_soldier", Vec3(0.0f, 0.0f, 20.0f));
        world.step(2);
        soldier.Health = c.blow;
        const ObjectRef body = soldier.objectRef();
        SceneObject* explosion = soldier.explosiveDeathEffect();
        SceneObject* blood = soldier.deathEffect();
        ASSERT_TRUE(explosion && blood);
        hit(soldier, c.blow);
        world.step(1);
        EXPECT_EQ(explosion->activeSelf(), c.explodes);
        EXPECT_EQ(blood->activeSelf(), !c.explodes);
        EXPECT_EQ(static_cast<bool>(body), !c.explodes) << "an explosive death removes the body";
        if (body) world->destroy(*body.get());
        world.step(1);
    }
}

// Traps and temperature kill by passive damage: a temperature death (below the explosive
// threshold) shows no death effect.
TEST_F(LegacyEnemyTest, APassiveKillIsATemperatureDeathWithoutTheDeathEffect) {
    KxEnemyAI& soldier = spawnEnemy("legacy_soldier", Vec3(0.0f, 0.0f, 20.0f));
    world.step(2);
    soldier.Health = 10;
    world->send(soldier.object(), kx::msg::ApplyDamagePassive, 10);
    world.step(1);
    EXPECT_TRUE(soldier.dead);
    EXPECT_EQ(soldier.actualState, KxEnemyAI::AIState::Dead);
    ASSERT_TRUE(soldier.deathEffect());
    EXPECT_FALSE(soldier.deathEffect()->activeSelf());
}

// A pod reports its death twice, so the kill count above it rises by two; a second killing hit in
// the same frame (two bullets of one burst) does not kill it again.
TEST_F(LegacyEnemyTest, APodsDeathCountsTwiceAndOnlyOnce) {
    SceneObject& objective = world.object("Objective");
    auto* counter = objective.addComponent<KillCounter>();
    KxEnemyAI& pod = spawnEnemy("legacy_pod", Vec3(0.0f, 0.0f, 20.0f), 0.0f, &objective);
    world.step(2);
    hit(pod, 100);
    hit(pod, 100);
    world.step(1);
    EXPECT_EQ(counter->kills, 2);
    EXPECT_EQ(pod.object().name(), "LegacyPod_DEAD");
    EXPECT_EQ(pod.object().tag(), kx::tag::Untagged);
    const KxDestroyTimer* timer = pod.getComponent<KxDestroyTimer>();
    ASSERT_TRUE(timer);
    EXPECT_TRUE(timer->enabled()) << "destroyOnDead switches the body's timer on";
}

// A pod built without its "Root" core or destroy timer still breaks down: renamed, reported.
TEST_F(LegacyEnemyTest, APodWithoutCoreOrTimerStillDies) {
    SceneObject& objective = world.object("Objective");
    auto* counter = objective.addComponent<KillCounter>();
    KxEnemyAI& pod = spawnEnemy("legacy_pod", Vec3(0.0f, 0.0f, 20.0f), 0.0f, &objective);
    world->destroyImmediate(*pod.node().findChild("Root"));
    world->destroyImmediate(*pod.getComponent<KxDestroyTimer>());
    world.step(2);
    hit(pod, 100);
    world.step(2);
    EXPECT_TRUE(pod.dead);
    EXPECT_EQ(counter->kills, 2);
}

// Hits on an enemy without a weapon, and with hitAnimsMaxTypes 0 (the loader refuses it, code
// may still set it), react as any hit: health, flash and the hit animation's type 0.
TEST_F(LegacyEnemyTest, AnUnarmedEnemyWithoutHitAnimationsTakesHits) {
    SceneObject& object = *spawn("templates/legacy/legacy_soldier.json", Vec3(0.0f, 0.0f, 20.0f));
    KxEnemyAI& soldier = *object.getComponent<KxEnemyAI>();
    soldier.AssignedWeapon = TemplateRef();
    soldier.hitAnimsMaxTypes = 0;
    world.step(2);
    ASSERT_FALSE(soldier.weapon);
    hit(soldier, 10);
    world.step(1);
    EXPECT_EQ(soldier.Health, 50);
    EXPECT_TRUE(soldier.damaged());
    EXPECT_EQ(soldier.animator()->getInt("Type"), 0);
}

// After a hit the flash fades out of sight within a fraction of a second (it eases toward 0 and
// ends at exactly 0 only once the value is down to float rounding).
TEST_F(LegacyEnemyTest, TheDamageFlashFadesQuickly) {
    KxEnemyAI& soldier = spawnEnemy("legacy_soldier", Vec3(0.0f, 0.0f, 20.0f));
    world.step(2);
    hit(soldier, 5);
    world.step(1);
    EXPECT_TRUE(soldier.damaged());
    EXPECT_GT(soldier.damagedTimer(), 0.5f);
    world.run(0.5f);
    EXPECT_LT(soldier.damagedTimer(), 0.01f);
}

// A frozen enemy (temperature 0.5) takes its temperature damage, 5 a second, and shows the frozen
// effect; nothing brings the temperature back to 1.
TEST_F(LegacyEnemyTest, AFrozenEnemyTakesFiveDamageASecond) {
    KxEnemyAI& soldier = spawnEnemy("legacy_soldier", Vec3(0.0f, 0.0f, 20.0f));
    world.step(2);
    world->send(soldier.object(), kx::msg::ApplyTempMod, -0.5f);
    const int before = soldier.Health;
    world.run(4.05f);
    EXPECT_NEAR(before - soldier.Health, 20, 5);
    EXPECT_FLOAT_EQ(soldier.temperature, 0.5f);
    ASSERT_TRUE(soldier.frozenEffect());
    EXPECT_TRUE(soldier.frozenEffect()->activeSelf());
}

// The older player has no relay; it counts as a living target (through its inventory), so a
// hostile legacy soldier that sees it aims at it, and lets it go once it died.
TEST_F(LegacyEnemyTest, AHostileSoldierHuntsTheLegacyPlayerWhileItLives) {
    spawnPlayer(Vec3(0.0f, 0.0f, 0.0f));
    KxEnemyAI& soldier = spawnEnemy("legacy_soldier", Vec3(0.0f, 0.0f, 10.0f), 180.0f);
    soldier.standInPlace = true;
    world.run(1.0f);
    EXPECT_EQ(soldier.playerTransform.get(), &inventory->object());
    EXPECT_TRUE(soldier.actualState == KxEnemyAI::AIState::AimingPlayer ||
                soldier.actualState == KxEnemyAI::AIState::Attacking)
        << static_cast<int>(soldier.actualState);
    EXPECT_TRUE(soldier.animator()->getBool("Aiming"));

    world->send(inventory->object(), kx::msg::ApplyDamagePassive, 1000);
    world.run(0.5f);
    EXPECT_TRUE(inventory->isDead);
    EXPECT_FALSE(soldier.playerTransform);
    EXPECT_EQ(soldier.actualState, KxEnemyAI::AIState::Patrol);
}

// A hostile legacy enemy also hunts the players' allies: a friendly legacy soldier (which tags
// itself "AIPlayer") joins its candidates after the players.
TEST_F(LegacyEnemyTest, AHostileEnemyAlsoHuntsThePlayersAllies) {
    spawnPlayer(Vec3(0.0f, 0.0f, -20.0f));
    SceneObject* allyObject = spawn("templates/legacy/legacy_soldier.json", Vec3(10.0f, 0.0f, 0.0f));
    KxEnemyAI& ally = *allyObject->getComponent<KxEnemyAI>();
    ally.friendlyAI = true;
    KxEnemyAI& enemy = spawnEnemy("legacy_soldier", Vec3(-10.0f, 0.0f, 0.0f));
    world.step(2);
    EXPECT_EQ(ally.object().tag(), kx::tag::AIPlayer);
    EXPECT_EQ(ally.team, 0);
    enemy.FindPlayers();
    ASSERT_EQ(enemy.play.size(), 2u);
    EXPECT_EQ(enemy.play[0].get(), &inventory->object());
    EXPECT_EQ(enemy.play[1].get(), &ally.object());
    EXPECT_EQ(enemy.playerTransform.get(), &ally.object()) << "the ally is the nearer target";
}

// Releasing F1 shows the debug label, which then follows the state the soldier is in (an aimed
// target: yellow), and releasing it again hides it.
TEST_F(LegacyEnemyTest, ReleasingF1ShowsTheStateOnTheDebugLabel) {
    spawnPlayer(Vec3(0.0f, 0.0f, 0.0f));
    KxEnemyAI& soldier = spawnEnemy("legacy_soldier", Vec3(0.0f, 0.0f, 10.0f), 180.0f);
    soldier.standInPlace = true;
    soldier.doNotAttackPlayer = false;
    SceneObject& label = world.object("Label", &soldier.object());
    soldier.DebugText = label.addComponent<WorldText>();
    // The shipped soldier carries no label: it gets one above itself when F1 first shows them.
    KxEnemyAI& unlabelled = spawnEnemy("legacy_soldier", Vec3(8.0f, 0.0f, 10.0f), 180.0f);
    unlabelled.standInPlace = true;
    world.step(2);
    EXPECT_FALSE(soldier.DebugText->enabled()) << "hidden at start while DebugOn is off";
    pad.key("F1", true);
    world.step();
    pad.key("F1", false);
    world.run(1.0f);
    ASSERT_TRUE(soldier.DebugOn);
    EXPECT_TRUE(soldier.DebugText->enabled());
    ASSERT_EQ(soldier.actualState, KxEnemyAI::AIState::AimingPlayer);
    EXPECT_EQ(soldier.DebugText->text.substr(0, soldier.DebugText->text.find('\n')), "AimingPlayer");
    EXPECT_EQ(soldier.DebugText->color, Color::yellow * 2.0f);
    ASSERT_TRUE(unlabelled.DebugText);
    EXPECT_EQ(unlabelled.DebugText->object().node().parentObject(), &unlabelled.object());
    EXPECT_TRUE(unlabelled.DebugText->enabled());
    EXPECT_FALSE(unlabelled.DebugText->text.empty());
    pad.key("F1", true);
    world.step();
    pad.key("F1", false);
    world.step();
    EXPECT_FALSE(soldier.DebugOn);
    EXPECT_FALSE(soldier.DebugText->enabled());
}

} // namespace
