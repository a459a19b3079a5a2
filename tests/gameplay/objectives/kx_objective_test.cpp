// Each kind of objective in a real level against the events that end it, and what an objective
// takes under its node and hands on.

#include "engine/content/content_store.h"
#include "gameplay/actors/kx_constants.h"
#include "gameplay/ai/kx_enemy_spawner.h"
#include "gameplay/gameplay_types.h"
#include "objectives_level.h"

namespace {

using namespace engine;
using test::objectiveObject;
using test::zoneObject;
using Level = test::ObjectivesLevel;
using ObjectiveCounting = test::ObjectivesLevel;
using kx::KxObjective;
using test::kEnemy;
using test::pickupObject;
using test::propObject;

// ---- kinds x events ------------------------------------------------------------------------------

enum class Outcome { Complete, FailGameOver, FailSkipped };

// One row of the table: what the level holds, what is done to it and how the objective must end. A
// row with a warning has nothing left to achieve, so it completes at its activation and needs no
// event.
struct KindCase {
    const char* name;
    // Each text ends with a comma, as a piece of a longer list, and a new row has to do the same.
    std::string objects;                     // the objective and what it counts
    // Runs after startLevel but before the pause is over, so the objective meets the changed level
    // when it activates.
    std::function<void(Level&)> beforeStart; // before the objective starts, or empty
    std::function<void(Level&)> event;       // once it runs, or empty
    Outcome outcome;
    const char* warning; // logged at the activation, or null
};

// Defined ahead of the table because the rows copy it: variables of one source file are
// initialised in the order of their definitions.
const std::string kTwoProps =
    propObject("Prop1", "[4, 0, 4]") + propObject("Prop2", "[6, 0, 4]") +
    objectiveObject("Obj", R"("ObjectiveType": "Destroy", "detroyableTargets": ["@Prop1", "@Prop2"])") + ",";

// Rows that depend on time run slightly past the limit, 1.1 s for a limit of 1 and 0.6 s for 0.5,
// so the result does not hang on the exact step at which the limit is reached.
const KindCase kKindCases[] = {
    {"ReachEntered",
     objectiveObject("Obj", R"("ObjectiveType": "Reach", "reachTarget": "@Goal")",
                     zoneObject("Goal", "[0, 0, 8]")) +
         ",",
     {},
     [](Level& l) { l.walk(0, Vec3(0.0f, 0.0f, 8.0f)); },
     Outcome::Complete,
     nullptr},
    {"ReachTimeOutImportant",
     objectiveObject("Obj", R"("ObjectiveType": "Reach", "useTimeLimit": true, "timeLimit": 1)",
                     zoneObject("Goal", "[0, 0, 8]")) +
         ",",
     {},
     [](Level& l) { l.run(1.1f); },
     Outcome::FailGameOver,
     nullptr},
    {"ReachTimeOutUnimportant",
     objectiveObject(
         "Obj", R"("ObjectiveType": "Reach", "useTimeLimit": true, "timeLimit": 1, "isImportant": false)",
         zoneObject("Goal", "[0, 0, 8]")) +
         ",",
     {},
     [](Level& l) { l.run(1.1f); },
     Outcome::FailSkipped,
     nullptr},
    {"ReachWithoutAZone",
     objectiveObject("Obj", R"("ObjectiveType": "Reach")") + ",",
     {},
     {},
     Outcome::Complete,
     KxObjective::kNoTargets},
    {"KillListedEnemy",
     kEnemy + objectiveObject("Obj", R"("ObjectiveType": "Kill", "enemies": ["@e1"])") + ",",
     {},
     [](Level& l) { l.killEnemy("Enemy1"); },
     Outcome::Complete,
     nullptr},
    {"KillListedEnemyDeadBeforehand",
     kEnemy + objectiveObject("Obj", R"("ObjectiveType": "Kill", "enemies": ["@e1"])") + ",",
     [](Level& l) { l.killEnemy("Enemy1"); },
     {},
     Outcome::Complete,
     KxObjective::kNoEnemies},
    {"KillTimeOut",
     kEnemy +
         objectiveObject(
             "Obj",
             R"("ObjectiveType": "Kill", "enemies": ["@e1"], "useTimeLimit": true, "timeLimit": 0.5)") +
         ",",
     {},
     [](Level& l) { l.run(0.6f); },
     Outcome::FailGameOver,
     nullptr},
    {"DestroyBothProps",
     kTwoProps,
     {},
     [](Level& l) {
         l.breakProp("Prop1");
         EXPECT_TRUE(l.objective("Obj").objectiveActive) << "one of two destroyed";
         l.breakProp("Prop2");
     },
     Outcome::Complete,
     nullptr},
    {"DestroyAllTargetsGone",
     kTwoProps,
     [](Level& l) {
         // Both props leave the world before the activation, so the list has two entries but no
         // living object. This has a warning of its own, kAllTargetsNull, apart from the
         // kNoTargets of an empty list.
         l.world->destroyImmediate(*l.named("Prop1"));
         l.world->destroyImmediate(*l.named("Prop2"));
     },
     {},
     Outcome::Complete,
     KxObjective::kAllTargetsNull},
    {"DestroyNothingListed",
     objectiveObject("Obj", R"("ObjectiveType": "Destroy")") + ",",
     {},
     {},
     Outcome::Complete,
     KxObjective::kNoTargets},
    {"CollectBothPickups",
     pickupObject("Pick1", "[0, 0, 6]") + pickupObject("Pick2", "[4, 0, 6]") +
         objectiveObject("Obj", R"("ObjectiveType": "Collect", "pickupableObjects": ["@Pick1", "@Pick2"])") +
         ",",
     {},
     [](Level& l) {
         l.takePickup(Vec3(0.0f, 0.0f, 6.0f));
         // The count stands at 1 of the 2 listed pickups, so the second one ends the objective.
         EXPECT_EQ(l.objective("Obj").actualPickups, 1);
         EXPECT_TRUE(l.objective("Obj").objectiveActive) << "one of two taken";
         l.takePickup(Vec3(4.0f, 0.0f, 6.0f));
     },
     Outcome::Complete,
     nullptr},
    {"CollectNothingListed",
     objectiveObject("Obj", R"("ObjectiveType": "Collect")") + ",",
     {},
     {},
     Outcome::Complete,
     KxObjective::kNoTargets},
    {"WaitHeld",
     zoneObject("Hold", "[0, 0, 8]") + "," +
         objectiveObject("Obj", R"("ObjectiveType": "Wait", "resistZone": "@Hold", "timeLimit": 1)") + ",",
     {},
     [](Level& l) {
         l.walk(0, Vec3(0.0f, 0.0f, 8.0f));
         // 0.5 s is short of the limit of 1; the further 0.6 s below bring the hold to 1.1 s.
         l.run(0.5f);
         EXPECT_TRUE(l.objective("Obj").objectiveActive) << "half the hold";
         l.run(0.6f);
     },
     Outcome::Complete,
     nullptr},
    {"WaitNeverFailsByTime",
     zoneObject("Hold", "[0, 0, 8]") + "," +
         objectiveObject("Obj", R"("ObjectiveType": "Wait", "resistZone": "@Hold", "timeLimit": 1)") + ",",
     {},
     [](Level& l) {
         // For a Wait objective timeLimit is the time the zone must be held, not a deadline: 2 s
         // pass against a limit of 1 and it still runs. Holding the zone for 1.1 s afterwards
         // completes it.
         l.run(2.0f);
         EXPECT_TRUE(l.objective("Obj").objectiveActive) << "nobody held the zone";
         l.walk(0, Vec3(0.0f, 0.0f, 8.0f));
         l.run(1.1f);
     },
     Outcome::Complete,
     nullptr},
    {"WaitWithoutAZone",
     objectiveObject("Obj", R"("ObjectiveType": "Wait")") + ",",
     {},
     {},
     Outcome::Complete,
     KxObjective::kNoTargets},
};

// Adds GetParam to the level fixture, leaving the fixture itself usable by the tests below that
// take no parameter.
class ObjectiveKinds : public Level, public ::testing::WithParamInterface<KindCase> {};

// Takes each row through the same order: start the level, apply beforeStart, wait out the pause,
// check the warning, fire the event, then compare everything the end should have changed.
TEST_P(ObjectiveKinds, EndAsTheirEventsDecide) {
    const KindCase& c = GetParam();
    startLevel(c.objects, kManager);
    if (c.beforeStart) c.beforeStart(*this);
    EXPECT_FALSE(named("Obj")->activeSelf()) << "waits for the pause";
    waitForObjective();
    // Taken before the event and read after it, which works because an ended objective is switched
    // off and not destroyed.
    KxObjective& objective = this->objective("Obj");
    // A row without a warning searches for "-" and must find it 0 times; a row with one must find
    // it exactly once, so a repeated message fails too.
    EXPECT_EQ(warnings(c.warning ? c.warning : "-"), c.warning ? 1 : 0);
    // Rows with a warning have already ended at this point, so only the others are checked for
    // running.
    if (!c.warning) {
        ASSERT_TRUE(objective.objectiveActive) << "running after the pause";
        EXPECT_TRUE(shown("ObjectivesHUD"));
    }
    if (c.event) c.event(*this);

    EXPECT_FALSE(objective.objectiveActive);
    EXPECT_FALSE(named("Obj")->activeSelf()) << "an ended objective is switched off";
    // Expected exactly once whatever the outcome, so an objective that ended twice would show up
    // here.
    EXPECT_EQ(received(kx::msg::UpdateLastPlayerPosObjective), 1);
    EXPECT_EQ(received(kx::msg::GameOver), c.outcome == Outcome::FailGameOver ? 1 : 0);
    // An unimportant objective that fails still counts as cleared: FailSkipped leaves the manager
    // enabled and all objectives clear, as Complete does. The banner below is what tells those two
    // apart.
    EXPECT_EQ(manager().AllObjectivesClear(), c.outcome != Outcome::FailGameOver);
    EXPECT_EQ(manager().enabled(), c.outcome != Outcome::FailGameOver) << "the director stops the objectives";
    EXPECT_EQ(countNamed("Screen"), c.outcome == Outcome::FailGameOver ? 1 : 0) << "game-over screen";
    EXPECT_EQ(shown("ObjectivesCompleteHUD"), c.outcome == Outcome::Complete) << "banner";
    EXPECT_FALSE(shown("ObjectivesHUD"));
}

INSTANTIATE_TEST_SUITE_P(Objectives, ObjectiveKinds, ::testing::ValuesIn(kKindCases),
                         [](const ::testing::TestParamInfo<KindCase>& info) {
                             // GoogleTest builds the test names from these, so each row's name
                             // must be unique and made of letters and digits.
                             return std::string(info.param.name);
                         });

// ---- what an objective takes under its node ------------------------------------------------------

// A spawner counts the deaths it has yet to see, a listed enemy one if it still lives; a
// success hands them on to the director's object, where they stay in play.
TEST_F(ObjectiveCounting, KillCountsTheSpawnersRemainderAndTheLivingEnemies) {
    startLevel(
        kEnemy +
            R"({"template": "templates/characters/enemy_soldier.json", "name": "Enemy2", "id": "e2", "position": [-20, 0, 25]},
                  {"name": "Spawner", "id": "sp", "position": [0, 0, 25], "components": [{"type": "KxEnemySpawner",
                   "MaxCount": 5, "TotalSpawnedDead": 2, "SpawnerEnabled": false}]},)" +
            objectiveObject(
                "Obj", R"("ObjectiveType": "Kill", "enemies": ["@e1", "@e2"], "enemySpawners": ["@sp"])") +
            ",",
        kManager);
    // Kept as a reference because the dead enemy may be gone by the time it is checked; the check
    // below accepts either case.
    const ObjectRef deadEnemy = named("Enemy2")->ref();
    killEnemy("Enemy2");
    waitForObjective();
    KxObjective& objective = this->objective("Obj");
    // The spawner still owes 5 - 2 = 3 deaths and Enemy1 adds 1. Enemy2 died before the activation
    // and adds nothing.
    EXPECT_EQ(objective.enemiesToKill, 3 + 1);
    EXPECT_EQ(named("Spawner")->node().parentObject(), &objective.object());
    EXPECT_EQ(named("Enemy1")->node().parentObject(), &objective.object());
    EXPECT_TRUE(!deadEnemy || deadEnemy->node().parentObject() == nullptr) << "a dead enemy is not taken";

