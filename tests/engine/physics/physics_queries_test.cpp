/*
 * Tests the physics world's queries: rays, sphere casts and overlaps, with their layer masks and
 * trigger option. Tests place colliders at known distances along +z, so an expected distance is
 * the collider's centre minus its half depth or radius. A large part is about when a change
 * becomes visible: colliders in the broadphase show an edited shape, pose or layer after the next
 * step, while triggers kept out of it are read as they are when the query runs. Results also have
 * to come in a fixed order, nearest first, with ties going to the collider created first.
 */
#include "engine/physics/character_mover.h"
#include "physics_scene_builder.h"

#include <functional>
#include <gtest/gtest.h>

using namespace engine;

namespace {

class PhysicsQueries : public ::testing::Test {
protected:
    test::TestWorld world;
    // Built from world, so it must be declared after it.
    test::PhysicsSceneBuilder scene{world};
};

TEST_F(PhysicsQueries, NearestRayHitReportsPointNormalDistanceAndOwners) {
    SceneObject& wall = scene.box("Wall", {0, 0, 10}, {4, 4, 1});
    SceneObject& crate = scene.box("Crate", {0, 0, 5}, {1, 1, 1});
    RigidBody& crateBody = test::PhysicsSceneBuilder::addBody(crate);
    crateBody.setUseGravity(false);

    // No step has run yet: new colliders can be queried as soon as they are created.
    std::optional<RayHit> hit = scene.physics().raycast(Ray{{0, 0, 0}, kForward});
    ASSERT_TRUE(hit);
    // The crate's near face is at 5 - 0.5 = 4.5; the wall's, checked below, is at 10 - 0.5 = 9.5.
    EXPECT_NEAR(hit->distance, 4.5f, 1e-3f);
    EXPECT_TRUE(nearlyEqual(hit->point, {0, 0, 4.5f}, 1e-3f));
    EXPECT_TRUE(nearlyEqual(hit->normal, kBack, 1e-3f));
    EXPECT_EQ(hit->object, crate.ref());
    EXPECT_EQ(hit->rigidBody.get(), &crateBody);

    std::vector<RayHit> all = scene.physics().raycastAll(Ray{{0, 0, 0}, kForward});
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].object, crate.ref());
    EXPECT_EQ(all[1].object, wall.ref());
    EXPECT_FALSE(all[1].rigidBody);
    EXPECT_NEAR(all[1].distance, 9.5f, 1e-3f);

    // The reach ends 0.5 m before the crate's face, so nothing is hit.
    EXPECT_FALSE(scene.physics().raycast(Ray{{0, 0, 0}, kForward}, 4.0f));
}

TEST_F(PhysicsQueries, RayStartingInsideAColliderIgnoresIt) {
    scene.capsule("Capsule", {0, 1, 0}, 0.5f, 2.0f);
    SceneObject& wall = scene.box("Wall", {0, 1, 5}, {4, 4, 1});
    // The start is the capsule's centre, so each direction leaves through a different part of its
    // surface. Up and down meet nothing else, and there an empty list is the right answer.
    for (Vec3 direction : {kForward, kUp, kDown}) {
        std::vector<RayHit> hits = scene.physics().raycastAll(Ray{{0, 1, 0}, direction});
        for (const RayHit& hit : hits)
            EXPECT_EQ(hit.object, wall.ref());
    }
    std::optional<RayHit> hit = scene.physics().raycast(Ray{{0, 1, 0}, kForward});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object, wall.ref());
    // From outside, the capsule is hit.
    hit = scene.physics().raycast(Ray{{0, 1, -3}, kForward});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object->name(), "Capsule");
    // The capsule's side is one radius before its axis: 3 - 0.5 = 2.5.
    EXPECT_NEAR(hit->distance, 2.5f, 5e-3f);
}

