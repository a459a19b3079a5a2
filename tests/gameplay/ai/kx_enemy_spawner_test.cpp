#include "ai_level.h"
#include "gameplay/actors/kx_constants.h"
#include "gameplay/ai/kx_enemy_spawner.h"
#include "gameplay/ai/kx_waypoints_route.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <set>

using namespace engine;
using kx::KxAIController;
using kx::KxEnemySpawner;

namespace {

// Stands where a director or level logic would: above the spawner, and on the players' allies.
class SpawnerListener : public Reflect<SpawnerListener, Component> {
public:
    static constexpr const char* kTypeName = "TestSpawnerListener";
    static void describe(TypeBuilder<SpawnerListener>& t) {
        t.message(kx::msg::SpawnerCompleted, &SpawnerListener::SpawnerCompleted);
        t.message(kx::msg::EnemyDead, &SpawnerListener::EnemyDead);
        t.message(kx::msg::FindPlayers, &SpawnerListener::FindPlayers);
    }
    void SpawnerCompleted() { ++completed; }
    void EnemyDead() { ++enemyDead; }
    void FindPlayers() { ++findPlayers; }
    int completed = 0;
    int enemyDead = 0;
    int findPlayers = 0;
};

constexpr const char* kSoldier = "templates/characters/enemy_soldier.json";
constexpr const char* kRobot = "templates/characters/robot.json";
constexpr const char* kWalker = "templates/characters/tower_defense_walker.json";

class EnemySpawnerTest : public ::testing::Test, public test::AILevel {
protected:
    void SetUp() override {
        registerType<SpawnerListener>();
        buildMesh();
    }

    TemplateRef load(const char* path) {
        TemplateRef made = world->content().loadTemplate(path);
        EXPECT_TRUE(made) << path;
        return made;
    }

    // A spawner at `position` facing `yaw`, under a "Level" object that listens to it.
    KxEnemySpawner& spawner(const std::function<void(KxEnemySpawner&)>& configure, const Vec3& position = {},
                            float yaw = 0.0f) {
        SceneObject& level = world.object("Level");
        listener = level.addComponent<SpawnerListener>();
        return makeActor<KxEnemySpawner>(
            "Spawner",
            [&](KxEnemySpawner& made) {
                made.node().setPositionAndRotation(position, fromEuler(0.0f, yaw, 0.0f));
                configure(made);
            },
            &level);
    }

    kx::KxWaypointsRoute& route(const std::vector<Vec3>& points, float wait = 1.0f) {
        auto* made = world.object("Route").addComponent<kx::KxWaypointsRoute>();
        for (const Vec3& p : points) {
            SceneObject& point = world.object("Waypoint");
            point.node().setPosition(p);
            made->waypoints.push_back(point.ref());
        }
        made->timeToWait = wait;
        return *made;
    }

    static std::vector<SceneObject*> spawned(const KxEnemySpawner& from) {
        std::vector<SceneObject*> out;
        if (const SceneObject* parent = from.EnemyParent.get()) {
            for (const ObjectRef& child : parent->node().children())
                if (SceneObject* actor = child.get()) out.push_back(actor);
        }
        return out;
    }
    static KxAIController& brainOf(const SceneObject& actor) { return *actor.getComponent<KxAIController>(); }

    // A last, light hit from the players' side (a heavy one would blow the body away at once).
    static void kill(SceneObject& actor) {
        auto* character = actor.getComponent<kx::KxCharacter>();
        character->ActualHealth = 1;
        character->ApplyDamage(1, 0.0f, 0, actor.node().position(), false, 0.0f, 1);
    }
    static bool alive(const SceneObject& actor) { return !actor.getComponent<kx::KxCharacter>()->isDead; }

    // Game times at which TotalSpawned grew, over `seconds` of frames.
    std::vector<double> cycleTimes(const KxEnemySpawner& watched, float seconds) {
        std::vector<double> times;
        const double end = world->time().time + seconds;
        int last = watched.TotalSpawned;
        while (world->time().time < end) {
            world.step();
            if (watched.TotalSpawned != last) times.push_back(world->time().time);
            last = watched.TotalSpawned;
        }
        return times;
    }

