// Cost of one frame with a crowd of enemy soldiers walking a plain floor, plus one idle player.
//
// Each soldier is the shipped enemy template; its model gets a navigation agent that walks to a
// random point of the floor and picks a new one on arrival (the benchmark drives the agents, as
// an AI brain would). One physics step per frame, headless. Between frames the benchmark also
// gives each model's body back a zero velocity: the agent holds the body on the mesh, but the
// body keeps the fall speed gravity gives it, and after about 10 s that speed carries every
// soldier off the mesh and through the floor. The floor grows with the crowd so
// that every soldier has the same room (kFloorPerSoldier) at every size.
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
#include "engine/core/random.h"
#include "engine/engine_types.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/navigation_system.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene/world.h"
#include "gameplay/actors/kx_collision_matrix.h"
#include "gameplay/characters/kx_character.h"
#include "gameplay/gameplay_types.h"

#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <bullet/LinearMath/btAlignedAllocator.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <memory>
#include <new>
#include <recastnavigation/DetourAlloc.h>
#include <string>
#include <vector>

namespace {

// ---- heap counting --------------------------------------------------------------------------
// Live bytes as the allocator hands them out (malloc_usable_size), so a block freed by a plain
// free() elsewhere, or allocated before the hooks were set, can never corrupt the count's memory.

std::atomic<int64_t> liveHeapBytes{0};

void* countedAllocate(std::size_t size) {
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block)
        liveHeapBytes.fetch_add(static_cast<int64_t>(malloc_usable_size(block)), std::memory_order_relaxed);
    return block;
}

void* countedAllocateAligned(std::size_t size, std::size_t alignment) {
    const std::size_t rounded = (std::max<std::size_t>(size, 1) + alignment - 1) / alignment * alignment;
    void* block = std::aligned_alloc(alignment, rounded);
    if (block)
        liveHeapBytes.fetch_add(static_cast<int64_t>(malloc_usable_size(block)), std::memory_order_relaxed);
    return block;
}

void countedFree(void* block) {
    if (!block) return;
    liveHeapBytes.fetch_sub(static_cast<int64_t>(malloc_usable_size(block)), std::memory_order_relaxed);
    std::free(block);
}

void* physicsAllocate(std::size_t size) {
    return countedAllocate(size);
}
void* navigationAllocate(std::size_t size, dtAllocHint) {
    return countedAllocate(size);
}

// Routes the physics and navigation libraries' allocations through the counter.
void countLibraryAllocations() {
    btAlignedAllocSetCustom(&physicsAllocate, &countedFree);
    dtAllocSetCustom(&navigationAllocate, &countedFree);
}

} // namespace