TEST_F(PhysicsQueries, TriggersOnlyWhenAsked) {
    scene.sphere("Zone", {0, 0, 3}, 1.0f, true);
    scene.box("Wall", {0, 0, 10}, {4, 4, 1});
    // The zone stands in front of the wall, so getting the wall shows that triggers are skipped by
    // default.
    EXPECT_EQ(scene.physics().raycast(Ray{{0, 0, 0}, kForward})->object->name(), "Wall");
    auto hit = scene.physics().raycast(Ray{{0, 0, 0}, kForward}, kInfinity, LayerMask::all(),
                                       QueryTriggers::Collide);
    EXPECT_EQ(hit->object->name(), "Zone");
    EXPECT_TRUE(scene.physics().overlapSphere({0, 0, 3}, 0.5f).empty());
    EXPECT_EQ(scene.physics().overlapSphere({0, 0, 3}, 0.5f, LayerMask::all(), QueryTriggers::Collide).size(),
              1u);
}

// A trigger kept out of the broadphase answers every query exactly as one in it does, and one
// moved by code is found where its node went.
TEST_F(PhysicsQueries, TriggersOutOfTheBroadphaseAnswerQueriesThatAskForTriggers) {
    const QueryTriggers collide = QueryTriggers::Collide;
    for (const bool inBroadphase : {true, false}) {
        SCOPED_TRACE(inBroadphase ? "in the broadphase" : "out of it");
        // The second pass is built 20 m aside, so its rays and overlaps cannot meet the colliders
        // left from the first.
        const float x = inBroadphase ? 0.0f : 20.0f;
        SceneObject& zone = scene.sphere("Zone", {x, 0, 3}, 1.0f, true);
        zone.getComponent<Collider>()->inBroadphase = inBroadphase;
        SceneObject& wall = scene.box("Wall", {x, 0, 10}, {4, 4, 1});
        PhysicsWorld& physics = scene.physics();
        const Ray ray{{x, 0, 0}, kForward};

        EXPECT_EQ(physics.raycast(ray)->object, wall.ref());
        std::optional<RayHit> hit = physics.raycast(ray, kInfinity, LayerMask::all(), collide);
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->object, zone.ref());
        // The near side of the sphere is at 3 - 1 = 2, which is why a reach of 1.9 m falls short
        // below.
        EXPECT_NEAR(hit->distance, 2.0f, 1e-3f);
        EXPECT_TRUE(nearlyEqual(hit->normal, kBack, 1e-3f));
        EXPECT_FALSE(physics.raycast(ray, 1.9f, LayerMask::all(), collide));
        // A mask without any layer selects nothing, even when triggers are asked for.
        EXPECT_FALSE(physics.raycast(ray, kInfinity, LayerMask{0u}, collide));

        std::vector<RayHit> all = physics.raycastAll(ray, kInfinity, LayerMask::all(), collide);
        ASSERT_EQ(all.size(), 2u);
        EXPECT_EQ(all[0].object, zone.ref());
        EXPECT_EQ(all[1].object, wall.ref());

        std::optional<RayHit> swept = physics.sphereCast(ray, 0.5f, kInfinity, LayerMask::all(), collide);
        ASSERT_TRUE(swept);
        EXPECT_EQ(swept->object, zone.ref());
        // The distance is how far the sphere's centre travels until the surfaces touch: 3 - 1 -
        // 0.5 = 1.5.
        EXPECT_NEAR(swept->distance, 1.5f, 1e-2f);

        EXPECT_TRUE(physics.overlapSphere({x, 0, 3.0f}, 0.5f).empty());
        // The radii add up to 1 + 0.5 = 1.5, so centres 1.2 m apart overlap and those 1.6 m apart,
        // in the next check, do not.
        EXPECT_EQ(physics.overlapSphere({x, 1.2f, 3.0f}, 0.5f, LayerMask::all(), collide).size(), 1u);
        EXPECT_TRUE(physics.overlapSphere({x, 1.6f, 3.0f}, 0.5f, LayerMask::all(), collide).empty());

        zone.node().setPosition({x, 0, 6});
        // The step is there for the pass with the trigger in the broadphase, whose collider is
        // posed by it. Both passes then expect 6 - 1 = 5.
        world.step();
        hit = physics.raycast(ray, kInfinity, LayerMask::all(), collide);
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->object, zone.ref());
        EXPECT_NEAR(hit->distance, 5.0f, 1e-3f);
    }
}

