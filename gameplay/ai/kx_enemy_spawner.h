#pragma once

// Creates enemy characters from templates over time: SpawnPerCycle of them per cycle, a cycle
// every SpawnRate seconds (shortened by SpawnRateAcceleration after each), only while fewer than
// waveCount of its enemies are alive, MaxCount in all. Once MaxCount of its enemies have died it
// turns itself off and sends "SpawnerCompleted" upwards, once. In survival matches the director
// turns the timed spawning off and places single enemies through SurvivalSpawnEnemy instead.
//
// Spawned enemies live under EnemyParent, a child of the spawner, so that their "EnemyDead"
// reaches the spawner and whatever lies above it (an objective, the director). The spawner never
// destroys them. Their AI controllers set themselves up while they are created, before the
// spawner hands them its route, tower target and search order; SetWaypoints then copies the
// route and seeds the walk's goal from its first waypoint.
//
// Deaths are counted as reported: a robot reports its death twice and counts twice. The alive
// count never goes below 0, which survival spawns (never counted as alive) would otherwise cause.
// The editor guides (area and icon meshes) are not part of the run-time code.

#include "engine/core/math.h"
#include "engine/scene/component.h"

#include <string>
#include <vector>

namespace kx {

class KxAIController;
class KxWaypointsRoute;

class KxEnemySpawner : public engine::Reflect<KxEnemySpawner, engine::Component> {
public:
    static constexpr const char* kTypeName = "KxEnemySpawner";
    static void describe(engine::TypeBuilder<KxEnemySpawner>& t);

    static constexpr float kSquareAreaLift = 0.1f; // metres above the spawner for the square area

    // ---- enemy settings --------------------------------------------------------------------
    std::vector<engine::TemplateRef> Enemy;         // character templates, each with a KxAIController
    int actualEnemy = 0;                            // index of the template used for the current enemy
    engine::ObjectRef EnemyParent;                  // holds the spawned enemies; made at start
    engine::Ref<KxWaypointsRoute> EnemyPatrolRoute; // handed to every spawned enemy
    bool startInRandomWaypoint = false;  // start on a random waypoint of the route (never the last)
    bool SearchPlayerAfterSpawn = false; // a spawned enemy looks for the players at once
    bool towerDefenseAI = false;         // spawned enemies walk the route to the tower target
    engine::ObjectRef towerDefenseTarget;

    // ---- spawner settings ------------------------------------------------------------------
    float SpawnerRadius = 1.0f;         // metres: half-width of the square area, or radius of the circle
    bool spawnInCircle = false;         // on the circle's rim facing its centre, instead of in the square
    int SpawnPerCycle = 1;              // enemies per cycle; a cycle creates none below 1
    int waveCount = 1;                  // a cycle creates enemies only while fewer than this are alive
    int actualWaveCount = 0;            // the spawner's enemies alive (timed spawns minus deaths, >= 0)
    int MaxCount = 0;                   // timed spawns in all; 0: the spawner never spawns by itself
    bool SpawnerEnabled = true;         // timed spawning is on
    float SpawnRate = 1.0f;             // seconds from one cycle to the next; no lower bound
    float SpawnRateAcceleration = 0.0f; // seconds taken off SpawnRate after every cycle
    float SpawnStartDelay = 0.0f;       // seconds before cycles start being timed
    float SpawnTimer = 0.0f;            // seconds since the last cycle
    int TotalSpawned = 0;               // timed spawns so far; also the suffix of their names
    int TotalSpawnedDead = 0;           // deaths of the spawner's enemies reported so far

    // One cycle: SpawnPerCycle enemies when the limits allow; the timer restarts and the
    // interval shrinks either way.
    void SpawnEnemy();
    // Survival: one copy of `enemyToSpawn` in the spawn area, counted neither as a timed spawn
    // nor as alive; its death is still counted.
    void SurvivalSpawnEnemy(const engine::TemplateRef& enemyToSpawn);
    // Answer to "EnemyDead" from one of the spawner's enemies.
    void EnemyDead();
    void SetRandomEnemy();
    // A point of the square area around `pos`, raised kSquareAreaLift.
    engine::Vec3 RandomCirclePos(engine::Vec3 pos);
    // A point on the circle of `radius` around `center`, at the centre's height.
    engine::Vec3 RandomCircle(engine::Vec3 center, float radius);

    bool completed() const { return completed_; }

    void onStart() override;
    void update() override;

private:
    // ---- spawn steps shared by the timed and the survival spawn ------------------------------
    engine::SceneObject& enemyParent();
    engine::Pose spawnPose();
    std::string spawnName(const engine::TemplateRef& enemy) const;
    void spawnOne();
    enum class Search { SightAllAround, FindAndLookOut };
    engine::Vec3 prepareBrain(engine::SceneObject& actor, engine::Vec3 position, Search search);
    static void searchPlayers(KxAIController& brain, Search search);
    engine::Vec3 startPosition(const KxAIController& brain, engine::Vec3 position);
    bool hasTemplates();
    void complete();

    bool completed_ = false;         // "SpawnerCompleted" was sent
    bool warnedNoTemplates_ = false; // the empty template list was reported
};

} // namespace kx
