// Traps with the shipped player and the shipped trap templates: each kind's damage rhythm and
// slow-down and their release, a trap without an effect, a trap switched off with a player
// inside, and the effects a usable device has on a trap.

#include "engine/physics/box_collider.h"
#include "engine/physics/rigid_body.h"
#include "gameplay/weapons/weapon_fixture.h"
#include "gameplay/world/destroyed_counter.h"
#include "gameplay/world/world_devices_scene.h"

using namespace engine;
using kx::KxCharacter;
using kx::KxTraps;
using kx::KxUsableDevice;
using test::DevicesScene;

namespace {

const Vec3 kTrapAt{0.0f, 0.0f, 6.0f};
const Vec3 kOutside{0.0f, 0.0f, -4.0f};

int lost(const KxCharacter& player) {
    return player.Health - player.ActualHealth;
}

float speedOf(const KxCharacter& player) {
    return player.characterController->m_MoveSpeedSpecialModifier;
}

} // namespace

// The first tick comes 0.1 s after entering, then one every interval while the player stays;
// leaving stops the ticks and gives back normal speed. An explosive trap stops after each tick
// and is armed again by the next contact, so it too goes off once per interval.
TEST(TrapsTest, EachTrapKindTicksAtItsIntervalSlowsAndLetsGoOnLeaving) {
    struct Case {
        const char* path;
        int damage;
        float interval;
        float speedInside;
    };
    const Case cases[] = {
        {"templates/props/trap_fire.json", 10, 1.0f, 1.0f},
        {"templates/props/trap_slow.json", 3, 1.0f, 0.4f},
        {"templates/props/trap_explosive.json", 35, 1.5f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        DevicesScene s;
        KxTraps& trap = s.placeFrom<KxTraps>(c.path, kTrapAt);
        KxCharacter& player = s.standingPlayer("Player1", kOutside);
        ASSERT_EQ(lost(player), 0);

        s.walkTo(player, kTrapAt, 1);
        s.world.run(0.05f);
        EXPECT_EQ(lost(player), 0) << "nothing before 0.1 s";
        EXPECT_FLOAT_EQ(speedOf(player), c.speedInside);
        s.world.run(0.1f);
        EXPECT_EQ(lost(player), c.damage) << "the first tick";
        s.world.run(c.interval - 0.1f);
        EXPECT_EQ(lost(player), c.damage) << "not again within the interval";
        s.world.run(0.2f);
        EXPECT_EQ(lost(player), 2 * c.damage) << "one tick per interval";
        EXPECT_TRUE(trap.vfxInstance->activeSelf()) << "the effect played";

        s.walkTo(player, kOutside);
        EXPECT_FLOAT_EQ(speedOf(player), 1.0f);
        s.world.run(2.0f * c.interval);
        EXPECT_EQ(lost(player), 2 * c.damage) << "no ticks once outside";
        EXPECT_TRUE(trap.playerGO.empty());
    }
}

TEST(TrapsTest, ATrapWithoutAnEffectTemplateDealsNoDamage) {
    DevicesScene s;
    KxTraps& trap = s.placeFrom<KxTraps>("templates/props/trap_fire.json", kTrapAt);
    trap.vfxPrefab = {};
    KxCharacter& player = s.standingPlayer("Player1", kOutside);
    s.walkTo(player, kTrapAt, 1);
    s.world.run(3.0f);
    EXPECT_TRUE(trap.damageOn);
    EXPECT_EQ(lost(player), 0);
}

// A slowing trap switched off while a player stands in it no longer sees the player leave, so
// it gives back normal speed itself: by its flag, by disabling it or by deactivating its object.
TEST(TrapsTest, ASlowingTrapSwitchedOffWithAPlayerInsideGivesBackNormalSpeed) {
    struct Case {
        const char* how;
        void (*switchOff)(KxTraps&);
    };
    const Case cases[] = {
        {"isActive off", [](KxTraps& t) { t.isActive = false; }},
        {"component disabled", [](KxTraps& t) { t.setEnabled(false); }},
        {"object deactivated", [](KxTraps& t) { t.object().setActive(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        DevicesScene s;
        KxTraps& trap = s.placeFrom<KxTraps>("templates/props/trap_slow.json", kTrapAt);
        KxCharacter& player = s.standingPlayer("Player1", kOutside);
        s.walkTo(player, kTrapAt);
        ASSERT_FLOAT_EQ(speedOf(player), 0.4f);

        c.switchOff(trap);
        s.world.step(2);
        EXPECT_FLOAT_EQ(speedOf(player), 1.0f);
        const int hurt = lost(player);
        s.world.run(2.0f);
        EXPECT_EQ(lost(player), hurt) << "no more ticks";
        EXPECT_FLOAT_EQ(speedOf(player), 1.0f);
    }
}

// A device set to ExplodeTrap sets its trap off once: the effect plays, the trigger goes off and
// a destroy-objective trap reports once. A device set to KillSoldier switches the trigger on and
// turns the trap on the enemies in it.
TEST(TrapsTest, ADeviceSetsItsTrapOffOrTurnsItOnTheEnemies) {
    for (const bool explode : {true, false}) {
        SCOPED_TRACE(explode ? "ExplodeTrap" : "KillSoldier");
        DevicesScene s;
        s.world.object("Objective").addComponent<test::DestroyedCounter>();
        KxTraps& trap = s.placeFrom<KxTraps>("templates/props/trap_explosive.json", kTrapAt,
                                             {{"DestroyMission", explode}, {"affectPlayers", false}});
        trap.node().setParent(s.world->find("Objective"));
        auto* trigger = trap.getComponent<BoxCollider>();
        trigger->setEnabled(explode);
        SceneObject& enemy = s.world.object("Enemy");
        enemy.setTag("Enemy");
        enemy.node().setPosition(kTrapAt + Vec3(0.0f, 0.9f, 0.0f));
        enemy.addComponent<BoxCollider>()->size = Vec3(0.5f, 1.8f, 0.5f);
        enemy.addComponent<RigidBody>()->setKinematic(true);
        auto* hits = enemy.addComponent<test::HitRecorder>();
        KxUsableDevice& console =
            s.console(Vec3(4.0f, 0.0f, 0.0f), {{"ExplodeTrap", explode}, {"KillSoldier", !explode}});
        console.AffectedTarget = trap.objectRef();
        KxCharacter& player = s.standingPlayer("Player1", Vec3(0.0f));
        s.walkTo(player, Vec3(4.0f, 0.0f, -1.0f));
        console.AffectedTarget = trap.objectRef(); // the player standing in it became the target

        s.pressUse();
        s.world.run(1.6f);
        EXPECT_TRUE(trap.affectEnemys);
        EXPECT_TRUE(trap.vfxInstance->activeSelf()) << "the effect played at the trap";
        EXPECT_EQ(trigger->enabled(), !explode);
        auto* counter = s.world->find("Objective")->getComponent<test::DestroyedCounter>();
        EXPECT_EQ(counter->count, explode ? 1 : 0);
        s.world.run(2.0f);
        EXPECT_EQ(hits->damage > 0, !explode) << "the trap hurts the enemy in it";

        s.pressUse();
        s.world.run(1.6f);
        EXPECT_EQ(counter->count, explode ? 1 : 0) << "its effects on the trap happen once";
    }
}
