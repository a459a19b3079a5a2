/*
 * Checks two small components in a stepped test world: one copies its TimeSpeed into the world's
 * time scale while it is active, the other turns an Escape key press into a quit request. The time
 * test measures the scale twice, on the game clock and on a spinning object that follows it. The
 * key tests push events into a queued source, step frames and then ask the quit system.
 */
#include "engine/input/input_system.h"
#include "engine/input/queued_input_source.h"
#include "engine/scene/world.h"
#include "gameplay/world/application_quit.h"
#include "gameplay/world/kx_auto_rotate.h"
#include "gameplay/world/kx_debug_time.h"
#include "gameplay/world/kx_demo_control.h"
#include "support/test_world.h"

#include <gtest/gtest.h>

namespace {

using engine::Vec3;

// ---- KxDebugTime --------------------------------------------------------------------------

TEST(KxDebugTime, RunsTheGameAtTimeSpeedWhileActive) {
    for (const float speed : {0.5f, 2.0f, 0.0f}) {
        SCOPED_TRACE(speed);
        test::TestWorld w;
        engine::SceneObject& debug = w.object("Debug");
        auto* debugTime = debug.addComponent<kx::KxDebugTime>();
        debugTime->TimeSpeed = speed;
        auto* spinner = w.object("Spinner").addComponent<kx::KxAutoRotate>();
        spinner->Speed = 10.0f; // 10 degrees per second of game time about +y
        w.step();               // the scale takes effect from the next frame on

        // Start values are read after the first step, which still ran at the old scale, so it
        // stays out of the measured second.
        const double gameStart = w->time().time;
        const float yawStart = spinner->node().localEulerAngles().y;
        w.step(50); // one second of real time
        // At speed 0.5 the clock gains 0.5 s and the spinner turns 5 degrees; at 0 both stand
        // still.
        EXPECT_NEAR(w->time().time - gameStart, speed * 1.0, 1e-4);
        EXPECT_NEAR(spinner->node().localEulerAngles().y - yawStart, 10.0f * speed, 1e-3f);
        EXPECT_FLOAT_EQ(w->time().timeScale, speed);

        // Switched off, the last scale stays: it is the only writer and nothing restores it.
        debug.setActive(false);
        // 1 differs from each speed tested, so a component still writing while inactive would show
        // up in the scale.
        debugTime->TimeSpeed = 1.0f;
        w.step();
        EXPECT_FLOAT_EQ(w->time().timeScale, speed);
    }
}

// ---- KxDemoControl ------------------------------------------------------------------------

struct DemoFixture {
    test::TestWorld w;
    // Must be declared after w, whose input system owns the source this refers to.
    engine::QueuedInputSource& keys =
        w->system<engine::InputSystem>().setSource(std::make_unique<engine::QueuedInputSource>());

    DemoFixture() { w.object("Demo").addComponent<kx::KxDemoControl>(); }
    bool quitRequested() {
        // The system may not exist yet; that counts as no request.
        const auto* quit = w->findSystem<kx::ApplicationQuit>();
        return quit && quit->quitRequested();
    }
};

TEST(KxDemoControl, EscapeAsksTheApplicationToQuit) {
    DemoFixture f;
    f.w.step(3);
    EXPECT_FALSE(f.quitRequested());
    f.keys.push(engine::InputEvent::keyDown("Escape"));
    f.w.step();
    EXPECT_TRUE(f.quitRequested());
}

TEST(KxDemoControl, OtherKeysDoNotQuit) {
    for (const char* key : {"Space", "Return", "Q"}) {
        SCOPED_TRACE(key);
        DemoFixture f;
        f.keys.push(engine::InputEvent::keyDown(key));
        f.keys.push(engine::InputEvent::keyUp(key));
        f.w.step(2);
        EXPECT_FALSE(f.quitRequested());
    }
}

TEST(KxDemoControl, WithoutInputNothingHappens) {
    test::TestWorld w;
    w.object("Demo").addComponent<kx::KxDemoControl>();
    w.step(3);
    // Stronger than "no quit requested": the quit system was not even created.
    EXPECT_EQ(w->findSystem<kx::ApplicationQuit>(), nullptr);
}

} // namespace
