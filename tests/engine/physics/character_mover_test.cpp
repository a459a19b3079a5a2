/*
 * Tests a character mover that code drives through move(), on a floor whose top is at y = 0. The
 * fixture starts it 0.1 m above its resting height, and walk() pairs each move with one world
 * step. The tests then read back its position, grounded state and collision flags.
 */
#include "engine/physics/character_mover.h"
#include "physics_scene_builder.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

class CharacterMovers : public ::testing::Test {
protected:
    CharacterMovers() {
        scene.floor();
        SceneObject& body = world.object("Walker");
        body.node().setPosition({0, 1.1f, 0});
        mover = body.addComponent<CharacterMover>();
        mover->radius = 0.4f;
        mover->height = 2.0f;
    }
    // Moves `steps` times by `perStep` plus a little gravity, as a walking character would.
    void walk(const Vec3& perStep, int steps) {
        for (int i = 0; i < steps; ++i) {
            // The downward part presses the mover onto the floor in each move, which is what lets
            // the tests expect ground contact after walking sideways.
            mover->move(perStep + Vec3(0, -0.1f, 0));
            world.step();
        }
    }

    test::TestWorld world;
    test::PhysicsSceneBuilder scene{world};
    CharacterMover* mover;
};

TEST_F(CharacterMovers, GroundedOnTheFloor) {
    walk({0, 0, 0}, 5);
    EXPECT_TRUE(mover->isGrounded());
    EXPECT_TRUE(mover->collisionFlags() & kCollidedBelow);
    EXPECT_NEAR(mover->node().position().y, 1.0f, 0.05f);
    mover->move({0, 1.0f, 0});
    // No step runs in between: move() itself has to update the grounded state.
    EXPECT_FALSE(mover->isGrounded());
}

TEST_F(CharacterMovers, SlidesAlongAWall) {
    scene.box("Wall", {0, 1, 2}, {20, 2, 1}); // its face at z = 1.5
    walk({0.1f, 0, 0.1f}, 40);                // diagonally into the wall
    Vec3 p = mover->node().position();
    EXPECT_LE(p.z, 1.5f - 0.4f + 1e-3f);
    EXPECT_GT(p.z, 1.0f);
    // Forty moves of 0.1 m cover 4 m along x if the wall takes away only the z part.
    EXPECT_GT(p.x, 3.0f); // kept sliding sideways
    EXPECT_TRUE(mover->collisionFlags() & kCollidedSides);
    EXPECT_TRUE(mover->isGrounded());
}

TEST_F(CharacterMovers, ClimbsStepsButNotWalls) {
    scene.box("Step", {0, 0.1f, 3}, {4, 0.2f, 2}); // 0.2 m high, from z = 2
    scene.box("Ledge", {0, 0.5f, -3}, {4, 1, 2});  // 1 m high, up to z = -2
    walk({0, 0, 0.1f}, 40);
    EXPECT_GT(mover->node().position().z, 2.5f);
    EXPECT_NEAR(mover->node().position().y, 1.2f, 0.05f);
    walk({0, 0, -0.1f}, 100);
    // Unhindered, 100 moves would go back 10 m; the ledge's face at z = -2 stops the centre one
    // radius before it, at -1.6.
    EXPECT_GT(mover->node().position().z, -2.0f + 0.4f - 0.05f);
}

TEST_F(CharacterMovers, DynamicBodiesBumpIntoIt) {
    SceneObject& ball = scene.sphere("Ball", {0, 1, 3}, 0.3f);
    RigidBody& body = test::PhysicsSceneBuilder::addBody(ball);
    body.setUseGravity(false);
    body.setVelocity({0, 0, -5});
    world.run(1.0f);
    // The surfaces meet with the ball's centre at 0.4 + 0.3 = 0.7; unhindered, 5 m of travel would
    // end near z = -2.
    EXPECT_GT(ball.node().position().z, 0.4f);
}

} // namespace