// The step leaves a trigger out of the broadphase alone; a query that collides with triggers
// takes its node's pose, its shape and its layer as they are when the query runs.
TEST_F(PhysicsQueries, TriggersOutOfTheBroadphaseAreExactAsOfTheQuery) {
    struct Case {
        const char* name;
        std::function<void(SceneObject&)> edit;
        LayerMask mask;
        // A negative value stands for a miss, and the loop then skips the checks that need a hit.
        float distance; // from the ray's start, -1: no hit
    };
    const std::vector<Case> cases = {
        {"node moved",
         [](SceneObject& o) {
             // The centre goes from z = 3 to 7, so the near side is at 7 - 1 = 6.
             o.node().translate({0, 0, 4});
         },
         LayerMask::all(), 6.0f},
        {"node turned and the centre off it",
         [](SceneObject& o) {
             o.getComponent<Collider>()->center = {0, 0, 1};
             // Half a turn of yaw swings the centre offset from +z to -z. The sphere sits at z = 3
             // - 1 = 2 and its near side at 1; an offset left unturned would give 3.
             o.node().setRotation(fromEuler(0.0f, 180.0f, 0.0f));
         },
         LayerMask::all(), 1.0f},
        {"radius grown", [](SceneObject& o) { o.getComponent<SphereCollider>()->radius = 1.5f; },
         LayerMask::all(), 1.5f},
        {"node scaled", [](SceneObject& o) { o.node().setLocalScale(Vec3(2.0f)); }, LayerMask::all(), 1.0f},
        {"layer left the mask", [](SceneObject& o) { o.setLayer(8); }, ~LayerMask::of(8), -1.0f},
        {"layer entered the mask", [](SceneObject& o) { o.setLayer(8); }, LayerMask::of(8), 2.0f},
    };
    float x = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own lane, 10 m from the last, since the zones of earlier cases stay
        // in the world.
        x += 10.0f;
        SceneObject& zone = scene.sphere(c.name, {x, 0, 3}, 1.0f, true);
        zone.getComponent<Collider>()->inBroadphase = false;
        // Stepping before the edit gives the physics world a chance to settle on the old state, so
        // a stale pose, shape or layer would show up in the queries below.
        world.step();
        const Ray ray{{x, 0, 0}, kForward};
        c.edit(zone);
        // No step between the edit and the queries; one that ignores triggers still misses it.
        EXPECT_FALSE(scene.physics().raycast(ray));
        std::optional<RayHit> hit = scene.physics().raycast(ray, kInfinity, c.mask, QueryTriggers::Collide);
        if (c.distance < 0.0f) {
            EXPECT_FALSE(hit);
            continue;
        }
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->object, zone.ref());
        EXPECT_NEAR(hit->distance, c.distance, 1e-3f);
        // The probe's centre is 0.05 m inside the expected surface, so a small 0.1 m sphere is
        // enough to touch the zone. Comparing the whole list shows that it is reported once and
        // alone.
        std::vector<Collider*> found =
            scene.physics().overlapSphere({x, 0, c.distance + 0.05f}, 0.1f, c.mask, QueryTriggers::Collide);
        EXPECT_EQ(found, std::vector<Collider*>{zone.getComponent<Collider>()});
    }
}

// The step notices a trigger out of the broadphase that stops being a trigger, with no query
// to pose it in between: from then on every query sees it where its node now is.
TEST_F(PhysicsQueries, ATriggerOutOfTheBroadphaseTurnedSolidIsSeenAfterTheStep) {
    SceneObject& zone = scene.sphere("Zone", {0, 0, 3}, 1.0f, true);
    Collider& collider = *zone.getComponent<Collider>();
    collider.inBroadphase = false;
    world.step();
    const Ray ray{{0, 0, 0}, kForward};
    zone.node().translate({0, 0, 2});
    collider.isTrigger = false;
    // The flag has changed, but the step has not yet taken it in, so a query that ignores triggers
    // still passes the sphere by.
    EXPECT_FALSE(scene.physics().raycast(ray));
    world.step();
    std::optional<RayHit> hit = scene.physics().raycast(ray);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object, zone.ref());
    // The node was moved to z = 5, so the near side is at 5 - 1 = 4; the place it was created at
    // would give 2.
    EXPECT_NEAR(hit->distance, 4.0f, 1e-3f);
}