    killEnemy("Enemy1");
    // The spawner now sits under the objective, so a message sent upwards from it gets there.
    // Enemy1 was the first death, and these two make 3 of 4.
    for (int i = 0; i < 2; ++i)
        world->sendUpwards(*named("Spawner"), kx::msg::EnemyDead);
    EXPECT_TRUE(objective.objectiveActive) << "3 of 4 deaths";
    world->sendUpwards(*named("Spawner"), kx::msg::EnemyDead);
    EXPECT_FALSE(objective.objectiveActive);
    // The ended objective's node is switched off, and whatever stayed below it would go inactive
    // too. Moving the targets to the director's object is what keeps the spawner active in the
    // hierarchy.
    EXPECT_EQ(named("Spawner")->node().parentObject(), &director()->object());
    EXPECT_EQ(named("Enemy1")->node().parentObject(), &director()->object());
    EXPECT_TRUE(named("Spawner")->activeInHierarchy());
}

// Each kind counts its own event only.
TEST_F(ObjectiveCounting, AnotherKindsEventDoesNotEndAnObjective) {
    startLevel(kTwoProps, kManager);
    waitForObjective();
    // The messages are sent from Prop1, which the running objective has taken under its node, so
    // they pass the objective on their way up. They belong to Kill and Collect, and a Destroy
    // objective must leave its count at 0.
    for (const char* event : {kx::msg::EnemyDead, kx::msg::CollectablePickup})
        world->sendUpwards(*named("Prop1"), event);
    EXPECT_TRUE(objective("Obj").objectiveActive);
    EXPECT_EQ(objective("Obj").actualActorsDestroyed, 0);
}

