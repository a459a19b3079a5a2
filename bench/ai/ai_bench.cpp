// Cost of one frame of a level full of AI soldiers that perceive, walk and fight four players.
//
// The level is a square floor with a grid of 2 m crates (they carve the navigation mesh and stop
// sight rays). Every soldier is the shipped enemy template with its own brain, agent, mover and
// pistol; each patrols the square route nearest to where it spawned, so soldiers near a player
// see it, aim and shoot, those who hear the shots walk over to check, and the rest walk their
// routes. The four players are the shipped player template standing still at the corners of the
// inner square; they take no damage, so the fight goes on for the whole measurement. One physics
// step per frame, headless.
//
// The floor grows with the crowd so that every soldier has the same room (kFloorPerSoldier) at
// every size: 1,000 soldiers stand on 100 m x 100 m. On one floor for all sizes the soldiers
// would crowd ever closer as their number grows, and each would pay for more capsule pairs and
// longer sight-ray tests; handed a route anywhere on the floor, each would walk a longer way to
// it. The time per soldier would then grow with the density and the floor, not with the crowd.
// Crates and routes keep their spacing and the players their places, so a larger floor has more
// crates and routes.
//
// Reported per size: the frame time (ms), the time per soldier, the heap bytes and scene objects
// each soldier adds (bench/support/heap_counter: the program's allocations together with the
// physics and navigation libraries'), how many soldiers are walking, how many are engaged (chasing,
// aiming, attacking or checking a noise) at the end, the shots they fired per measured frame,
// and the errors the world logged. A crowd that stopped thinking or moving would make the
// frame cheap for the wrong reason; the engaged, walking and shot counts show it did not.
//
// KX_AI_PROFILE=N runs only the size N: one set-up, then KX_AI_FRAMES measured frames (default
// 200) with no calibration runs, for a profiler. The frames run inside runMeasuredFrames, which
// a profiler's caller view isolates from the set-up.

#include "engine/content/content_store.h"
#include "engine/engine_types.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/navigation_system.h"
#include "engine/scene/world.h"
#include "gameplay/actors/kx_collision_matrix.h"
#include "gameplay/ai/kx_ai_controller.h"
#include "gameplay/ai/kx_waypoints_route.h"
#include "gameplay/characters/kx_character.h"
#include "gameplay/characters/kx_character_inventory.h"
#include "gameplay/gameplay_types.h"
#include "gameplay/weapons/kx_weapon.h"
#include "support/soldier_frames.h"

#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace engine;
using kx::KxAIController;

constexpr float kFrameSeconds = 0.02f;    // one physics step per frame
constexpr float kFloorPerSoldier = 10.0f; // m^2 of floor per soldier
constexpr float kMinHalfSide = 30.0f;     // metres: room for the players' corners and a route beyond
constexpr float kEdgeMargin = 2.0f;       // metres kept clear of the floor's edge
constexpr float kCrateSpacing = 10.0f;    // metres between crates of the grid
constexpr float kCrateSide = 2.0f;        // metres
constexpr float kRouteSpacing = 20.0f;    // metres between the centres of the patrol routes
constexpr float kRouteHalfSide = 3.0f;    // metres: each route is a 6 m square loop
constexpr float kPlayerCorner = 20.0f;    // metres: players stand at (+-20, 0, +-20)
constexpr float kWalkingSpeed = 0.1f;     // m/s above which a soldier counts as walking
constexpr float kRouteWait = 1.0f;        // mean wait at a waypoint, seconds
constexpr int kSettleFrames = 5;          // frames for the players to start before the soldiers
constexpr int kWarmUpFrames = 50;         // frames for the soldiers to start walking and fighting

const char* const kSoldierTemplate = "templates/characters/enemy_soldier.json";
const char* const kPlayerTemplate = "templates/characters/player.json";