// A trigger out of the broadphase that is destroyed or disabled is gone for every query at once;
// enabled again, it is back where its node is.
TEST_F(PhysicsQueries, RemovedTriggersOutOfTheBroadphaseAreNotSeen) {
    const QueryTriggers collide = QueryTriggers::Collide;
    const Ray ray{{0, 0, 0}, kForward};
    SceneObject& destroyed = scene.sphere("Destroyed", {0, 0, 3}, 1.0f, true);
    SceneObject& disabled = scene.sphere("Disabled", {0, 0, 6}, 1.0f, true);
    SceneObject& deferred = scene.sphere("Deferred", {0, 0, 9}, 1.0f, true);
    for (SceneObject* zone : {&destroyed, &disabled, &deferred})
        zone->getComponent<Collider>()->inBroadphase = false;
    world.step();
    // Proves that all three are visible first, so that the miss further down comes from their
    // removal.
    ASSERT_EQ(scene.physics().raycastAll(ray, kInfinity, LayerMask::all(), collide).size(), 3u);

    // Takes away the collider alone; its object lives on. The other two cover a disabled collider
    // and an object handed to destroy().
    world->destroyImmediate(*destroyed.getComponent<Collider>());
    Collider& toggled = *disabled.getComponent<Collider>();
    toggled.setEnabled(false);
    world->destroy(deferred);
    world.step();
    EXPECT_FALSE(scene.physics().raycast(ray, kInfinity, LayerMask::all(), collide));

    // Moved while disabled, then queried without a step after enabling: the hit has to come from
    // the new place, 6 + 4 - 1 = 9, and not from the old one at 5.
    disabled.node().translate({0, 0, 4});
    toggled.setEnabled(true);
    std::optional<RayHit> hit = scene.physics().raycast(ray, kInfinity, LayerMask::all(), collide);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object, disabled.ref());
    EXPECT_NEAR(hit->distance, 9.0f, 1e-3f);
}

// A ray's direction need not be unit length: distances and points are measured along it.
TEST_F(PhysicsQueries, RayDirectionsOfAnyLengthMeasureAlongTheRay) {
    scene.box("Wall", {0, 0, 10}, {4, 4, 1});
    for (const float length : {0.25f, 1.0f, 4.0f}) {
        SCOPED_TRACE(length);
        const Ray ray{{0, 0, 0}, kForward * length};
        std::optional<RayHit> hit = scene.physics().raycast(ray);
        ASSERT_TRUE(hit);
        // Distances are in metres, not multiples of the direction. With length 4 the wall is
        // reached after 9.5 / 4 = 2.375 directions, yet 9.5 has to be reported.
        EXPECT_NEAR(hit->distance, 9.5f, 1e-3f);
        EXPECT_TRUE(nearlyEqual(hit->point, {0, 0, 9.5f}, 1e-3f));
        std::vector<RayHit> all = scene.physics().raycastAll(ray);
        ASSERT_EQ(all.size(), 1u);
        EXPECT_TRUE(nearlyEqual(all[0].point, {0, 0, 9.5f}, 1e-3f));
        // The reach is in metres as well: taken as a multiple of a direction 4 long, 9 would mean
        // 36 m and hit the wall.
        EXPECT_FALSE(scene.physics().raycast(ray, 9.0f));
    }
}

