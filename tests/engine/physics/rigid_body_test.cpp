/*
 * Checks how rigid bodies move, collide and answer ray queries by building small scenes, stepping
 * the world and reading back positions, velocities and hits. Each test gets a fresh world and
 * builder from the fixture. Some checks deliberately run without a step in between, because the
 * effect of the call must show at once.
 */
#include "physics_scene_builder.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

class RigidBodies : public ::testing::Test {
protected:
    // Declared before the builder, which refers to it: members are destroyed in reverse order, so
    // the world goes last.
    test::TestWorld world;
    test::PhysicsSceneBuilder scene{world};
};

TEST_F(RigidBodies, CapsuleRestsOnTheFloor) {
    scene.floor();
    SceneObject& capsule = scene.capsule("Capsule", {0, 3, 0}, 0.5f, 2.0f);
    RigidBody& body = test::PhysicsSceneBuilder::addBody(capsule, 70.0f);
    body.setFreezeRotation(true);
    world.run(3.0f);
    // The floor's top is at 0 and the centre settles at half of the height 2, so height includes
    // the round caps.
    EXPECT_NEAR(capsule.node().position().y, 1.0f, 0.03f);
    EXPECT_LT(magnitude(body.velocity()), 0.05f);
    EXPECT_TRUE(nearlyEqual(capsule.node().rotation(), kIdentity, 0.5f));
}

TEST_F(RigidBodies, VelocityReplaceAndForceModes) {
    struct Case {
        ForceMode mode;
        float mass;
        float expectedSpeedAfterOneStep;
    };
    // 10 units along x, one 0.02 s step.
    const Case cases[] = {
        {ForceMode::Force, 2.0f, 10.0f / 2.0f * 0.02f},
        {ForceMode::Acceleration, 2.0f, 10.0f * 0.02f},
        {ForceMode::Impulse, 2.0f, 10.0f / 2.0f},
        {ForceMode::VelocityChange, 2.0f, 10.0f},
    };
    // Mass 2 tells apart the modes that divide by mass: Force gives 0.1 against 0.2 for
    // Acceleration, Impulse 5 against 10 for VelocityChange.
    for (const Case& c : cases) {
        SceneObject& box = scene.box("Box", {0, 0, 0}, {1, 1, 1});
        RigidBody& body = test::PhysicsSceneBuilder::addBody(box, c.mass);
        body.setUseGravity(false);
        body.addForce({10, 0, 0}, c.mode);
        world.step();
        EXPECT_NEAR(body.velocity().x, c.expectedSpeedAfterOneStep, 1e-3f) << static_cast<int>(c.mode);
        body.setVelocity({0, 3, 0});
        EXPECT_TRUE(nearlyEqual(body.velocity(), {0, 3, 0}));
        // The next case puts its box in the same spot, and an overlap would disturb the measured
        // speed.
        world->destroyImmediate(box);
    }
}

TEST_F(RigidBodies, FrozenAxesStayPut) {
    SceneObject& box = scene.box("Box", {0, 5, 0}, {1, 1, 1});
    RigidBody& body = test::PhysicsSceneBuilder::addBody(box);
    body.setFreezePosition(false, true, false);
    body.setFreezeRotation(true);
    // The point lies 1 to the side of the centre, so a free box would spin about y. Gravity stays
    // on, so without the frozen y axis it would also fall.
    body.addForceAtPosition({0, 0, 10}, {1, 5, 0}, ForceMode::Impulse);
    world.run(0.5f);
    EXPECT_NEAR(box.node().position().y, 5.0f, 1e-4f);
    EXPECT_GT(box.node().position().z, 1.0f);
    EXPECT_TRUE(nearlyEqual(box.node().rotation(), kIdentity, 1e-2f));
}

