#pragma once

// The harness the soldier benchmarks share: one scene per crowd size kept across the library's
// calibration runs, the measured frames, the per-soldier counters, and the sizes to run
// (100 to 2,000, or the single size an environment variable names, for a profiler).
//
// A scene type provides: a constructor taking the soldier count; soldiers(); stepFrame() (the
// measured part); betweenFrames() (untimed upkeep); bytesPerSoldier(), objectsPerSoldier() and
// logErrors().

#include "support/bench_level.h"
#include "support/heap_counter.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace bench {

inline constexpr int kDefaultProfileFrames = 200;

template <class Scene> Scene& sceneFor(int soldiers) {
    static std::unique_ptr<Scene> scene;
    if (!scene || scene->soldiers() != soldiers) {
        scene.reset(); // free the previous size before building the next
        scene = std::make_unique<Scene>(soldiers);
    }
    return *scene;
}

// Kept out of line so that a profiler's caller view isolates the frames from the set-up.
template <class Scene> [[gnu::noinline]] void runMeasuredFrames(benchmark::State& state, Scene& scene) {
    for (auto _ : state) {
        scene.stepFrame();
        state.PauseTiming();
        scene.betweenFrames();
        state.ResumeTiming();
    }
}

template <class Scene> void reportPerSoldier(benchmark::State& state, Scene& scene) {
    const double soldiers = static_cast<double>(scene.soldiers());
    state.counters["soldiers"] = soldiers;
    state.counters["per_soldier"] =
        benchmark::Counter(soldiers * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["bytes_per_soldier"] = benchmark::Counter(
        scene.bytesPerSoldier(), benchmark::Counter::kDefaults, benchmark::Counter::kIs1024);
    state.counters["objects_per_soldier"] = scene.objectsPerSoldier();
    state.counters["log_errors"] = scene.logErrors();
}

// Registers `name` for the crowd sizes, or only for the size in `profileVariable` with the
// frame count in `framesVariable` (default kDefaultProfileFrames) and no calibration runs.
inline void registerSizes(const char* name, void (*run)(benchmark::State&), const char* profileVariable,
                          const char* framesVariable) {
    benchmark::internal::Benchmark* frame = benchmark::RegisterBenchmark(name, run);
    frame->Unit(benchmark::kMillisecond);
    if (const int profiled = positiveFromEnvironment(profileVariable, 0); profiled > 0) {
        frame->Arg(profiled)->Iterations(positiveFromEnvironment(framesVariable, kDefaultProfileFrames));
        return;
    }
    for (int soldiers : {100, 250, 500, 1000, 2000})
        frame->Arg(soldiers);
}

// main() of a soldier benchmark, after its registerSizes calls in `registerAll`.
inline int runSoldierBenchmarks(int argc, char** argv, void (*registerAll)()) {
    countLibraryAllocations();
    registerAll();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace bench