// Short rays (a projectile's look-ahead) and long ones take different walks of the broadphase;
// both find the same colliders in the same order, ties and triggers included.
TEST_F(PhysicsQueries, ShortRaysFindWhatLongRaysFindWithinTheirReach) {
    scene.box("Crate", {0, 0, 2}, {1, 1, 1});
    scene.sphere("Ball", {2, 0, 2}, 0.5f);
    scene.capsule("Pillar", {-2, 0, 2}, 0.4f, 2.0f);
    SceneObject& cart = scene.box("Cart", {0, 0, -2}, {1, 1, 1});
    test::PhysicsSceneBuilder::addBody(cart).setUseGravity(false);
    // A child collider of the cart's body, partly below and behind the cart. Cases reach the cart
    // from the front and the wheel from behind, and each has to come back under its own name.
    scene.box("Cart wheel", {0, -0.5f, -2.9f}, {0.4f, 0.4f, 0.4f}, &cart);
    scene.box("First", {4, 0, -2}, {1, 1, 1});
    // Coincides with First, so every hit on the pair is a tie that both walks must resolve in the
    // same order.
    scene.box("Second", {4, 0, -2}, {1, 1, 1});
    scene.sphere("Zone", {-2, 0, -2}, 0.5f, true);
    struct Case {
        Vec3 origin, direction;
        QueryTriggers triggers;
        const char* nearest; // within 3.9 m; empty: nothing
    };
    const QueryTriggers ignore = QueryTriggers::Ignore, collide = QueryTriggers::Collide;
    // Besides plain hits, the rows hold a diagonal whose direction is not unit length, a start
    // inside Crate, which must not report it, and a ray that passes above everything.
    const Case cases[] = {
        {{0, 0, 0}, kForward, ignore, "Crate"},   {{2, 0, 0}, kForward, ignore, "Ball"},
        {{-2, 0, 0}, kForward, ignore, "Pillar"}, {{0, 0, 0}, kBack, ignore, "Cart"},
        {{0, -0.3f, -1}, kBack, ignore, "Cart"},  {{0, -0.5f, -4}, kForward, ignore, "Cart wheel"},
        {{4, 0, 0}, kBack, ignore, "First"},      {{-2, 0, 0}, kBack, ignore, ""},
        {{-2, 0, 0}, kBack, collide, "Zone"},     {{0, 0, 0}, Vec3(1, 0, 1), ignore, "Ball"},
        {{0, 0, 2}, kForward, ignore, ""},        {{0, 3, 0}, kForward, ignore, ""},
    };
    const float reference = 50.0f; // metres, far beyond the short walk
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.origin.x << " " << c.origin.y << " " << c.origin.z << " to "
                                        << c.direction.x << " " << c.direction.z);
        const Ray ray{c.origin, c.direction};
        std::vector<RayHit> far = scene.physics().raycastAll(ray, reference, LayerMask::all(), c.triggers);
        // 0.4 m ends before the nearest surface of every case. 1.55 m just passes those at 1.5 m
        // but not Pillar's at 2 - 0.4 = 1.6 m, and 3.9 m takes in the first hit of each row that
        // has one.
        for (const float length : {0.4f, 1.55f, 3.9f}) {
            SCOPED_TRACE(length);
            std::vector<RayHit> expected;
            // The long ray's hits, cut off at the short reach, are what the short ray has to
            // return. The list stays in nearest-first order.
            for (const RayHit& hit : far)
                if (hit.distance <= length) expected.push_back(hit);
            std::vector<RayHit> near = scene.physics().raycastAll(ray, length, LayerMask::all(), c.triggers);
            // Has to be an ASSERT, because the loop below indexes both lists with the same
            // counter.
            ASSERT_EQ(near.size(), expected.size());
            for (size_t i = 0; i < near.size(); ++i) {
                EXPECT_EQ(near[i].object, expected[i].object);
                EXPECT_NEAR(near[i].distance, expected[i].distance, 1e-4f);
                EXPECT_TRUE(nearlyEqual(near[i].point, expected[i].point, 1e-4f));
            }
            std::optional<RayHit> nearest =
                scene.physics().raycast(ray, length, LayerMask::all(), c.triggers);
            ASSERT_EQ(nearest.has_value(), !expected.empty());
            if (nearest) EXPECT_EQ(nearest->object, expected.front().object);
        }
        std::optional<RayHit> nearest = scene.physics().raycast(ray, 3.9f, LayerMask::all(), c.triggers);
        // Compared with a name written in the table, so two walks that agree on a wrong collider
        // would still fail.
        EXPECT_EQ(nearest ? nearest->object->name() : std::string(), c.nearest);
    }
}