TEST_F(RigidBodies, ExplosionPushFallsOffWithDistance) {
    std::vector<RigidBody*> bodies;
    for (float x : {1.0f, 2.0f, 3.0f, 5.0f}) {
        SceneObject& box = scene.box("Box", {x, 0, 0}, {0.2f, 0.2f, 0.2f});
        RigidBody& body = test::PhysicsSceneBuilder::addBody(box);
        body.setUseGravity(false);
        // Acts on the velocity without a step. Distance counts from the body's centre: 1, 2 and 3
        // give 75, 50 and 25, while 5 lies outside the radius of 4.
        body.addExplosionForce(100.0f, kZero3, 4.0f, 0.0f, ForceMode::Impulse);
        bodies.push_back(&body);
    }
    // Linear falloff: 100 * (1 - d / 4) along +x; beyond the radius nothing.
    for (size_t i = 0; i < 3; ++i) {
        float d = bodies[i]->position().x;
        EXPECT_NEAR(bodies[i]->velocity().x, 100.0f * (1.0f - d / 4.0f), 1e-3f);
        EXPECT_NEAR(bodies[i]->velocity().y, 0.0f, 1e-4f);
    }
    EXPECT_EQ(bodies[3]->velocity(), kZero3);
    // An upward modifier lifts.
    bodies[0]->setVelocity(kZero3);
    bodies[0]->addExplosionForce(100.0f, kZero3, 4.0f, 1.0f, ForceMode::Impulse);
    EXPECT_GT(bodies[0]->velocity().y, 10.0f);
}

TEST_F(RigidBodies, DestroyingRemovesFromTheWorldAtOnce) {
    SceneObject& crate = scene.box("Crate", {0, 0, 5}, {1, 1, 1});
    RigidBody& body = test::PhysicsSceneBuilder::addBody(crate);
    body.setUseGravity(false);
    Ray ray{{0, 0, 0}, kForward};
    ASSERT_TRUE(scene.physics().raycast(ray));
    // Removing only the body: the collider stays as static geometry and no longer moves.
    body.setVelocity({0, 0, 5});
    world->destroyImmediate(body);
    world.step(5);
    // Five steps of 0.02 s at speed 5 would have carried a live body 0.5 further.
    EXPECT_NEAR(crate.node().position().z, 5.0f, 1e-5f);
    auto hit = scene.physics().raycast(ray);
    ASSERT_TRUE(hit);
    EXPECT_FALSE(hit->rigidBody);
    world->destroyImmediate(crate);
    // Queried with no step after the destroy, so the collider must already be gone.
    EXPECT_FALSE(scene.physics().raycast(ray));
    EXPECT_TRUE(scene.physics().overlapSphere({0, 0, 5}, 2.0f).empty());
}

TEST_F(RigidBodies, ChildCollidersFormOneBodyAndTeleportsMoveIt) {
    SceneObject& root = world.object("Root");
    RigidBody& body = test::PhysicsSceneBuilder::addBody(root);
    body.setUseGravity(false);
    // The root has no collider and its body already exists, so this later child must join it. Hits
    // then name the child as object but the root's body as rigidBody.
    scene.box("Part", {0, 0, 2}, {1, 1, 1}, &root);
    auto hit = scene.physics().raycast(Ray{{0, 0, -5}, kForward});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object->name(), "Part");
    EXPECT_EQ(hit->rigidBody.get(), &body);
    body.setVelocity({1, 0, 0});
    world.run(1.0f);
    EXPECT_NEAR(root.node().position().x, 1.0f, 0.03f);
    root.node().setPosition({0, 10, 0});
    world.step();
    // The velocity of 1 still acts, but one step shifts the part only about 0.02 in x, so the ray
    // meets its front face at 2 - 0.5 = 1.5.
    hit = scene.physics().raycast(Ray{{0, 10, -5}, kForward});
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.z, 1.5f, 1e-3f);
}

TEST_F(RigidBodies, KinematicBodiesFollowTheirNodeAndPush) {
    SceneObject& pusher = scene.box("Pusher", {-2, 0, 0}, {1, 1, 1});
    test::PhysicsSceneBuilder::addBody(pusher).setKinematic(true);
    SceneObject& crate = scene.box("Crate", {0, 0, 0}, {1, 1, 1});
    test::PhysicsSceneBuilder::addBody(crate).setUseGravity(false);
    for (int i = 0; i < 50; ++i) {
        pusher.node().translate({0.05f, 0, 0});
        world.step();
    }
    EXPECT_NEAR(pusher.node().position().x, 0.5f, 1e-4f);
    // The pusher travels 50 * 0.05 = 2.5 and ends at 0.5 with its leading face at 1.0. A crate
    // pushed clear has its centre at 1.5; the limit of 1.4 allows slight overlap.
    EXPECT_GT(crate.node().position().x, 1.4f);
}

} // namespace
