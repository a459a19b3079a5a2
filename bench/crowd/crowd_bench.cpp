// Cost of one frame with a crowd of enemy soldiers walking a plain floor, plus one idle player.
//
// Each soldier is the shipped enemy template with its brain switched off (StopAllActivities, no
// root motion): the benchmark drives the model's navigation agent itself, to a random point of
// the floor and a new one on arrival, so the figure is the walking crowd without the thinking
// (bench/ai measures the brains). One physics step per frame, headless. The floor grows with the
// crowd so that every soldier has the same room (kFloorPerSoldier) at every size.
//
// Reported per size: the frame time (ms), the time per soldier, the heap bytes and scene objects
// each soldier adds, how many soldiers are walking at the end (a crowd that stopped moving would
// make the frame cheap for the wrong reason) and the errors the world logged (missing content). Heap bytes
// are counted by this program's own operator new/delete together with the allocators of the physics and
// navigation libraries, so the count covers the rigid bodies, joints and agents as well as the scene objects.
//
// KX_CROWD_PROFILE=N runs only the size N: one set-up, then KX_CROWD_FRAMES measured frames
// (default 200) with no calibration runs, for a profiler. The frames run inside
// runMeasuredFrames, which a profiler's caller view isolates from the set-up.

#include "engine/content/content_store.h"
#include "engine/engine_types.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/navigation_system.h"
#include "engine/scene/world.h"
#include "gameplay/actors/kx_collision_matrix.h"
#include "gameplay/ai/kx_ai_controller.h"
#include "gameplay/gameplay_types.h"
#include "support/soldier_frames.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace engine;

constexpr float kFrameSeconds = 0.02f;    // one physics step per frame
constexpr float kFloorPerSoldier = 20.0f; // m^2 of floor per soldier
constexpr float kMinFloorSide = 40.0f;    // metres
constexpr float kEdgeMargin = 2.0f;       // metres kept clear of the floor's edge
constexpr float kArrivalMetres = 0.5f;    // remaining path at which a soldier picks a new goal
constexpr float kWalkingSpeed = 0.1f;     // m/s above which a soldier counts as walking
constexpr float kWalkerSpeed = 3.5f;      // m/s, a navigation agent's own default
constexpr int kSettleFrames = 5;          // frames for the player to start before the crowd
constexpr int kWarmUpFrames = 25;         // frames for the crowd to start and reach speed

const char* const kSoldierTemplate = "templates/characters/enemy_soldier.json";
const char* const kPlayerTemplate = "templates/characters/player.json";

// The floor, its navigation mesh, the player in the middle and `soldiers` walking soldiers.
class CrowdScene {
public:
    explicit CrowdScene(int soldiers)
        : world_(KX_DEFAULT_CONTENT_DIR, 13), soldiers_(soldiers),
          halfSide_(0.5f *
                    std::max(kMinFloorSide, std::sqrt(kFloorPerSoldier * static_cast<float>(soldiers)))) {
        world_.log().setConsoleLevel(LogLevel::Error);
        world_.content().requireProjectSettings();
        kx::applyCollisionMatrix(world_);
        buildFloor();
        spawnPlayer();
        stepFrames(kSettleFrames);
        const int64_t bytesBefore = bench::liveHeapBytes();
        const int objectsBefore = world_.liveObjectCount();
        spawnSoldiers(soldiers);
        stepFrames(kWarmUpFrames);
        bytesPerSoldier_ = static_cast<double>(bench::liveHeapBytes() - bytesBefore) / soldiers;
        objectsPerSoldier_ = static_cast<double>(world_.liveObjectCount() - objectsBefore) / soldiers;
    }

    // Empty when the scene was built; otherwise why it was not (missing content).
    const std::string& failure() const { return failure_; }
    int soldiers() const { return soldiers_; }
    int walkers() const { return static_cast<int>(walkers_.size()); }
    double bytesPerSoldier() const { return bytesPerSoldier_; }
    double objectsPerSoldier() const { return objectsPerSoldier_; }

    void stepFrame() { world_.step(kFrameSeconds); }

    // The brain's share of a frame: soldiers that reached their goal head for a new one.
    void betweenFrames() {
        for (const Ref<NavAgent>& walker : walkers_) {
            if (NavAgent* agent = walker.get(); agent && agent->remainingDistance() < kArrivalMetres)
                agent->setDestination(randomFloorPoint());
        }
    }

    int logErrors() { return world_.log().errorCount(); }

    int walkingCount() const {
        int walking = 0;
        for (const Ref<NavAgent>& walker : walkers_)
            if (const NavAgent* agent = walker.get(); agent && magnitude(agent->velocity()) > kWalkingSpeed)
                ++walking;
        return walking;
    }

private:
    void buildFloor() {
        bench::buildFloor(world_, halfSide_);
        world_.system<NavigationSystem>().rebuild();
    }

    void spawnPlayer() {
        if (!world_.instantiate(world_.content().loadTemplate(kPlayerTemplate)))
            failure_ = std::string("cannot spawn ") + kPlayerTemplate;
    }

    void spawnSoldiers(int count) {
        const TemplateRef soldier = world_.content().loadTemplate(kSoldierTemplate);
        if (!soldier) {
            failure_ = std::string("cannot load ") + kSoldierTemplate;
            return;
        }
        for (int i = 0; i < count; ++i) {
            InstantiateOptions options;
            options.position = randomFloorPoint();
            options.rotation = fromEuler(0.0f, world_.random().range(0.0f, 360.0f), 0.0f);
            SceneObject* actor = world_.instantiate(soldier, options);
            auto* brain = actor ? actor->getComponent<kx::KxAIController>() : nullptr;
            NavAgent* agent = brain ? brain->agent.get() : nullptr;
            if (!agent) continue;
            brain->useRootmotion = false;
            brain->StopAllActivities();
            agent->speed = kWalkerSpeed;
            agent->setDestination(randomFloorPoint());
            walkers_.push_back(agent);
        }
    }

    void stepFrames(int frames) {
        for (int frame = 0; frame < frames; ++frame) {
            stepFrame();
            betweenFrames();
        }
    }

    Vec3 randomFloorPoint() { return bench::randomFloorPoint(world_, halfSide_ - kEdgeMargin); }

    World world_;
    int soldiers_;
    float halfSide_;
    std::string failure_;
    std::vector<Ref<NavAgent>> walkers_;
    double bytesPerSoldier_ = 0.0;
    double objectsPerSoldier_ = 0.0;
};

void BM_CrowdFrame(benchmark::State& state) {
    engine::registerEngineTypes();
    registerGameplayTypes();
    CrowdScene& scene = bench::sceneFor<CrowdScene>(static_cast<int>(state.range(0)));
    if (!scene.failure().empty() || scene.walkers() != scene.soldiers()) {
        state.SkipWithError(scene.failure().empty() ? "a soldier has no navigation agent to walk"
                                                    : scene.failure().c_str());
        return;
    }
    bench::runMeasuredFrames(state, scene);
    bench::reportPerSoldier(state, scene);
    state.counters["walking"] = scene.walkingCount();
}

void registerCrowdBenchmarks() {
    bench::registerSizes("BM_CrowdFrame", &BM_CrowdFrame, "KX_CROWD_PROFILE", "KX_CROWD_FRAMES");
}

} // namespace

int main(int argc, char** argv) {
    return bench::runSoldierBenchmarks(argc, argv, &registerCrowdBenchmarks);
}
