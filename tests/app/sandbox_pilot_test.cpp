/*
 * Starts a game session with no scene named in its options, replaces the input source with a
 * queue, and checks where the pilot ends up. Each test pushes events, then steps frames to let
 * them act, and reads the pilot's scene node.
 */
#include "app/game_session.h"
#include "app/sandbox_pilot.h"
#include "engine/input/input_system.h"
#include "engine/input/queued_input_source.h"
#include "support/test_world.h"

#include <gtest/gtest.h>

namespace {

// The sandbox scene's pilot, driven through the real input map by keys and by a touch drag.
class SandboxPilotTest : public ::testing::Test {
protected:
    void SetUp() override {
        options.contentDir = test::contentDir();
        std::string error;
        ASSERT_TRUE(session.start(options, error)) << error;
        session.world().log().setConsoleEnabled(false);
        // Must follow start, which sets up the world; the input system takes ownership, so the
        // kept pointer only borrows the source.
        input = &session.world().system<engine::InputSystem>().setSource(
            std::make_unique<engine::QueuedInputSource>());
        pilot = session.world().find("Pilot");
        ASSERT_NE(pilot, nullptr);
    }
    void run(int frames) {
        // Fixed steps make frame counts into game time: 50 frames are 1 s.
        for (int i = 0; i < frames; ++i)
            session.step(0.02f);
    }
    kx::RunOptions options;
    kx::GameSession session;
    engine::QueuedInputSource* input = nullptr;
    engine::SceneObject* pilot = nullptr;
};

TEST_F(SandboxPilotTest, KeysSteerItAcrossTheFloor) {
    // No key-up follows, so the one event holds D through all 50 frames.
    input->push(engine::InputEvent::keyDown("D"));
    run(50);
    const engine::Vec3 moved = pilot->node().position();
    EXPECT_GT(moved.x, 2.0f);
    EXPECT_NEAR(moved.z, 0.0f, 1e-3f);
    EXPECT_NEAR(pilot->node().forward().x, 1.0f, 1e-2f); // turned toward its travel
}

TEST_F(SandboxPilotTest, ATouchDraggedForwardDrivesItForward) {
    input->push(engine::InputEvent::touch(engine::InputEvent::Type::TouchBegan, 0, {300, 300}));
    // Gives the touch a frame of its own before it moves.
    run(1);
    input->push(engine::InputEvent::touch(engine::InputEvent::Type::TouchMoved, 0, {300, 400}));
    run(25);
    EXPECT_GT(pilot->node().position().z, 1.0f);
    EXPECT_NEAR(pilot->node().position().x, 0.0f, 1e-3f);
}

TEST_F(SandboxPilotTest, TheWallStopsIt) {
    input->push(engine::InputEvent::keyDown("W"));
    run(300); // 6 s at 5 m/s would carry it 30 m; the wall stands at z = 8
    EXPECT_LT(pilot->node().position().z, 8.0f);
    // The lower bound shows that he reached the wall instead of stalling early.
    EXPECT_GT(pilot->node().position().z, 6.0f);
}

} // namespace