// An edit of a shape's own fields or of its node's scale rebuilds it at the next step, for every
// kind of collider; queries before the step still see the old shape.
TEST_F(PhysicsQueries, ShapeEditsOfEveryKindAreSeenAfterTheStep) {
    struct Case {
        const char* name;
        std::function<Collider&(SceneObject&)> add;
        // Gets the base class; a row may cast down because its own add function created exactly
        // that type.
        std::function<void(Collider&)> edit;
        float before, after; // distance from the ray's start to the shape's near side
    };
    const std::vector<Case> cases = {
        {"box size", [](SceneObject& o) -> Collider& { return *o.addComponent<BoxCollider>(); },
         [](Collider& c) {
             // The box grows to both sides of its centre, so the near face moves from 5 - 0.5 to 5
             // - 1.5 = 3.5.
             static_cast<BoxCollider&>(c).size = {1, 1, 3};
         },
         4.5f, 3.5f},
        {"sphere radius",
         [](SceneObject& o) -> Collider& {
             auto* sphere = o.addComponent<SphereCollider>();
             sphere->radius = 0.5f;
             return *sphere;
         },
         [](Collider& c) { static_cast<SphereCollider&>(c).radius = 1.5f; }, 4.5f, 3.5f},
        {"node scale", [](SceneObject& o) -> Collider& { return *o.addComponent<BoxCollider>(); },
         [](Collider& c) {
             c.node().setLocalScale({1, 1, 3});
         },
         4.5f, 3.5f},
        {"collider centre", [](SceneObject& o) -> Collider& { return *o.addComponent<BoxCollider>(); },
         [](Collider& c) {
             // The shape itself stays 1 m deep, but its centre moves to z = 5 - 2 = 3, which gives
             // 3 - 0.5 = 2.5.
             c.center = {0, 0, -2};
         },
         4.5f, 2.5f},
        {"capsule axis",
         [](SceneObject& o) -> Collider& {
             auto* capsule = o.addComponent<CapsuleCollider>();
             capsule->radius = 0.5f;
             // The length shows only once the capsule is turned onto z: upright, the ray meets its
             // side at 5 - 0.5 = 4.5, lying down its end cap at 5 - 4 / 2 = 3.
             capsule->height = 4.0f;
             return *capsule;
         },
         [](Collider& c) { static_cast<CapsuleCollider&>(c).direction = CapsuleAxis::Z; }, 4.5f, 3.0f},
        {"mover radius", [](SceneObject& o) -> Collider& { return *o.addComponent<CharacterMover>(); },
         [](Collider& c) { static_cast<CharacterMover&>(c).radius = 1.5f; }, 4.5f, 3.5f},
    };
    float x = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        x += 10.0f;
        SceneObject& object = world.object(c.name);
        object.node().setPosition({x, 0, 5});
        Collider& collider = c.add(object);
        world.step();
        const Ray ray{{x, 0, 0}, kForward};
        std::optional<RayHit> hit = scene.physics().raycast(ray);
        ASSERT_TRUE(hit);
        EXPECT_NEAR(hit->distance, c.before, 1e-2f);

        c.edit(collider);
        // The edit is done but no step has run, so the old distance is the expected one.
        EXPECT_NEAR(scene.physics().raycast(ray)->distance, c.before, 1e-2f);
        world.step();
        hit = scene.physics().raycast(ray);
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->object, object.ref());
        EXPECT_NEAR(hit->distance, c.after, 1e-2f);
    }
}

// Every registered collider, in or out of the broadphase, follows its node at the step, however
// many there are and wherever removed ones left free slots in between.
TEST_F(PhysicsQueries, EveryColliderOfALargeSceneFollowsItsNode) {
    constexpr int kCount = 75;
    std::vector<SceneObject*> spheres;
    for (int i = 0; i < kCount; ++i) {
        SceneObject& sphere = scene.sphere("Sphere " + std::to_string(i), {i * 3.0f, 0, 5}, 0.5f, i % 2 == 0);
        // With the trigger flag on even numbers, this makes three kinds: multiples of 4 are
        // triggers out of the broadphase, the other even ones are triggers in it, and odd ones are
        // solid and in it.
        sphere.getComponent<Collider>()->inBroadphase = i % 4 != 0;
        spheres.push_back(&sphere);
    }
    world.step();
    // One of each kind at least: 1 and 31 are solid, 30 is a trigger in the broadphase and 60 one
    // out of it. 30 and 31 also leave two free slots side by side.
    for (int i : {1, 30, 31, 60}) {
        world->destroyImmediate(*spheres[i]);
        spheres[i] = nullptr;
    }
    for (SceneObject* sphere : spheres) {
        if (sphere) sphere->node().translate({0, 0, 5});
    }
    world.step();
    for (int i = 0; i < kCount; ++i) {
        SCOPED_TRACE(i);
        const Ray ray{{i * 3.0f, 0, 0}, kForward};
        std::optional<RayHit> hit =
            scene.physics().raycast(ray, kInfinity, LayerMask::all(), QueryTriggers::Collide);
        // Neighbours are 3 m away with a radius of 0.5 m, so the ray of a removed sphere can only
        // hit a leftover of that sphere.
        if (!spheres[i]) {
            EXPECT_FALSE(hit);
            continue;
        }
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->object, spheres[i]->ref());
        // Moved from z = 5 to 10, so the near side is at 10 - 0.5 = 9.5; a collider left behind
        // would give 4.5.
        EXPECT_NEAR(hit->distance, 9.5f, 1e-3f);
    }
}