    SpawnerListener* listener = nullptr;
};

// ---- start ---------------------------------------------------------------------------------------

TEST_F(EnemySpawnerTest, TheEnemyParentSitsOnTheSpawnerNamedAfterItsFirstTemplate) {
    const TemplateRef soldier = load(kSoldier);
    const TemplateRef robot = load(kRobot);
    KxEnemySpawner& withTemplates = spawner(
        [&](KxEnemySpawner& s) {
            s.Enemy = {soldier, robot};
            s.MaxCount = 0;
        },
        {4.0f, 0.0f, -3.0f}, 40.0f);
    KxEnemySpawner& without = spawner([](KxEnemySpawner&) {});
    world.step();
    const SceneObject* parent = withTemplates.EnemyParent.get();
    ASSERT_NE(parent, nullptr);
    EXPECT_EQ(parent->name(), "Spawner-EnemySoldier_ROOT");
    EXPECT_EQ(parent->node().parentObject(), &withTemplates.object());
    EXPECT_NEAR(distance(parent->node().position(), withTemplates.node().position()), 0.0f, 1e-5f);
    EXPECT_NEAR(angleBetween(parent->node().rotation(), withTemplates.node().rotation()), 0.0f, 1e-3f);
    ASSERT_TRUE(without.EnemyParent);
    EXPECT_EQ(without.EnemyParent->name(), "Spawner-_ROOT");
}

// ---- timed cycles ----------------------------------------------------------------------------------

// Delay 1 s and rate 2 s: the first cycle at 3 s; then 1.5, 1 and 0.5 s apart; at a rate of 0 or
// below a cycle runs every frame (0.02 s).
TEST_F(EnemySpawnerTest, CyclesStartAfterTheDelayAndComeAtAShrinkingInterval) {
    const TemplateRef soldier = load(kSoldier);
    KxEnemySpawner& s = spawner([&](KxEnemySpawner& made) {
        made.Enemy = {soldier};
        made.MaxCount = 7;
        made.waveCount = 100;
        made.SpawnRate = 2.0f;
        made.SpawnRateAcceleration = 0.5f;
        made.SpawnStartDelay = 1.0f;
    });
    const double start = world->time().time;
    const std::vector<double> times = cycleTimes(s, 7.0f);
    ASSERT_EQ(times.size(), 7u);
    EXPECT_NEAR(times[0] - start, 3.0, 0.045);
    const double gaps[] = {1.5, 1.0, 0.5, 0.02, 0.02, 0.02};
    for (size_t i = 0; i < std::size(gaps); ++i)
        EXPECT_NEAR(times[i + 1] - times[i], gaps[i], 0.025) << "gap " << i;
    EXPECT_EQ(s.TotalSpawned, 7);
    EXPECT_FLOAT_EQ(s.SpawnRate, 2.0f - 7 * 0.5f); // no lower bound
}

TEST_F(EnemySpawnerTest, AMaxCountOfZeroNeverSpawnsByItself) {
    const TemplateRef soldier = load(kSoldier);
    KxEnemySpawner& s = spawner([&](KxEnemySpawner& made) {
        made.Enemy = {soldier};
        made.SpawnRate = 0.1f;
    });
    world.run(2.0f);
    EXPECT_EQ(s.TotalSpawned, 0);
    EXPECT_TRUE(spawned(s).empty());
}

// waveCount 2, three per cycle: one cycle makes three (past the cap); the next makes more only
// once at most one of them is alive. Names carry the spawn order.
TEST_F(EnemySpawnerTest, ACycleStartsOnlyWhileFewerThanWaveCountAreAlive) {
    const TemplateRef soldier = load(kSoldier);
    KxEnemySpawner& s = spawner([&](KxEnemySpawner& made) {
        made.Enemy = {soldier};
        made.MaxCount = 20;
        made.waveCount = 2;
        made.SpawnPerCycle = 3;
        made.SpawnRate = 0.5f;
        made.SpawnerRadius = 3.0f;
    });
    world.run(0.6f);
    ASSERT_EQ(spawned(s).size(), 3u);
    EXPECT_EQ(s.actualWaveCount, 3);
    world.run(2.0f);
    EXPECT_EQ(s.TotalSpawned, 3);
    kill(*spawned(s)[0]);
    world.run(1.0f);
    EXPECT_EQ(s.actualWaveCount, 2);
    EXPECT_EQ(s.TotalSpawned, 3); // two alive: still no cycle
    kill(*spawned(s)[1]);
    world.run(0.6f);
    EXPECT_EQ(s.TotalSpawned, 6);
    EXPECT_EQ(s.actualWaveCount, 4);
    const std::vector<SceneObject*> all = spawned(s);
    ASSERT_EQ(all.size(), 6u);
    for (size_t i = 0; i < all.size(); ++i)
        EXPECT_EQ(all[i]->name(), "EnemySoldier_" + std::to_string(i));
}

// MaxCount 5, two per cycle, one alive at a time: cycles make 2, 2 and 2, then timed spawning
// stops; the fifth death completes the spawner and the sixth sends nothing more.
TEST_F(EnemySpawnerTest, TheTotalEndsTimedSpawningAndTheFifthDeathCompletesOnce) {
    const TemplateRef soldier = load(kSoldier);
    KxEnemySpawner& s = spawner([&](KxEnemySpawner& made) {
        made.Enemy = {soldier};
        made.MaxCount = 5;
        made.waveCount = 1;
        made.SpawnPerCycle = 2;
        made.SpawnRate = 0.3f;
        made.SpawnerRadius = 3.0f;
    });
    std::vector<int> perCycle;
    for (int cycle = 0; cycle < 4; ++cycle) {
        const int before = s.TotalSpawned;
        world.run(0.5f);
        perCycle.push_back(s.TotalSpawned - before);
        for (SceneObject* actor : spawned(s)) {
            if (!alive(*actor)) continue;
            kill(*actor);
            EXPECT_EQ(listener->completed, s.TotalSpawnedDead >= 5 ? 1 : 0) << "death " << s.TotalSpawnedDead;
        }
    }
    EXPECT_EQ(perCycle, (std::vector<int>{2, 2, 2, 0}));
    EXPECT_EQ(s.TotalSpawnedDead, 6);
    EXPECT_EQ(listener->completed, 1);
    EXPECT_EQ(listener->enemyDead, 6); // the deaths go on upward past the spawner
    EXPECT_FALSE(s.SpawnerEnabled);
    EXPECT_TRUE(s.completed());
}

// A robot reports its death twice and counts twice (kept); the alive count stops at 0 and the
// completion, reached on the way, is sent once.
TEST_F(EnemySpawnerTest, RobotsCountTwiceButTheAliveCountStopsAtZeroAndCompletionComesOnce) {
    const TemplateRef robot = load(kRobot);
    KxEnemySpawner& s = spawner([&](KxEnemySpawner& made) {
        made.Enemy = {robot};
        made.MaxCount = 2;
        made.waveCount = 5;
        made.SpawnPerCycle = 2;
        made.SpawnRate = 0.1f;
        made.SpawnerRadius = 3.0f;
    });
    world.run(0.2f);
    ASSERT_EQ(spawned(s).size(), 2u);
    kill(*spawned(s)[0]);
    EXPECT_EQ(s.TotalSpawnedDead, 2);
    EXPECT_EQ(s.actualWaveCount, 0);
    EXPECT_EQ(listener->completed, 1);
    kill(*spawned(s)[1]);
    EXPECT_EQ(s.TotalSpawnedDead, 4);
    EXPECT_EQ(s.actualWaveCount, 0);
    EXPECT_EQ(listener->completed, 1);
}

// ---- placement ---------------------------------------------------------------------------------------

struct AreaCase {
    bool spawnInCircle;
    bool survival;
};
std::ostream& operator<<(std::ostream& out, const AreaCase& c) {
    return out << (c.spawnInCircle ? "circle" : "square") << (c.survival ? ", survival" : ", timed");
}

class EnemySpawnerAreaTest : public EnemySpawnerTest, public ::testing::WithParamInterface<AreaCase> {};

// Square: within the radius on x and z, 0.1 m up, turned like the spawner. Circle: exactly on
// the rim at the spawner's height, facing the centre.
TEST_P(EnemySpawnerAreaTest, EnemiesStandInTheSquareOrOnTheRimFacingTheCentre) {
    const AreaCase c = GetParam();
    const TemplateRef soldier = load(kSoldier);
    constexpr float kRadius = 2.5f;
    const Vec3 centre{3.0f, 0.0f, -2.0f};
    KxEnemySpawner& s = spawner(
        [&](KxEnemySpawner& made) {
            made.Enemy = {soldier};
            made.spawnInCircle = c.spawnInCircle;
            made.SpawnerRadius = kRadius;
            made.waveCount = 100;
        },
        centre, 30.0f);
    world.step();
    constexpr int kEnemies = 12;
    for (int i = 0; i < kEnemies; ++i) {
        if (c.survival)
            s.SurvivalSpawnEnemy(soldier);
        else
            s.SpawnEnemy();
    }
    const std::vector<SceneObject*> all = spawned(s);
    ASSERT_EQ(all.size(), static_cast<size_t>(kEnemies));
    std::set<int> angles; // in 30-degree sectors, to see that the draws spread
    for (const SceneObject* actor : all) {
        const Vec3 p = actor->node().position();
        const Vec3 offset = p - centre;
        if (c.spawnInCircle) {
            EXPECT_NEAR(std::hypot(offset.x, offset.z), kRadius, 1e-4f);
            EXPECT_NEAR(p.y, centre.y, 1e-5f);
            const Vec3 facing = actor->node().forward();
            EXPECT_GT(dot(facing, -offset / kRadius), 0.9999f);
        } else {
            EXPECT_LE(std::abs(offset.x), kRadius + 1e-5f);
            EXPECT_LE(std::abs(offset.z), kRadius + 1e-5f);
            EXPECT_NEAR(offset.y, KxEnemySpawner::kSquareAreaLift, 1e-5f);
            EXPECT_NEAR(angleBetween(actor->node().rotation(), s.node().rotation()), 0.0f, 1e-2f);
        }
        angles.insert(static_cast<int>((toDegrees(std::atan2(offset.x, offset.z)) + 180.0f) / 30.0f));
    }
    EXPECT_GE(angles.size(), 4u);
}

INSTANTIATE_TEST_SUITE_P(Areas, EnemySpawnerAreaTest,
                         ::testing::Values(AreaCase{false, false}, AreaCase{true, false},
                                           AreaCase{false, true}, AreaCase{true, true}));

struct StartCase {
    int waypoints;
    bool survival;
    std::set<int> starts; // waypoint indices an enemy may start on; empty: the spawn area
};
std::ostream& operator<<(std::ostream& out, const StartCase& c) {
    return out << c.waypoints << " waypoints" << (c.survival ? ", survival" : ", timed");
}

class EnemySpawnerStartTest : public EnemySpawnerTest, public ::testing::WithParamInterface<StartCase> {};

// A random start is never on the last waypoint of several, always on the only one, and without
// waypoints the enemy stays in the spawn area. Every walk's goal is seeded from the route.
TEST_P(EnemySpawnerStartTest, ARandomStartTakesAWaypointButTheLast) {
    const StartCase c = GetParam();
    const TemplateRef soldier = load(kSoldier);
    std::vector<Vec3> points;
    for (int i = 0; i < c.waypoints; ++i)
        points.push_back(Vec3(-8.0f + 4.0f * i, 0.0f, 10.0f));
    kx::KxWaypointsRoute& walk = route(points);
    const Vec3 centre{0.0f, 0.0f, -5.0f};
    KxEnemySpawner& s = spawner(
        [&](KxEnemySpawner& made) {
            made.Enemy = {soldier};
            made.EnemyPatrolRoute = &walk;
            made.startInRandomWaypoint = true;
            made.waveCount = 100;
        },
        centre);
    world.step();
    constexpr int kEnemies = 16;
    for (int i = 0; i < kEnemies; ++i) {
        if (c.survival)
            s.SurvivalSpawnEnemy(soldier);
        else
            s.SpawnEnemy();
    }
    std::set<int> seen;
    for (const SceneObject* actor : spawned(s)) {
        const Vec3 p = actor->node().position();
        const KxAIController& brain = brainOf(*actor);
        ASSERT_EQ(brain.waypoints.size(), static_cast<size_t>(c.waypoints));
        if (c.waypoints == 0) {
            EXPECT_LE(distance(p, centre), s.SpawnerRadius * std::sqrt(2.0f) + 0.2f);
            EXPECT_NEAR(distance(brain.finalGoal, centre), 0.0f, 2.0f); // where it stood at set-up
            continue;
        }
        int index = -1;
        for (int i = 0; i < c.waypoints; ++i)
            if (distance(p, points[i]) < 1e-4f) index = i;
        EXPECT_GE(index, 0) << "not on a waypoint";
        seen.insert(index);
        EXPECT_EQ(brain.finalGoal, points[0]);
    }
    EXPECT_EQ(seen, c.starts);
}

INSTANTIATE_TEST_SUITE_P(Routes, EnemySpawnerStartTest,
                         ::testing::Values(StartCase{3, false, {0, 1}}, StartCase{3, true, {0, 1}},
                                           StartCase{1, false, {0}}, StartCase{0, false, {}},
                                           StartCase{0, true, {}}));

// ---- route, search and tower defence ---------------------------------------------------------------

// The brain sets itself up before it has the route (and stands, having none); the route it is
// handed after creation seeds its goal and is walked, with no player in the level to wake it.
TEST_F(EnemySpawnerTest, ASpawnedEnemyWalksTheRouteItIsHanded) {
    const std::vector<Vec3> points{{-4.0f, 0.0f, 14.0f}, {4.0f, 0.0f, 14.0f}};
    kx::KxWaypointsRoute& walk = route(points, 0.5f);
    const TemplateRef soldier = load(kSoldier);
    KxEnemySpawner& s = spawner(
        [&](KxEnemySpawner& made) {
            made.Enemy = {soldier};
            made.EnemyPatrolRoute = &walk;
            made.MaxCount = 1;
            made.SpawnRate = 0.1f;
        },
        {0.0f, 0.0f, 10.0f});
    world.run(0.2f);
    ASSERT_EQ(spawned(s).size(), 1u);
    KxAIController& brain = brainOf(*spawned(s)[0]);
    EXPECT_EQ(brain.waypointRoute.get(), &walk);
    ASSERT_EQ(brain.waypoints.size(), 2u);
    EXPECT_NE(brain.finalGoal, Vec3(0.0f));
    float nearest = 1e9f;
    for (int frame = 0; frame < 1000 && nearest > 1.5f; ++frame) {
        world.step();
        Vec3 feet = brain.model()->node().position();
        feet.y = 0.0f;
        for (const Vec3& p : points)
            nearest = std::min(nearest, distance(feet, p));
    }
    EXPECT_EQ(brain.actualState, KxAIController::AIState::Patrol);
    EXPECT_LE(nearest, 1.5f);
}

struct TowerCase {
    const char* enemy;
    bool survival;
};
std::ostream& operator<<(std::ostream& out, const TowerCase& c) {
    return out << c.enemy << (c.survival ? ", survival" : ", timed");
}

class EnemySpawnerTowerTest : public EnemySpawnerTest, public ::testing::WithParamInterface<TowerCase> {};

// Any template becomes a tower-defence walker with the spawner's target, walks the route to its
// end and turns on the tower.
TEST_P(EnemySpawnerTowerTest, TowerDefenceWalkersGetTheTargetAndReachTheEndOfTheRoute) {
    const TowerCase c = GetParam();
    SceneObject& tower = world.object("Tower");
    tower.node().setPosition(Vec3(0.0f, 0.0f, 14.0f));
    kx::KxWaypointsRoute& walk = route({{0.0f, 0.0f, 3.0f}, {0.0f, 0.0f, 7.0f}});
    const TemplateRef enemy = load(c.enemy);
    KxEnemySpawner& s = spawner([&](KxEnemySpawner& made) {
        made.Enemy = {enemy};
        made.EnemyPatrolRoute = &walk;
        made.towerDefenseAI = true;
        made.towerDefenseTarget = tower.ref();
        made.MaxCount = 1;
        made.SpawnRate = 0.1f;
        made.SpawnerEnabled = !c.survival;
    });
    if (c.survival) {
        world.step();
        s.SurvivalSpawnEnemy(enemy);
    } else {
        world.run(0.2f);
    }
    ASSERT_EQ(spawned(s).size(), 1u);
    KxAIController& brain = brainOf(*spawned(s)[0]);
    EXPECT_TRUE(brain.towerDefenseAI);
    EXPECT_EQ(brain.towerDefenseTarget.get(), &tower);
    for (int frame = 0; frame < 1500 && brain.towerDefenseStage == 0; ++frame)
        world.step();
    EXPECT_EQ(brain.actualState, KxAIController::AIState::TowerDefensePath);
    EXPECT_TRUE(brain.pathEnded);
    EXPECT_GT(brain.towerDefenseStage, 0);
}

INSTANTIATE_TEST_SUITE_P(Walkers, EnemySpawnerTowerTest,
                         ::testing::Values(TowerCase{kSoldier, false}, TowerCase{kWalker, true}));

// A player behind the spawn point: the timed spawn's all-round sight test sees it at once, the
// enemy's own view cone would not.
TEST_F(EnemySpawnerTest, SearchPlayerAfterSpawnSeesAPlayerBehindTheNewEnemy) {
    player({0.0f, 0.0f, -6.0f});
    const TemplateRef soldier = load(kSoldier);
    for (const bool search : {false, true}) {
        KxEnemySpawner& s = spawner([&](KxEnemySpawner& made) {
            made.Enemy = {soldier};
            made.SearchPlayerAfterSpawn = search;
            made.SpawnerRadius = 0.0f;
            made.waveCount = 100;
        });
        world.step();
        s.SpawnEnemy();
        const KxAIController& brain = brainOf(*spawned(s).back());
        EXPECT_EQ(brain.playerIsVisible, search) << "search " << search;
        EXPECT_EQ(brain.lookForPlayer, false);
        world->destroyImmediate(s.object());
    }
}

// The survival spawn: one copy per call, not counted as a timed spawn nor as alive, with the
// players gathered and the lookout on; the allies' tagged objects are told; its death counts.
TEST_F(EnemySpawnerTest, TheSurvivalSpawnPlacesOneUncountedEnemyAndTellsTheAllies) {
    player({0.0f, 0.0f, -15.0f});
    SceneObject& ally = world.object("Ally model");
    ally.setTag(kx::tag::AIPlayer);
    SpawnerListener* allyEars = ally.addComponent<SpawnerListener>();
    const TemplateRef soldier = load(kSoldier);
    KxEnemySpawner& s = spawner(
        [&](KxEnemySpawner& made) {
            made.Enemy = {soldier};
            made.SpawnerEnabled = false;
            made.SearchPlayerAfterSpawn = true;
            made.MaxCount = 0;
        },
        {5.0f, 0.0f, 5.0f});
    world.step();
    s.SurvivalSpawnEnemy(soldier);
    s.SurvivalSpawnEnemy(soldier);
    const std::vector<SceneObject*> all = spawned(s);
    ASSERT_EQ(all.size(), 2u);
    for (const SceneObject* actor : all) {
        EXPECT_EQ(actor->name(), "EnemySoldier_0"); // the timed count names them
        const KxAIController& brain = brainOf(*actor);
        EXPECT_TRUE(brain.lookForPlayer);
        EXPECT_EQ(brain.existingPossibleTargets.size(), 1u);
        EXPECT_LE(distance(actor->node().position(), s.node().position()), 1.6f);
    }
    EXPECT_EQ(allyEars->findPlayers, 2);
    EXPECT_EQ(s.TotalSpawned, 0);
    EXPECT_EQ(s.actualWaveCount, 0);
    kill(*all[0]);
    EXPECT_EQ(s.TotalSpawnedDead, 1);
    EXPECT_EQ(s.actualWaveCount, 0); // not below zero
    EXPECT_EQ(listener->enemyDead, 1);
    EXPECT_EQ(listener->completed, 0); // no total of its own: nothing to complete
}

// ---- guards -------------------------------------------------------------------------------------------

// No templates: cycles create nothing yet keep their timing, and the level is told once.
TEST_F(EnemySpawnerTest, AnEmptyTemplateListSpawnsNothingWithOneWarning) {
    KxEnemySpawner& s = spawner([](KxEnemySpawner& made) {
        made.MaxCount = 3;
        made.SpawnRate = 0.2f;
        made.SpawnRateAcceleration = 0.05f;
    });
    world.run(1.0f);
    EXPECT_TRUE(spawned(s).empty());
    EXPECT_EQ(s.TotalSpawned, 0);
    EXPECT_LT(s.SpawnRate, 0.2f - 0.05f * 2);
    EXPECT_EQ(world.log().count(LogLevel::Warning, "Spawner"), 1);
}

// A template without an AI controller is placed like any enemy; the route, search, tower and
// waypoint steps are skipped.
TEST_F(EnemySpawnerTest, ATemplateWithoutAControllerIsPlacedWithoutTheBrainSteps) {
    const TemplateRef crate = world->content().loadTemplateFromJson(
        "test/crate.json", nlohmann::json::parse(R"({"version": 1, "root": {"name": "Crate"}})"));
    ASSERT_TRUE(crate);
    kx::KxWaypointsRoute& walk = route({{6.0f, 0.0f, 6.0f}, {9.0f, 0.0f, 6.0f}});
    KxEnemySpawner& s = spawner([&](KxEnemySpawner& made) {
        made.Enemy = {crate};
        made.EnemyPatrolRoute = &walk;
        made.startInRandomWaypoint = true;
        made.SearchPlayerAfterSpawn = true;
        made.towerDefenseAI = true;
        made.waveCount = 100;
    });
    world.step();
    s.SpawnEnemy();
    s.SurvivalSpawnEnemy(crate);
    const std::vector<SceneObject*> all = spawned(s);
    ASSERT_EQ(all.size(), 2u);
    for (const SceneObject* actor : all)
        EXPECT_LE(distance(actor->node().position(), s.node().position()), 1.6f);
    EXPECT_EQ(all[0]->name(), "Crate_0");
    EXPECT_EQ(s.TotalSpawned, 1);
}

} // namespace
