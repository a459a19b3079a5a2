// Cost of the world's per-frame sweeps and component look-ups when most components have no
// per-frame step and the type looked for is rare.

#include "engine/engine_types.h"
#include "engine/render/render_system.h"
#include "engine/scene/component.h"
#include "engine/scene/world.h"

#include <benchmark/benchmark.h>

namespace {

using namespace engine;

constexpr float kFrameSeconds = 1.0f / 60.0f;
constexpr int kComponentsPerTicker = 100; // one component in a hundred has a per-frame step
constexpr int kRareComponents = 16;

// Data only: no per-frame, late or physics step.
class Inert : public Reflect<Inert, Component> {
public:
    static constexpr const char* kTypeName = "BenchInert";
};

// Steps every phase, so the sweeps have something to call.
class Ticker : public Reflect<Ticker, Component> {
public:
    static constexpr const char* kTypeName = "BenchTicker";
    void fixedUpdate() override { ++ticks; }
    void update() override { ++ticks; }
    void lateUpdate() override { ++ticks; }
    int64_t ticks = 0;
};

class Rare : public Reflect<Rare, Component> {
public:
    static constexpr const char* kTypeName = "BenchRare";
};

// `count` objects with two inert components each; every hundredth also ticks, and a few
// spread through the world carry the rare type.
struct Crowd {
    explicit Crowd(int count) : world("", 3) {
        registerEngineTypes();
        const int rareEvery = std::max(1, count / kRareComponents);
        for (int i = 0; i < count; ++i) {
            SceneObject& object = world.createObject("Inert");
            object.addComponent<Inert>();
            object.addComponent<Inert>();
            if (i % kComponentsPerTicker == 0) object.addComponent<Ticker>();
            if (i % rareEvery == 0) object.addComponent<Rare>();
        }
        world.system<RenderSystem>();
        world.step(kFrameSeconds); // runs the starts
    }
    World world;
};

void setObjectCounter(benchmark::State& state) {
    state.counters["objects"] = static_cast<double>(state.range(0));
}

void BM_WorldStepFewTickers(benchmark::State& state) {
    Crowd crowd(static_cast<int>(state.range(0)));
    for (auto _ : state)
        crowd.world.step(kFrameSeconds);
    setObjectCounter(state);
}

void BM_FindRareComponents(benchmark::State& state) {
    Crowd crowd(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::vector<Rare*> found = crowd.world.findComponents<Rare>();
        benchmark::DoNotOptimize(found.data());
    }
    setObjectCounter(state);
}

// The render system's per-frame lists in a world without anything to draw.
void BM_RenderListsEmpty(benchmark::State& state) {
    Crowd crowd(static_cast<int>(state.range(0)));
    RenderSystem& render = crowd.world.system<RenderSystem>();
    for (auto _ : state) {
        render.animate(kFrameSeconds);
        benchmark::DoNotOptimize(render.cameras().size() + render.lights().size() +
                                 render.meshRenderers().size());
    }
    setObjectCounter(state);
}

BENCHMARK(BM_WorldStepFewTickers)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindRareComponents)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderListsEmpty)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMicrosecond);

} // namespace