TEST_F(PhysicsQueries, LayerMaskSelectsColliders) {
    SceneObject& near = scene.box("Near", {0, 0, 3}, {1, 1, 1});
    near.setLayer(8);
    scene.box("Far", {0, 0, 6}, {1, 1, 1});
    Ray ray{{0, 0, 0}, kForward};
    EXPECT_EQ(scene.physics().raycast(ray)->object->name(), "Near");
    // The inverted mask holds every layer but 8, so the ray goes through Near and reaches the box
    // behind it.
    EXPECT_EQ(scene.physics().raycast(ray, kInfinity, ~LayerMask::of(8))->object->name(), "Far");
    EXPECT_EQ(scene.physics().raycast(ray, kInfinity, LayerMask::of(8))->object->name(), "Near");
    EXPECT_FALSE(scene.physics().raycast(ray, kInfinity, LayerMask::of(3)));
    EXPECT_EQ(scene.physics().overlapBox({0, 0, 4.5f}, {1, 1, 2}, kIdentity, LayerMask::of(0)).size(), 1u);
    // A layer change is seen after the next step.
    near.setLayer(0);
    world.step();
    // With both boxes in layer 0 again, the nearer one has to win; a stale layer would give Far.
    EXPECT_EQ(scene.physics().raycast(ray, kInfinity, LayerMask::of(0))->object->name(), "Near");
}

// Every kind of query sees a collider by the layer it has after the step, whether it is level
// geometry, a body's own shape or the shape of a body's child, and by no other.
TEST_F(PhysicsQueries, ALayerChangeReachesEveryKindOfQueryAfterTheStep) {
    struct Case {
        const char* name;
        bool body;  // a rigid body on the collider's object
        bool child; // the collider on a child of that body
    };
    const Case cases[] = {
        {"level geometry", false, false}, {"body", true, false}, {"body's child", true, true}};
    float x = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        x += 10.0f;
        // Created in all three cases, but it gets a body only in the child case; otherwise it is
        // an empty object with no part in the queries.
        SceneObject& owner = world.object(std::string(c.name) + " owner");
        owner.node().setPosition({x, 0, 3});
        SceneObject& box = c.child ? scene.box(c.name, {x, 0, 3}, {1, 1, 1}, &owner)
                                   : scene.box(c.name, {x, 0, 3}, {1, 1, 1});
        if (c.body) test::PhysicsSceneBuilder::addBody(c.child ? owner : box).setUseGravity(false);
        // The step before the change lets the collider enter the world under its old layer, so the
        // next one has a real change to carry over.
        world.step();
        box.setLayer(8);
        world.step();
        const Ray ray{{x, 0, 0}, kForward};
        // The two masks are exact opposites, so a collider filed under the old layer fails twice:
        // missed by the first and found by the second.
        for (const LayerMask mask : {LayerMask::of(8), ~LayerMask::of(8)}) {
            const bool seen = mask.contains(8);
            SCOPED_TRACE(seen ? "mask with the new layer" : "mask without it");
            auto nameOf = [](const std::optional<RayHit>& hit) {
                return hit ? hit->object->name() : std::string();
            };
            const std::string expected = seen ? c.name : "";
            EXPECT_EQ(nameOf(scene.physics().raycast(ray, 10.0f, mask)), expected) << "long ray";
            // Starts at z = 2 and reaches to 3, with the box's face at 2.5. The short reach is
            // meant for the other walk of the broadphase, which could hold a layer of its own.
            EXPECT_EQ(nameOf(scene.physics().raycast({{x, 0, 2}, kForward}, 1.0f, mask)), expected)
                << "short ray";
            EXPECT_EQ(nameOf(scene.physics().sphereCast(ray, 0.2f, 10.0f, mask)), expected) << "sphere cast";
            EXPECT_EQ(scene.physics().overlapBox({x, 0, 3}, {0.2f, 0.2f, 0.2f}, kIdentity, mask).size(),
                      seen ? 1u : 0u);
        }
    }
}

