#include "gameplay/ai/kx_enemy_spawner.h"

#include "engine/scene/world.h"
#include "gameplay/actors/kx_constants.h"
#include "gameplay/ai/kx_ai_controller.h"
#include "gameplay/ai/kx_waypoints_route.h"
#include "gameplay/game/kx_utils.h"

#include <algorithm>
#include <cmath>

namespace kx {

using namespace engine;

namespace {
constexpr float kSearchAllAround = 360.0f; // degrees: a sight test in every direction
constexpr float kFullTurn = 360.0f;        // degrees
} // namespace

void KxEnemySpawner::describe(TypeBuilder<KxEnemySpawner>& t) {
    using S = KxEnemySpawner;
    t.field("Enemy", &S::Enemy);
    t.field("actualEnemy", &S::actualEnemy, atLeast(0));
    t.field("EnemyParent", &S::EnemyParent);
    t.field("EnemyPatrolRoute", &S::EnemyPatrolRoute);
    t.field("startInRandomWaypoint", &S::startInRandomWaypoint);
    t.field("SearchPlayerAfterSpawn", &S::SearchPlayerAfterSpawn);
    t.field("towerDefenseAI", &S::towerDefenseAI);
    t.field("towerDefenseTarget", &S::towerDefenseTarget);
    t.field("SpawnerRadius", &S::SpawnerRadius, atLeast(0));
    t.field("spawnInCircle", &S::spawnInCircle);
    t.field("SpawnPerCycle", &S::SpawnPerCycle);
    t.field("waveCount", &S::waveCount);
    t.field("actualWaveCount", &S::actualWaveCount, atLeast(0));
    t.field("MaxCount", &S::MaxCount);
    t.field("SpawnerEnabled", &S::SpawnerEnabled);
    t.field("SpawnRate", &S::SpawnRate);
    t.field("SpawnRateAcceleration", &S::SpawnRateAcceleration);
    t.field("SpawnStartDelay", &S::SpawnStartDelay);
    t.field("SpawnTimer", &S::SpawnTimer);
    t.field("TotalSpawned", &S::TotalSpawned, atLeast(0));
    t.field("TotalSpawnedDead", &S::TotalSpawnedDead, atLeast(0));
    t.message(msg::EnemyDead, &S::EnemyDead);
}

// ---- start and frame -------------------------------------------------------------------------

void KxEnemySpawner::onStart() {
    enemyParent();
}

// Timed spawning ends at the total or while switched off; the start delay runs out first.
void KxEnemySpawner::update() {
    if (TotalSpawned >= MaxCount || !SpawnerEnabled) return;
    if (SpawnStartDelay > 0.0f) {
        SpawnStartDelay -= time().deltaTime;
        return;
    }
    SpawnTimer += time().deltaTime;
    if (SpawnRate <= SpawnTimer) SpawnEnemy();
}

// The limits are tested once per cycle, so a cycle may pass waveCount or MaxCount by up to
// SpawnPerCycle - 1.
void KxEnemySpawner::SpawnEnemy() {
    if (hasTemplates() && actualWaveCount < waveCount && SpawnPerCycle >= 1) {
        for (int i = 0; i < SpawnPerCycle; ++i)
            spawnOne();
    }
    SpawnTimer = 0.0f;
    SpawnRate -= SpawnRateAcceleration;
}

// ---- the timed spawn ------------------------------------------------------------------------------

void KxEnemySpawner::spawnOne() {
    const Pose pose = spawnPose();
    if (Enemy.size() > 1)
        SetRandomEnemy();
    else
        actualEnemy = 0;
    const TemplateRef& enemy = Enemy[actualEnemy];
    if (!enemy) return; // an empty entry of the template list creates nothing and counts nothing
    SceneObject* actor = KxUtils::InstantiateActor(world(), enemy, pose.position, pose.rotation,
                                                   spawnName(enemy), &enemyParent());
    if (!actor) return;
    actor->node().setPosition(prepareBrain(*actor, pose.position, Search::SightAllAround));
    ++TotalSpawned;
    ++actualWaveCount;
}

void KxEnemySpawner::SetRandomEnemy() {
    actualEnemy = random().index(static_cast<int>(Enemy.size()));
}

// ---- the survival spawn -------------------------------------------------------------------------

// The copy is made at the top of the scene and moved under EnemyParent afterwards; the players'
// allies are told about the newcomer by the "FindPlayers" message to their tagged objects.
void KxEnemySpawner::SurvivalSpawnEnemy(const TemplateRef& enemyToSpawn) {
    if (!enemyToSpawn) return;
    const Pose pose = spawnPose();
    InstantiateOptions options;
    options.position = pose.position;
    options.rotation = pose.rotation;
    options.name = spawnName(enemyToSpawn);
    SceneObject* copy = world().instantiate(enemyToSpawn, options);
    if (!copy) return;
    const Vec3 position = prepareBrain(*copy, pose.position, Search::FindAndLookOut);
    copy->node().setParent(&enemyParent());
    copy->node().setPosition(position);
    for (SceneObject* ally : world().findAllWithTag(tag::AIPlayer))
        world().send(*ally, msg::FindPlayers, {}, false, this);
}

// ---- deaths -----------------------------------------------------------------------------------

// Counted as reported (a robot twice). Survival enemies were never counted alive, so the alive
// count stops at 0. A spawner with no total of its own (MaxCount 0) has nothing to complete.
void KxEnemySpawner::EnemyDead() {
    ++TotalSpawnedDead;
    actualWaveCount = std::max(0, actualWaveCount - 1);
    if (MaxCount > 0 && TotalSpawnedDead >= MaxCount) complete();
}

// Reached deaths beyond the total (a robot's second report, survival enemies) change nothing.
void KxEnemySpawner::complete() {
    if (completed_) return;
    completed_ = true;
    SpawnerEnabled = false;
    sendMessageUpwards(msg::SpawnerCompleted);
}

// ---- spawn area -------------------------------------------------------------------------------

Vec3 KxEnemySpawner::RandomCirclePos(Vec3 pos) {
    const float rx = random().range(-SpawnerRadius, SpawnerRadius);
    const float rz = random().range(-SpawnerRadius, SpawnerRadius);
    return pos + Vec3(rx, kSquareAreaLift, rz);
}

Vec3 KxEnemySpawner::RandomCircle(Vec3 center, float radius) {
    const float angle = toRadians(random().range(0.0f, kFullTurn));
    return Vec3(center.x + std::sin(angle) * radius, center.y, center.z + std::cos(angle) * radius);
}

// On the rim the enemy faces the centre; a zero radius leaves it at the centre with the
// spawner's rotation.
Pose KxEnemySpawner::spawnPose() {
    const Vec3 centre = node().position();
    if (spawnInCircle) {
        const Vec3 rim = RandomCircle(centre, SpawnerRadius);
        return {rim, lookRotation(centre - rim, kUp, node().rotation())};
    }
    return {RandomCirclePos(centre), node().rotation()};
}

// ---- shared spawn steps ---------------------------------------------------------------------------

// Made at start, or on the first spawn asked for before it; placed on the spawner.
SceneObject& KxEnemySpawner::enemyParent() {
    if (SceneObject* parent = EnemyParent.get()) return *parent;
    const std::string first = !Enemy.empty() && Enemy.front() ? Enemy.front()->name() : std::string();
    SceneObject& made = world().createObject(object().name() + "-" + first + "_ROOT", &object());
    made.node().setPositionAndRotation(node().position(), node().rotation());
    EnemyParent = made.ref();
    return made;
}

std::string KxEnemySpawner::spawnName(const TemplateRef& enemy) const {
    return enemy->name() + "_" + std::to_string(TotalSpawned);
}

// What follows the creation of a timed and of a survival enemy alike: the route, the search,
// the tower-defence flags, the route copy and the start waypoint. The brain has set itself up
// by now, without a route; SetWaypoints seeds its goal from the route's first waypoint. An enemy
// without a controller keeps the spawn position. Returns where the enemy starts.
Vec3 KxEnemySpawner::prepareBrain(SceneObject& actor, Vec3 position, Search search) {
    KxAIController* brain = actor.getComponent<KxAIController>();
    if (!brain) return position;
    if (EnemyPatrolRoute) brain->waypointRoute = EnemyPatrolRoute;
    if (SearchPlayerAfterSpawn) searchPlayers(*brain, search);
    if (towerDefenseAI) {
        brain->towerDefenseAI = true;
        if (towerDefenseTarget) brain->towerDefenseTarget = towerDefenseTarget;
    }
    brain->SetWaypoints();
    return startPosition(*brain, position);
}

// A timed enemy tests its sight in every direction; a survival enemy gathers the players and
// keeps looking out for them.
void KxEnemySpawner::searchPlayers(KxAIController& brain, Search search) {
    switch (search) {
    case Search::SightAllAround:
        brain.CheckPlayerVisibility(kSearchAllAround);
        break;
    case Search::FindAndLookOut:
        brain.FindPlayers();
        brain.lookForPlayer = true;
        break;
    }
}

// Waypoint k of the brain's copy, k in 0..n-2 (the last is never drawn; one waypoint gives 0).
// Without waypoints, or on a waypoint that no longer exists, the enemy stays where it is.
Vec3 KxEnemySpawner::startPosition(const KxAIController& brain, Vec3 position) {
    if (!EnemyPatrolRoute || !startInRandomWaypoint || brain.waypoints.empty()) return position;
    const int n = static_cast<int>(brain.waypoints.size());
    const SceneObject* waypoint = brain.waypoints[random().range(0, n - 1)].get();
    return waypoint ? waypoint->node().position() : position;
}

// A spawner without templates creates nothing; the level is told once.
bool KxEnemySpawner::hasTemplates() {
    if (!Enemy.empty()) return true;
    if (!warnedNoTemplates_) {
        log().warning("Enemy spawner '" + object().name() + "' has no enemy templates: it spawns nothing");
        warnedNoTemplates_ = true;
    }
    return false;
}

} // namespace kx