class AIScene {
public:
    explicit AIScene(int soldiers)
        : world_(KX_DEFAULT_CONTENT_DIR, 17), soldiers_(soldiers),
          halfSide_(
              std::max(kMinHalfSide, 0.5f * std::sqrt(kFloorPerSoldier * static_cast<float>(soldiers)))) {
        world_.log().setConsoleLevel(LogLevel::Error);
        world_.content().requireProjectSettings();
        kx::applyCollisionMatrix(world_);
        buildLevel();
        buildRoutes();
        spawnPlayers();
        stepFrames(kSettleFrames);
        const int64_t bytesBefore = bench::liveHeapBytes();
        const int objectsBefore = world_.liveObjectCount();
        spawnSoldiers();
        stepFrames(kWarmUpFrames);
        bytesPerSoldier_ = static_cast<double>(bench::liveHeapBytes() - bytesBefore) / soldiers;
        objectsPerSoldier_ = static_cast<double>(world_.liveObjectCount() - objectsBefore) / soldiers;
    }

    // Empty when the scene was built; otherwise why it was not (missing content).
    const std::string& failure() const { return failure_; }
    int soldiers() const { return soldiers_; }
    int brains() const { return static_cast<int>(soldierBrains_.size()); }
    double bytesPerSoldier() const { return bytesPerSoldier_; }
    double objectsPerSoldier() const { return objectsPerSoldier_; }
    long shotsFired() const { return shots_; }
    int logErrors() { return world_.log().errorCount(); }

    void stepFrame() { world_.step(kFrameSeconds); }

    // Counts the shots of the last frame: every round a soldier's weapon spent.
    void betweenFrames() {
        for (Soldier& soldier : soldierBrains_) {
            const KxAIController* brain = soldier.brain.get();
            const kx::KxCharacterInventory* inventory = brain ? brain->characterInventory.get() : nullptr;
            const kx::KxWeapon* weapon = inventory ? inventory->actualWeapon.get() : nullptr;
            if (!weapon) continue;
            if (weapon->ActualBullets < soldier.bullets) shots_ += soldier.bullets - weapon->ActualBullets;
            soldier.bullets = weapon->ActualBullets;
        }
    }

    int engagedCount() const {
        int engaged = 0;
        for (const Soldier& soldier : soldierBrains_) {
            const KxAIController* brain = soldier.brain.get();
            if (!brain) continue;
            switch (brain->actualState) {
            case KxAIController::AIState::ChasingPlayer:
            case KxAIController::AIState::AimingPlayer:
            case KxAIController::AIState::Attacking:
            case KxAIController::AIState::CheckingSound:
                ++engaged;
                break;
            default:
                break;
            }
        }
        return engaged;
    }

    int walkingCount() const {
        int walking = 0;
        for (const Soldier& soldier : soldierBrains_) {
            const KxAIController* brain = soldier.brain.get();
            const NavAgent* agent = brain ? brain->agent.get() : nullptr;
            if (agent && magnitude(agent->velocity()) > kWalkingSpeed) ++walking;
        }
        return walking;
    }

private:
    struct PatrolRoute {
        Ref<kx::KxWaypointsRoute> route;
        Vec3 centre; // on the floor, metres
    };

    struct Soldier {
        Ref<KxAIController> brain;
        int bullets = 0; // the weapon's rounds after the last counted frame
    };

    void buildLevel() {
        bench::buildFloor(world_, halfSide_);
        const float first = -halfSide_ + 0.5f * kCrateSpacing;
        for (float x = first; x < halfSide_; x += kCrateSpacing)
            for (float z = first; z < halfSide_; z += kCrateSpacing)
                bench::buildBox(world_, "Crate", x, z, Vec3(kCrateSide));
        world_.system<NavigationSystem>().rebuild();
    }

    // Square loops centred on a grid through the origin (so through the players' corners), between
    // the crates, each centre at least half a spacing from the floor's edge.
    void buildRoutes() {
        constexpr std::array<std::array<float, 2>, 4> kCorners{
            {{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}}};
        const float last = std::floor((halfSide_ - kRouteSpacing * 0.5f) / kRouteSpacing) * kRouteSpacing;
        for (float x = -last; x <= last; x += kRouteSpacing) {
            for (float z = -last; z <= last; z += kRouteSpacing) {
                SceneObject& routeObject = world_.createObject("Route");
                auto* route = routeObject.addComponent<kx::KxWaypointsRoute>();
                route->timeToWait = kRouteWait;
                for (const auto& corner : kCorners) {
                    SceneObject& waypoint = world_.createObject("Waypoint", &routeObject);
                    waypoint.node().setPosition(
                        Vec3(x + corner[0] * kRouteHalfSide, 0.0f, z + corner[1] * kRouteHalfSide));
                    route->waypoints.push_back(waypoint.ref());
                }
                routes_.push_back({route, Vec3(x, 0.0f, z)});
            }
        }
    }