void* operator new(std::size_t size) {
    if (void* block = countedAllocate(size)) return block;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return countedAllocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return countedAllocate(size);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
    if (void* block = countedAllocateAligned(size, static_cast<std::size_t>(alignment))) return block;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return operator new(size, alignment);
}
void operator delete(void* block) noexcept {
    countedFree(block);
}
void operator delete[](void* block) noexcept {
    countedFree(block);
}
void operator delete(void* block, std::size_t) noexcept {
    countedFree(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    countedFree(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept {
    countedFree(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept {
    countedFree(block);
}
void operator delete(void* block, std::align_val_t) noexcept {
    countedFree(block);
}
void operator delete[](void* block, std::align_val_t) noexcept {
    countedFree(block);
}
void operator delete(void* block, std::size_t, std::align_val_t) noexcept {
    countedFree(block);
}
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept {
    countedFree(block);
}

namespace {

using namespace engine;

constexpr float kFrameSeconds = 0.02f;    // one physics step per frame
constexpr float kFloorPerSoldier = 20.0f; // m^2 of floor per soldier
constexpr float kMinFloorSide = 40.0f;    // metres
constexpr float kEdgeMargin = 2.0f;       // metres kept clear of the floor's edge
constexpr float kArrivalMetres = 0.5f;    // remaining path at which a soldier picks a new goal
constexpr float kWalkingSpeed = 0.1f;     // m/s above which a soldier counts as walking
constexpr int kSettleFrames = 5;          // frames for the player to start before the crowd
constexpr int kWarmUpFrames = 25;         // frames for the crowd to start and reach speed
constexpr int kDefaultProfileFrames = 200;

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
        const int64_t bytesBefore = liveHeapBytes.load();
        const int objectsBefore = world_.liveObjectCount();
        spawnSoldiers(soldiers);
        stepFrames(kWarmUpFrames);
        bytesPerSoldier_ = static_cast<double>(liveHeapBytes.load() - bytesBefore) / soldiers;
        objectsPerSoldier_ = static_cast<double>(world_.liveObjectCount() - objectsBefore) / soldiers;
    }

    // Empty when the scene was built; otherwise why it was not (missing content).
    const std::string& failure() const { return failure_; }
    int soldiers() const { return soldiers_; }
    int walkers() const { return static_cast<int>(walkers_.size()); }
    double bytesPerSoldier() const { return bytesPerSoldier_; }
    double objectsPerSoldier() const { return objectsPerSoldier_; }

    void stepFrame() { world_.step(kFrameSeconds); }

    // The brain's share of a frame: soldiers that reached their goal head for a new one, and
    // every model's body drops the fall speed it gathered under its agent.
    void driveWalkers() {
        for (const Walker& walker : walkers_) {
            if (NavAgent* agent = walker.agent.get(); agent && agent->remainingDistance() < kArrivalMetres)
                agent->setDestination(randomFloorPoint());
            if (RigidBody* body = walker.body.get()) body->setVelocity(Vec3(0.0f));
        }
    }

    int logErrors() { return world_.log().errorCount(); }

    int walkingCount() const {
        int walking = 0;
        for (const Walker& walker : walkers_)
            if (const NavAgent* agent = walker.agent.get();
                agent && magnitude(agent->velocity()) > kWalkingSpeed)
                ++walking;
        return walking;
    }

private:
    struct Walker {
        Ref<NavAgent> agent;
        Ref<RigidBody> body; // the model's own body, under the agent
    };

    void buildFloor() {
        SceneObject& floor = world_.createObject("Floor");
        floor.node().setPosition(Vec3(0.0f, -0.5f, 0.0f));
        floor.setLayer(world_.layers().indexOf("Floor"));
        floor.addComponent<BoxCollider>()->size = Vec3(2.0f * halfSide_, 1.0f, 2.0f * halfSide_);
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
            SceneObject* model = actor->getComponent<kx::KxCharacter>()->actualActorPrefab.get();
            if (!model) continue;
            NavAgent* agent = model->addComponent<NavAgent>();
            agent->setDestination(randomFloorPoint());
            walkers_.push_back({agent, model->getComponent<RigidBody>()});
        }
    }

    void stepFrames(int frames) {
        for (int frame = 0; frame < frames; ++frame) {
            stepFrame();
            driveWalkers();
        }
    }

    Vec3 randomFloorPoint() {
        const float reach = halfSide_ - kEdgeMargin;
        return Vec3(world_.random().range(-reach, reach), 0.0f, world_.random().range(-reach, reach));
    }

    World world_;
    int soldiers_;
    float halfSide_;
    std::string failure_;
    std::vector<Walker> walkers_;
    double bytesPerSoldier_ = 0.0;
    double objectsPerSoldier_ = 0.0;
};

// One scene per size, kept across the library's calibration runs so it is built once.
CrowdScene& sceneFor(int soldiers) {
    static std::unique_ptr<CrowdScene> scene;
    if (!scene || scene->soldiers() != soldiers) {
        scene.reset(); // free the previous size before building the next
        scene = std::make_unique<CrowdScene>(soldiers);
    }
    return *scene;
}

[[gnu::noinline]] void runMeasuredFrames(benchmark::State& state, CrowdScene& scene) {
    for (auto _ : state) {
        scene.stepFrame();
        state.PauseTiming();
        scene.driveWalkers();
        state.ResumeTiming();
    }
}

void BM_CrowdFrame(benchmark::State& state) {
    engine::registerEngineTypes();
    registerGameplayTypes();
    CrowdScene& scene = sceneFor(static_cast<int>(state.range(0)));
    if (!scene.failure().empty() || scene.walkers() != scene.soldiers()) {
        state.SkipWithError(scene.failure().empty() ? "a soldier has no model to walk"
                                                    : scene.failure().c_str());
        return;
    }
    runMeasuredFrames(state, scene);
    const double soldiers = static_cast<double>(scene.soldiers());
    state.counters["soldiers"] = soldiers;
    state.counters["walking"] = scene.walkingCount();
    state.counters["per_soldier"] =
        benchmark::Counter(soldiers * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["bytes_per_soldier"] = benchmark::Counter(
        scene.bytesPerSoldier(), benchmark::Counter::kDefaults, benchmark::Counter::kIs1024);
    state.counters["objects_per_soldier"] = scene.objectsPerSoldier();
    state.counters["log_errors"] = scene.logErrors();
}

int positiveFromEnvironment(const char* name, int fallback) {
    const char* text = std::getenv(name);
    const int value = text ? std::atoi(text) : 0;
    return value > 0 ? value : fallback;
}

void registerCrowdBenchmarks() {
    benchmark::internal::Benchmark* crowd = benchmark::RegisterBenchmark("BM_CrowdFrame", &BM_CrowdFrame);
    crowd->Unit(benchmark::kMillisecond);
    if (const int profiled = positiveFromEnvironment("KX_CROWD_PROFILE", 0); profiled > 0) {
        crowd->Arg(profiled)->Iterations(positiveFromEnvironment("KX_CROWD_FRAMES", kDefaultProfileFrames));
        return;
    }
    for (int soldiers : {100, 250, 500, 1000, 2000})
        crowd->Arg(soldiers);
}

} // namespace

int main(int argc, char** argv) {
    countLibraryAllocations();
    registerCrowdBenchmarks();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
