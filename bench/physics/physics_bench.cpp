// Query throughput of the physics wrapper against a level of 1,000 static boxes and 200 resting
// bodies, next to the same query made on a bare library world holding the same shapes: side by
// side in one benchmark per query (the ratio), and each query alone.

#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/sphere_collider.h"
#include "engine/scene/world.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <chrono>
#include <memory>
#include <vector>

namespace {

using engine::Vec3;

constexpr int kStaticBoxes = 1000;
constexpr int kBodies = 200;
constexpr int kQueries = 256;

// A small deterministic generator so that both worlds and every run see the same layout.
struct Lcg {
    uint32_t state = 12345;
    float next(float lo, float hi) {
        state = state * 1664525u + 1013904223u;
        return lo + (hi - lo) * static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
    }
};

struct Shape {
    Vec3 position;
    Vec3 size; // box size, or (diameter, 0, 0) for a sphere
    bool sphere = false;
};

struct Level {
    std::vector<Shape> statics, bodies;
    std::vector<engine::Ray> rays;
    std::vector<Vec3> probes;

    Level() {
        Lcg random;
        for (int i = 0; i < kStaticBoxes; ++i) {
            statics.push_back({{random.next(-100, 100), random.next(0, 6), random.next(-100, 100)},
                               {random.next(0.5f, 4), random.next(0.5f, 4), random.next(0.5f, 4)}});
        }
        for (int i = 0; i < kBodies; ++i) {
            bool sphere = i % 2 == 0;
            float s = random.next(0.4f, 1.2f);
            bodies.push_back({{random.next(-100, 100), random.next(8, 12), random.next(-100, 100)},
                              sphere ? Vec3(s, 0, 0) : Vec3(s),
                              sphere});
        }
        for (int i = 0; i < kQueries; ++i) {
            Vec3 origin(random.next(-100, 100), random.next(0.5f, 10), random.next(-100, 100));
            Vec3 direction = engine::normalizeOrZero(
                Vec3(random.next(-1, 1), random.next(-0.3f, 0.1f), random.next(-1, 1)));
            rays.push_back({origin, direction});
            probes.push_back({random.next(-100, 100), random.next(0, 8), random.next(-100, 100)});
        }
    }
};

const Level& level() {
    static const Level instance;
    return instance;
}

btVector3 bt(const Vec3& v) {
    return {v.x, v.y, v.z};
}

// The engine world, after the bodies have settled for a while.
struct EngineLevel {
    engine::World world;
    engine::PhysicsWorld& physics = world.system<engine::PhysicsWorld>();

    EngineLevel() {
        world.log().setConsoleEnabled(false);
        world.createObject("Ground").addComponent<engine::BoxCollider>()->size = {400, 1, 400};
        world.find("Ground")->node().setPosition({0, -0.5f, 0});
        for (const Shape& s : level().statics) {
            engine::SceneObject& object = world.createObject("Static");
            object.node().setPosition(s.position);
            object.addComponent<engine::BoxCollider>()->size = s.size;
        }
        for (const Shape& s : level().bodies) {
            engine::SceneObject& object = world.createObject("Body");
            object.node().setPosition(s.position);
            if (s.sphere)
                object.addComponent<engine::SphereCollider>()->radius = s.size.x * 0.5f;
            else
                object.addComponent<engine::BoxCollider>()->size = s.size;
            object.addComponent<engine::RigidBody>();
        }
        for (int i = 0; i < 100; ++i)
            world.step(0.02f);
    }
};

EngineLevel& engineLevel() {
    static EngineLevel instance;
    return instance;
}

// The same shapes in a bare library world, settled the same way.
struct BareLevel {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;

    void add(std::unique_ptr<btCollisionShape> shape, const btTransform& pose, float mass) {
        std::unique_ptr<btCollisionObject> object;
        if (mass > 0) {
            btVector3 inertia;
            shape->calculateLocalInertia(mass, inertia);
            object = std::make_unique<btRigidBody>(mass, nullptr, shape.get(), inertia);
            object->setWorldTransform(pose);
            world.addRigidBody(static_cast<btRigidBody*>(object.get()));
        } else {
            object = std::make_unique<btCollisionObject>();
            object->setCollisionShape(shape.get());
            object->setWorldTransform(pose);
            world.addCollisionObject(object.get());
        }
        shapes.push_back(std::move(shape));
        objects.push_back(std::move(object));
    }