    void spawnPlayers() {
        const TemplateRef player = world_.content().loadTemplate(kPlayerTemplate);
        if (!player) {
            failure_ = std::string("cannot load ") + kPlayerTemplate;
            return;
        }
        for (const float x : {-kPlayerCorner, kPlayerCorner}) {
            for (const float z : {-kPlayerCorner, kPlayerCorner}) {
                InstantiateOptions options;
                options.position = Vec3(x, 0.0f, z);
                SceneObject* actor = world_.instantiate(player, options);
                if (auto* character = actor ? actor->getComponent<kx::KxCharacter>() : nullptr)
                    character->canBeDamaged = false;
            }
        }
    }

    void spawnSoldiers() {
        const TemplateRef soldier = world_.content().loadTemplate(kSoldierTemplate);
        if (!soldier) {
            failure_ = std::string("cannot load ") + kSoldierTemplate;
            return;
        }
        for (int i = 0; i < soldiers_; ++i) {
            InstantiateOptions options;
            options.position = bench::randomFloorPoint(world_, halfSide_ - kEdgeMargin);
            options.rotation = fromEuler(0.0f, world_.random().range(0.0f, 360.0f), 0.0f);
            SceneObject* actor = world_.instantiate(soldier, options);
            KxAIController* brain = actor ? actor->getComponent<KxAIController>() : nullptr;
            if (!brain) continue;
            // As a spawner hands its route to a new enemy.
            brain->waypointRoute = nearestRoute(*options.position);
            brain->SetWaypoints();
            soldierBrains_.push_back({brain, 0});
        }
        betweenFrames(); // the rounds each weapon starts with
        shots_ = 0;
    }

    Ref<kx::KxWaypointsRoute> nearestRoute(const Vec3& position) const {
        const auto nearer = [&](const PatrolRoute& a, const PatrolRoute& b) {
            return distance(a.centre, position) < distance(b.centre, position);
        };
        return std::min_element(routes_.begin(), routes_.end(), nearer)->route;
    }

    void stepFrames(int frames) {
        for (int frame = 0; frame < frames; ++frame) {
            stepFrame();
            betweenFrames();
        }
    }

    World world_;
    int soldiers_;
    float halfSide_; // metres
    std::string failure_;
    std::vector<PatrolRoute> routes_;
    std::vector<Soldier> soldierBrains_;
    long shots_ = 0;
    double bytesPerSoldier_ = 0.0;
    double objectsPerSoldier_ = 0.0;
};

void BM_AIFrame(benchmark::State& state) {
    engine::registerEngineTypes();
    registerGameplayTypes();
    AIScene& scene = bench::sceneFor<AIScene>(static_cast<int>(state.range(0)));
    if (!scene.failure().empty() || scene.brains() != scene.soldiers()) {
        state.SkipWithError(scene.failure().empty() ? "a soldier has no AI controller"
                                                    : scene.failure().c_str());
        return;
    }
    const long shotsBefore = scene.shotsFired();
    bench::runMeasuredFrames(state, scene);
    bench::reportPerSoldier(state, scene);
    state.counters["engaged"] = scene.engagedCount();
    state.counters["walking"] = scene.walkingCount();
    state.counters["shots_per_frame"] =
        static_cast<double>(scene.shotsFired() - shotsBefore) / static_cast<double>(state.iterations());
}

void registerAIBenchmarks() {
    bench::registerSizes("BM_AIFrame", &BM_AIFrame, "KX_AI_PROFILE", "KX_AI_FRAMES");
}

} // namespace

int main(int argc, char** argv) {
    return bench::runSoldierBenchmarks(argc, argv, &registerAIBenchmarks);
}
