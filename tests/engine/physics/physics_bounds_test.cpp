// Broadphase bounds of whatever code moves: resting objects keep theirs untouched by the step, so
// each kind of move must refresh them (or wake the object) for queries and pairs to see it.

#include "physics_scene_builder.h"

#include <functional>
#include <gtest/gtest.h>

using namespace engine;

namespace {

constexpr float kRestSeconds = 3.0f; // long enough for resting bodies to fall asleep

// The collider hit by a ray straight down through (x, 0, z), if any.
SceneObject* hitFromAbove(PhysicsWorld& physics, float x, float z = 0.0f) {
    std::optional<RayHit> hit = physics.raycast(Ray{{x, 20.0f, z}, kDown});
    return hit ? hit->object.get() : nullptr;
}

class PhysicsBounds : public ::testing::Test {
protected:
    test::TestWorld world;
    test::PhysicsSceneBuilder scene{world};
};

// Builds a scene and returns the object the ray should find; `mover` is what code then moves.
struct BoundsCase {
    const char* name;
    std::function<SceneObject&(test::PhysicsSceneBuilder&, test::TestWorld&, SceneObject*& mover)> build;
};

const BoundsCase kBoundsCases[] = {
    {"fixed collider",
     [](auto& scene, auto&, SceneObject*& mover) -> SceneObject& {
         return *(mover = &scene.box("Wall", {0, 0, 0}, {1, 1, 1}));
     }},
    {"resting body",
     [](auto& scene, auto&, SceneObject*& mover) -> SceneObject& {
         mover = &scene.box("Crate", {0, 0, 0}, {1, 1, 1});
         test::PhysicsSceneBuilder::addBody(*mover).setUseGravity(false);
         return *mover;
     }},
    {"kinematic body",
     [](auto& scene, auto&, SceneObject*& mover) -> SceneObject& {
         mover = &scene.box("Platform", {0, 0, 0}, {1, 1, 1});
         test::PhysicsSceneBuilder::addBody(*mover).setKinematic(true);
         return *mover;
     }},
    {"child collider of a resting body",
     [](auto& scene, auto& world, SceneObject*& mover) -> SceneObject& {
         SceneObject& root = world.object("Root");
         test::PhysicsSceneBuilder::addBody(root).setUseGravity(false);
         scene.box("Still", {0, 0, 8}, {1, 1, 1}, &root);
         return *(mover = &scene.box("Part", {0, 0, 0}, {1, 1, 1}, &root));
     }},
    {"child collider of a kinematic body",
     [](auto& scene, auto& world, SceneObject*& mover) -> SceneObject& {
         SceneObject& root = world.object("Root");
         test::PhysicsSceneBuilder::addBody(root).setKinematic(true);
         scene.box("Still", {0, 0, 8}, {1, 1, 1}, &root);
         return *(mover = &scene.box("Part", {0, 0, 0}, {1, 1, 1}, &root));
     }},
};

TEST_F(PhysicsBounds, WhatCodeMovesAfterARestIsFoundWhereItNowIs) {
    for (const BoundsCase& c : kBoundsCases) {
        SCOPED_TRACE(c.name);
        test::TestWorld caseWorld;
        test::PhysicsSceneBuilder caseScene{caseWorld};
        SceneObject* mover = nullptr;
        SceneObject& target = c.build(caseScene, caseWorld, mover);
        caseWorld.run(kRestSeconds);
        PhysicsWorld& physics = caseScene.physics();
        ASSERT_EQ(hitFromAbove(physics, 0), &target);
        mover->node().translate({5, 0, 0});
        caseWorld.step();
        EXPECT_EQ(hitFromAbove(physics, 5), &target);
        EXPECT_EQ(hitFromAbove(physics, 0), nullptr);
        // Then step by step, each step well within the bounds' margin and look-ahead.
        for (int i = 0; i < 100; ++i) {
            mover->node().translate({0.02f, 0, 0});
            caseWorld.step();
        }
        EXPECT_EQ(hitFromAbove(physics, 7), &target);
        EXPECT_EQ(hitFromAbove(physics, 5), nullptr);
    }
}

TEST_F(PhysicsBounds, AKinematicBodyWalkingFarPushesACrateThatFellAsleep) {
    SceneObject& crate = scene.box("Crate", {6, 0, 0}, {1, 1, 1});
    test::PhysicsSceneBuilder::addBody(crate).setUseGravity(false);
    SceneObject& walker = scene.capsule("Walker", {0, 0, 0}, 0.3f, 1.8f);
    test::PhysicsSceneBuilder::addBody(walker).setKinematic(true);
    world.run(kRestSeconds);
    for (int i = 0; i < 150; ++i) {
        walker.node().translate({0.05f, 0, 0});
        world.step();
    }
    EXPECT_EQ(hitFromAbove(scene.physics(), 7.5f), &walker);
    EXPECT_GT(crate.node().position().x, 7.7f);
}

} // namespace