// A failed objective keeps what it took under its switched-off node.
TEST_F(ObjectiveCounting, AFailedObjectiveKeepsItsTargets) {
    startLevel(propObject("Prop1", "[4, 0, 4]") +
                   objectiveObject("Obj", R"("ObjectiveType": "Destroy", "detroyableTargets": ["@Prop1"],
                                   "useTimeLimit": true, "timeLimit": 0.5, "isImportant": false)") +
                   ",",
               kManager);
    waitForObjective();
    // 0.6 s exceed the limit of 0.5, and the objective is unimportant, so it fails without ending
    // the game.
    run(0.6f);
    EXPECT_EQ(named("Prop1")->node().parentObject(), named("Obj"));
    // The prop is inactive through its parent, the objective's node, which was switched off at the
    // failure.
    EXPECT_FALSE(named("Prop1")->activeInHierarchy());
}

// ---- content ---------------------------------------------------------------------------------------

// A bad objective in a content file stops the load with one error naming the file, the field and
// the problem.
TEST(ObjectiveContent, ABadFieldIsRefusedNamingFileFieldAndReason) {
    struct Case {
        const char* fields;
        const char* path;
        const char* reason;
    } cases[] = {
        {R"("ObjectiveType": "Swim")", "root.components[0].ObjectiveType", "unknown value \"Swim\""},
        {R"("timeLimit": -1)", "root.components[0].timeLimit", "expected at least 0, got -1"},
    };
    test::TestWorld world;
    // The content names its component by type, so the gameplay types are registered before the
    // first load.
    registerGameplayTypes();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        // The fields are pasted into the first component of the root object, which is why the
        // expected paths begin with root.components[0].
        const nlohmann::json objective =
            nlohmann::json::parse(std::string(R"({"version": 1, "root": {"name": "Obj",
            "components": [{"type": "KxObjective", )") +
                                  c.fields + "}]}}");
        EXPECT_FALSE(world->content().loadTemplateFromJson("test/objective.json", objective));
        // Both cases share one world, so the second load has to replace the error left by the
        // first.
        const std::optional<engine::ContentError>& error = world->content().lastError();
        ASSERT_TRUE(error);
        EXPECT_EQ(error->file, "test/objective.json");
        EXPECT_EQ(error->path, c.path);
        EXPECT_EQ(error->reason, c.reason);
    }
}

} // namespace