TEST_F(PhysicsQueries, OverlapOrderIsStableAndEachColliderCounts) {
    SceneObject& twin = scene.box("Twin", {1, 0, 0}, {1, 1, 1});
    // A second collider on the same object. Overlaps report colliders, not objects, so Twin has to
    // appear twice.
    twin.addComponent<SphereCollider>()->radius = 0.4f;
    scene.box("Single", {-1, 0, 0}, {1, 1, 1});
    scene.box("Outside", {10, 0, 0}, {1, 1, 1});
    // The two unit boxes have their near faces 0.5 m from the centre, within the 1 m radius, while
    // Outside starts at 9.5 m.
    std::vector<Collider*> found = scene.physics().overlapSphere({0, 0, 0}, 1.0f);
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(&found[0]->object(), &twin);
    EXPECT_EQ(&found[1]->object(), &twin);
    EXPECT_EQ(found[2]->object().name(), "Single");
    // Two different colliders of one object, not the same one listed twice.
    EXPECT_NE(found[0], found[1]);
    for (int i = 0; i < 3; ++i) {
        world.step();
        // Compares the pointers in order, so a step may neither reshuffle the result nor drop an
        // entry.
        EXPECT_EQ(scene.physics().overlapSphere({0, 0, 0}, 1.0f), found);
    }
}

TEST_F(PhysicsQueries, EqualDistancesResolveByCreationOrder) {
    // Two coincident boxes: the first created wins, in both query kinds.
    SceneObject& first = scene.box("First", {0, 0, 5}, {1, 1, 1});
    scene.box("Second", {0, 0, 5}, {1, 1, 1});
    EXPECT_EQ(scene.physics().raycast(Ray{{0, 0, 0}, kForward})->object, first.ref());
    EXPECT_EQ(scene.physics().raycastAll(Ray{{0, 0, 0}, kForward})[0].object, first.ref());
    EXPECT_EQ(scene.physics().sphereCast(Ray{{0, 0, 0}, kForward}, 0.2f)->object, first.ref());
}

TEST_F(PhysicsQueries, SphereCastHitsWhatTheRayMissesButSkipsStartingOverlaps) {
    // Spans x = 0.4 to 0.8, so a ray along x = 0 misses it by 0.4 m, less than the 0.5 m radius
    // swept below.
    scene.box("Post", {0.6f, 0, 5}, {0.4f, 4, 0.4f});
    Ray ray{{0, 0, 0}, kForward};
    EXPECT_FALSE(scene.physics().raycast(ray));
    std::optional<RayHit> hit = scene.physics().sphereCast(ray, 0.5f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object->name(), "Post");
    EXPECT_NEAR(hit->point.x, 0.4f, 0.02f);
    // The sphere touches the post's near edge at x = 0.4, z = 4.8 while its centre is still
    // sqrt(0.25 - 0.16) = 0.3 m before it, so it stops at about 4.5.
    EXPECT_LT(hit->distance, 4.8f);
    // Starting inside the post's reach: not reported.
    EXPECT_FALSE(scene.physics().sphereCast(Ray{{0.3f, 0, 5}, kBack}, 0.5f));
}

TEST_F(PhysicsQueries, TemplatesStayOutOfThePhysicsWorld) {
    SceneObject& original = world->createTemplateObject("Original", nullptr);
    original.addComponent<BoxCollider>()->size = {2, 2, 2};
    original.node().setPosition({0, 0, 5});
    // The template has a collider and a place in front of the ray, so only its being a template
    // can keep it from being hit.
    EXPECT_FALSE(scene.physics().raycast(Ray{{0, 0, 0}, kForward}));
    SceneObject* copy = world->instantiate(original);
    ASSERT_NE(copy, nullptr);
    // The copy is found at once, without a step, at the place and size it took from the template.
    // The hit names the copy, so the template itself is still out.
    EXPECT_EQ(scene.physics().raycast(Ray{{0, 0, 0}, kForward})->object, copy->ref());
}

} // namespace