    BareLevel() {
        add(std::make_unique<btBoxShape>(btVector3(200, 0.5f, 200)),
            btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)), 0);
        for (const Shape& s : level().statics) {
            add(std::make_unique<btBoxShape>(bt(s.size) * 0.5f),
                btTransform(btQuaternion::getIdentity(), bt(s.position)), 0);
        }
        for (const Shape& s : level().bodies) {
            btTransform pose(btQuaternion::getIdentity(), bt(s.position));
            if (s.sphere)
                add(std::make_unique<btSphereShape>(s.size.x * 0.5f), pose, 1);
            else
                add(std::make_unique<btBoxShape>(bt(s.size) * 0.5f), pose, 1);
        }
        // The same settling as the engine world's, which also balances the broadphase the same way.
        for (int i = 0; i < 100; ++i)
            world.stepSimulation(0.02f, 0, 0.02f);
    }
};

BareLevel& bareLevel() {
    static BareLevel instance;
    return instance;
}

constexpr float kRayLength = 100.0f;
// The nearest-hit benchmarks run at both lengths (the argument, metres): a long ray, and one as
// short as a projectile's look-ahead, which the wrapper answers by another walk of the broadphase.
constexpr int kLongRay = 100;
constexpr int kShortRay = 1;

// ---- one query of each kind, on input `i` of the level's lists ----------------------------------
// Each returns whether it found anything, and keeps its result from being optimised away.

bool wrapperRaycast(int i, float length) {
    auto hit = engineLevel().physics.raycast(level().rays[i], length);
    benchmark::DoNotOptimize(hit);
    return hit.has_value();
}

// The bare world's ray along input `i`, its hits collected by a `Callback`.
template <class Callback> bool bareRay(int i, float length) {
    const engine::Ray& ray = level().rays[i];
    btVector3 from = bt(ray.origin), to = bt(ray.point(length));
    Callback callback(from, to);
    bareLevel().world.rayTest(from, to, callback);
    benchmark::DoNotOptimize(callback);
    return callback.hasHit();
}

bool bareRaycast(int i, float length) {
    return bareRay<btCollisionWorld::ClosestRayResultCallback>(i, length);
}

bool wrapperRaycastAll(int i) {
    auto hits = engineLevel().physics.raycastAll(level().rays[i], kRayLength);
    benchmark::DoNotOptimize(hits);
    return !hits.empty();
}

bool bareRaycastAll(int i) {
    return bareRay<btCollisionWorld::AllHitsRayResultCallback>(i, kRayLength);
}

// Collects each touched object once, as an overlap query does.
struct BareOverlap : btCollisionWorld::ContactResultCallback {
    std::vector<const btCollisionObject*> found;
    btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper* other, int, int) override {
        const btCollisionObject* object = other->getCollisionObject();
        if (std::find(found.begin(), found.end(), object) == found.end()) found.push_back(object);
        return 0;
    }
};

bool bareOverlap(int i, btCollisionShape& shape) {
    btCollisionObject probe;
    probe.setCollisionShape(&shape);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), bt(level().probes[i])));
    BareOverlap callback;
    bareLevel().world.contactTest(&probe, callback);
    benchmark::DoNotOptimize(callback.found);
    return !callback.found.empty();
}

bool wrapperOverlapSphere(int i) {
    auto found = engineLevel().physics.overlapSphere(level().probes[i], 3.0f);
    benchmark::DoNotOptimize(found);
    return !found.empty();
}

bool bareOverlapSphere(int i) {
    static btSphereShape sphere(3.0f);
    return bareOverlap(i, sphere);
}

bool wrapperOverlapBox(int i) {
    auto found = engineLevel().physics.overlapBox(level().probes[i], {2, 2, 2});
    benchmark::DoNotOptimize(found);
    return !found.empty();
}

bool bareOverlapBox(int i) {
    static btBoxShape box(btVector3(2, 2, 2));
    return bareOverlap(i, box);
}

bool wrapperSphereCast(int i) {
    auto hit = engineLevel().physics.sphereCast(level().rays[i], 0.3f, kRayLength);
    benchmark::DoNotOptimize(hit);
    return hit.has_value();
}

bool bareSphereCast(int i) {
    static btSphereShape sphere(0.3f);
    const engine::Ray& ray = level().rays[i];
    btVector3 from = bt(ray.origin), to = bt(ray.point(kRayLength));
    btCollisionWorld::ClosestConvexResultCallback callback(from, to);
    bareLevel().world.convexSweepTest(&sphere, btTransform(btQuaternion::getIdentity(), from),
                                      btTransform(btQuaternion::getIdentity(), to), callback);
    benchmark::DoNotOptimize(callback.m_hitPointWorld);
    return callback.hasHit();
}

