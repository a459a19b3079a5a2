// Navigation costs on a 100 m level: building its mesh, and one navigation phase (steering,
// separation and movement of every agent) for a growing crowd walking across it.

#include "engine/core/random.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/navigation_system.h"
#include "engine/physics/box_collider.h"
#include "engine/scene/world.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using engine::Vec3;

constexpr float kHalfSize = 50.0f; // the level spans [-50, 50] m on x and z
constexpr float kFrame = 0.02f;

void addBox(engine::World& world, const Vec3& center, const Vec3& size) {
    engine::SceneObject& object = world.createObject("Box");
    object.node().setPosition(center);
    object.addComponent<engine::BoxCollider>()->size = size;
}

// A floor with a grid of pillars and a few long walls, so paths have corners.
std::unique_ptr<engine::World> makeLevel() {
    auto world = std::make_unique<engine::World>("", 11);
    world->log().setConsoleLevel(engine::LogLevel::Error);
    addBox(*world, {0.0f, -0.1f, 0.0f}, {kHalfSize * 2.0f, 0.2f, kHalfSize * 2.0f});
    for (int i = -4; i <= 4; ++i)
        for (int j = -4; j <= 4; ++j)
            addBox(*world, {i * 10.0f + 5.0f, 1.0f, j * 10.0f}, {2.0f, 2.0f, 2.0f});
    for (int k = -2; k <= 2; ++k)
        addBox(*world, {k * 20.0f, 1.0f, (k % 2) * 15.0f}, {12.0f, 2.0f, 0.4f});
    return world;
}

void BM_BuildMesh100m(benchmark::State& state) {
    auto world = makeLevel();
    auto& nav = world->system<engine::NavigationSystem>();
    for (auto _ : state)
        benchmark::DoNotOptimize(nav.rebuild());
    state.counters["polygons"] = static_cast<double>(nav.polygonCount());
}
BENCHMARK(BM_BuildMesh100m)->Unit(benchmark::kMillisecond);

// Agents start along the south edge and walk to random points on the north edge; each one
// that arrives turns round toward the other side, so the crowd keeps walking.
void BM_AgentUpdate(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    auto world = makeLevel();
    auto& nav = world->system<engine::NavigationSystem>();
    nav.rebuild();
    engine::Random& random = world->random();
    auto edgePoint = [&](float z) {
        return Vec3(random.range(-kHalfSize + 2.0f, kHalfSize - 2.0f), 0.0f, z);
    };
    std::vector<engine::NavAgent*> agents;
    for (int i = 0; i < count; ++i) {
        engine::SceneObject& object = world->createObject("Agent" + std::to_string(i));
        object.node().setPosition(edgePoint(-kHalfSize + 2.0f + static_cast<float>(i % 5)));
        agents.push_back(object.addComponent<engine::NavAgent>());
        agents.back()->setDestination(edgePoint(kHalfSize - 2.0f));
    }
    // Let the crowd spread out before measuring.
    for (int frame = 0; frame < 100; ++frame)
        nav.navigate(kFrame);

    for (auto _ : state) {
        nav.navigate(kFrame);
        state.PauseTiming();
        for (engine::NavAgent* agent : agents)
            if (!agent->hasPath())
                agent->setDestination(
                    edgePoint(agent->node().position().z > 0.0f ? -kHalfSize + 2.0f : kHalfSize - 2.0f));
        state.ResumeTiming();
    }
    int walking = 0;
    for (engine::NavAgent* agent : agents)
        walking += agent->hasPath() ? 1 : 0;
    state.counters["agents"] = count;
    state.counters["walking"] = walking;
    state.counters["per_agent"] =
        benchmark::Counter(static_cast<double>(count) * state.iterations(),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_AgentUpdate)->Arg(50)->Arg(100)->Arg(250)->Arg(500)->Unit(benchmark::kMicrosecond);

} // namespace
