// Query throughput of the physics wrapper against a level of 1,000 static boxes and 200 resting
// bodies, next to the same query made on a bare library world holding the same shapes.

#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/sphere_collider.h"
#include "engine/scene/world.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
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

void wrapperRaycast(benchmark::State& state) {
    EngineLevel& engine = engineLevel();
    size_t i = 0, hits = 0;
    for (auto _ : state) {
        const engine::Ray& ray = level().rays[i++ % kQueries];
        auto hit = engine.physics.raycast(ray, static_cast<float>(state.range(0)));
        hits += hit.has_value();
        benchmark::DoNotOptimize(hit);
    }
    state.counters["hit rate"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations());
}

void bareRaycast(benchmark::State& state) {
    BareLevel& bare = bareLevel();
    size_t i = 0, hits = 0;
    for (auto _ : state) {
        const engine::Ray& ray = level().rays[i++ % kQueries];
        btVector3 from = bt(ray.origin), to = bt(ray.point(static_cast<float>(state.range(0))));
        btCollisionWorld::ClosestRayResultCallback callback(from, to);
        bare.world.rayTest(from, to, callback);
        hits += callback.hasHit();
        benchmark::DoNotOptimize(callback.m_hitPointWorld);
    }
    state.counters["hit rate"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations());
}

void wrapperRaycastAll(benchmark::State& state) {
    EngineLevel& engine = engineLevel();
    size_t i = 0;
    for (auto _ : state) {
        auto hits = engine.physics.raycastAll(level().rays[i++ % kQueries], kRayLength);
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations());
}

void bareRaycastAll(benchmark::State& state) {
    BareLevel& bare = bareLevel();
    size_t i = 0;
    for (auto _ : state) {
        const engine::Ray& ray = level().rays[i++ % kQueries];
        btVector3 from = bt(ray.origin), to = bt(ray.point(kRayLength));
        btCollisionWorld::AllHitsRayResultCallback callback(from, to);
        bare.world.rayTest(from, to, callback);
        benchmark::DoNotOptimize(callback.m_hitFractions);
    }
    state.SetItemsProcessed(state.iterations());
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

void bareOverlap(benchmark::State& state, btCollisionShape& shape) {
    BareLevel& bare = bareLevel();
    size_t i = 0;
    for (auto _ : state) {
        btCollisionObject probe;
        probe.setCollisionShape(&shape);
        probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), bt(level().probes[i++ % kQueries])));
        BareOverlap callback;
        bare.world.contactTest(&probe, callback);
        benchmark::DoNotOptimize(callback.found);
    }
    state.SetItemsProcessed(state.iterations());
}

void wrapperOverlapSphere(benchmark::State& state) {
    EngineLevel& engine = engineLevel();
    size_t i = 0;
    for (auto _ : state) {
        auto found = engine.physics.overlapSphere(level().probes[i++ % kQueries], 3.0f);
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations());
}

void bareOverlapSphere(benchmark::State& state) {
    btSphereShape sphere(3.0f);
    bareOverlap(state, sphere);
}

void wrapperOverlapBox(benchmark::State& state) {
    EngineLevel& engine = engineLevel();
    size_t i = 0;
    for (auto _ : state) {
        auto found = engine.physics.overlapBox(level().probes[i++ % kQueries], {2, 2, 2});
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations());
}

void bareOverlapBox(benchmark::State& state) {
    btBoxShape box(btVector3(2, 2, 2));
    bareOverlap(state, box);
}

void wrapperSphereCast(benchmark::State& state) {
    EngineLevel& engine = engineLevel();
    size_t i = 0;
    for (auto _ : state) {
        auto hit = engine.physics.sphereCast(level().rays[i++ % kQueries], 0.3f, kRayLength);
        benchmark::DoNotOptimize(hit);
    }
    state.SetItemsProcessed(state.iterations());
}

void bareSphereCast(benchmark::State& state) {
    BareLevel& bare = bareLevel();
    btSphereShape sphere(0.3f);
    size_t i = 0;
    for (auto _ : state) {
        const engine::Ray& ray = level().rays[i++ % kQueries];
        btVector3 from = bt(ray.origin), to = bt(ray.point(kRayLength));
        btCollisionWorld::ClosestConvexResultCallback callback(from, to);
        bare.world.convexSweepTest(&sphere, btTransform(btQuaternion::getIdentity(), from),
                                   btTransform(btQuaternion::getIdentity(), to), callback);
        benchmark::DoNotOptimize(callback.m_hitPointWorld);
    }
    state.SetItemsProcessed(state.iterations());
}

void wrapperStep(benchmark::State& state) {
    EngineLevel& engine = engineLevel();
    for (auto _ : state)
        engine.world.step(0.02f);
}

} // namespace

BENCHMARK(wrapperRaycast)->Arg(kLongRay)->Arg(kShortRay);
BENCHMARK(bareRaycast)->Arg(kLongRay)->Arg(kShortRay);
BENCHMARK(wrapperRaycastAll);
BENCHMARK(bareRaycastAll);
BENCHMARK(wrapperSphereCast);
BENCHMARK(bareSphereCast);
BENCHMARK(wrapperOverlapSphere);
BENCHMARK(bareOverlapSphere);
BENCHMARK(wrapperOverlapBox);
BENCHMARK(bareOverlapBox);
BENCHMARK(wrapperStep);