// ---- benchmarks ---------------------------------------------------------------------------------

// One query per iteration, cycling through the inputs; reports the share that found something.
template <class Query> void eachQuery(benchmark::State& state, Query query) {
    engineLevel(); // both worlds are built before timing starts
    bareLevel();
    size_t i = 0, found = 0;
    for (auto _ : state)
        found += query(static_cast<int>(i++ % kQueries));
    state.counters["hit rate"] = static_cast<double>(found) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations());
}

// The wrapper's and the bare world's query over all inputs, back to back, the order alternated
// each iteration. Reports each side's time per query and the median of the per-iteration ratios
// (wrapper / bare): the ratio holds on a loaded machine where separate runs drift apart.
template <class Wrapper, class Bare> void sideBySide(benchmark::State& state, Wrapper wrapper, Bare bare) {
    engineLevel();
    bareLevel();
    using Clock = std::chrono::steady_clock;
    auto timeAll = [](auto& query) {
        const Clock::time_point start = Clock::now();
        for (int i = 0; i < kQueries; ++i)
            query(i);
        return std::chrono::duration<double>(Clock::now() - start).count();
    };
    std::vector<double> ratios;
    double wrapperSeconds = 0.0, bareSeconds = 0.0;
    bool wrapperFirst = true;
    for (auto _ : state) {
        double w = 0.0, b = 0.0;
        if (wrapperFirst) {
            w = timeAll(wrapper);
            b = timeAll(bare);
        } else {
            b = timeAll(bare);
            w = timeAll(wrapper);
        }
        wrapperFirst = !wrapperFirst;
        wrapperSeconds += w;
        bareSeconds += b;
        ratios.push_back(w / b);
    }
    std::sort(ratios.begin(), ratios.end());
    const double queries = static_cast<double>(state.iterations()) * kQueries;
    state.counters["wrapper_us"] = wrapperSeconds / queries * 1e6;
    state.counters["bare_us"] = bareSeconds / queries * 1e6;
    state.counters["ratio"] = ratios.empty() ? 0.0 : ratios[ratios.size() / 2];
}

void raycast(benchmark::State& state) {
    const float length = static_cast<float>(state.range(0));
    sideBySide(
        state, [length](int i) { return wrapperRaycast(i, length); },
        [length](int i) { return bareRaycast(i, length); });
}

void wrapperStep(benchmark::State& state) {
    EngineLevel& engine = engineLevel();
    for (auto _ : state)
        engine.world.step(0.02f);
}

} // namespace

// Wrapper and bare world side by side (the ratio), then each query alone.
BENCHMARK(raycast)->Arg(kLongRay)->Arg(kShortRay);
BENCHMARK_CAPTURE(sideBySide, raycastAll, wrapperRaycastAll, bareRaycastAll);
BENCHMARK_CAPTURE(sideBySide, sphereCast, wrapperSphereCast, bareSphereCast);
BENCHMARK_CAPTURE(sideBySide, overlapSphere, wrapperOverlapSphere, bareOverlapSphere);
BENCHMARK_CAPTURE(sideBySide, overlapBox, wrapperOverlapBox, bareOverlapBox);
BENCHMARK_CAPTURE(eachQuery, wrapperRaycastLong, [](int i) { return wrapperRaycast(i, kLongRay); });
BENCHMARK_CAPTURE(eachQuery, bareRaycastLong, [](int i) { return bareRaycast(i, kLongRay); });
BENCHMARK_CAPTURE(eachQuery, wrapperRaycastShort, [](int i) { return wrapperRaycast(i, kShortRay); });
BENCHMARK_CAPTURE(eachQuery, bareRaycastShort, [](int i) { return bareRaycast(i, kShortRay); });
BENCHMARK_CAPTURE(eachQuery, wrapperRaycastAll, wrapperRaycastAll);
BENCHMARK_CAPTURE(eachQuery, bareRaycastAll, bareRaycastAll);
BENCHMARK_CAPTURE(eachQuery, wrapperSphereCast, wrapperSphereCast);
BENCHMARK_CAPTURE(eachQuery, bareSphereCast, bareSphereCast);
BENCHMARK_CAPTURE(eachQuery, wrapperOverlapSphere, wrapperOverlapSphere);
BENCHMARK_CAPTURE(eachQuery, bareOverlapSphere, bareOverlapSphere);
BENCHMARK_CAPTURE(eachQuery, wrapperOverlapBox, wrapperOverlapBox);
BENCHMARK_CAPTURE(eachQuery, bareOverlapBox, bareOverlapBox);
BENCHMARK(wrapperStep);
