/*
 * Steps a simulated world frame by frame and checks how a light's intensity fades during a flash.
 * AnimateLight(true) starts at initialFactor, and each step then takes Timer times the frame time
 * off the intensity. Reaching EndFactor or below clears Animate, and the light keeps its last
 * value. Expected values allow for one frame of overshoot.
 */
#include "engine/render/light.h"
#include "gameplay/world/kx_light_animator.h"
#include "support/test_world.h"

#include <gtest/gtest.h>

namespace {

using engine::Light;
using kx::KxLightAnimator;

// Members initialise in declaration order, so the world must come first: the lamp and its
// components are created from it.
struct FlashFixture {
    test::TestWorld w;
    engine::SceneObject& lamp = w.object("Muzzle light");
    Light* light = lamp.addComponent<Light>();
    KxLightAnimator* animator = lamp.addComponent<KxLightAnimator>();
};

TEST(KxLightAnimator, DefaultFlashReachesOneAfterOneSecondAndStopsAfterTwo) {
    FlashFixture f;
    f.w.step(); // started, not animating: the light keeps its own intensity
    EXPECT_FLOAT_EQ(f.light->intensity, 1.0f);
    // A 5 that the fade must overwrite: reading 1 a second later shows the flash doesn't scale the
    // current intensity.
    f.light->intensity = 5.0f;

    f.animator->AnimateLight(true);
    f.w.run(1.0f);
    EXPECT_NEAR(f.light->intensity, 1.0f, 1e-4f);
    EXPECT_TRUE(f.animator->Animate);

    f.w.run(1.0f);
    f.w.step(); // float accumulation may leave Factor a hair above 0 at exactly 2 s
    EXPECT_FALSE(f.animator->Animate);
    const float last = f.light->intensity;
    EXPECT_LE(last, 0.0f);
    EXPECT_GT(last, -0.02f - 1e-4f); // at most one frame's fade below the end

    f.w.run(1.0f);
    EXPECT_FLOAT_EQ(f.light->intensity, last);
}

TEST(KxLightAnimator, EachFlashRestartsAtTheInitialFactor) {
    FlashFixture f;
    f.animator->AnimateLight(true);
    f.w.run(0.5f);
    // About 1.5 is left here; carrying on from it would give 1.48, not 1.98.
    f.animator->AnimateLight(true);
    f.w.step();
    EXPECT_NEAR(f.light->intensity, 2.0f - 0.02f, 1e-5f);
}

TEST(KxLightAnimator, StopsAtTheFirstStepAtOrBelowTheEnd) {
    struct Case {
        float initialFactor, EndFactor, Timer, frameSeconds;
    };
    // Fade time (initial - end) / Timer; the last frame may overshoot below the end.
    for (const Case c :
         {Case{2.0f, 0.0f, 1.0f, 0.05f}, Case{3.0f, 1.0f, 4.0f, 0.02f}, Case{1.0f, 0.3f, 0.7f, 0.1f}}) {
        SCOPED_TRACE(testing::Message() << c.initialFactor << " -> " << c.EndFactor << " at " << c.Timer);
        FlashFixture f;
        f.animator->initialFactor = c.initialFactor;
        f.animator->EndFactor = c.EndFactor;
        f.animator->Timer = c.Timer;
        f.animator->AnimateLight(true);

        int frames = 0;
        // The cap keeps a fade that never ends from hanging the test.
        while (f.animator->Animate && frames < 1000) {
            f.w.step(1, c.frameSeconds);
            ++frames;
        }
        // For 3 to 1 at 4 per second this is 0.5 s, or 25 frames of 0.02 s.
        const float fadeSeconds = (c.initialFactor - c.EndFactor) / c.Timer;
        EXPECT_NEAR(frames * c.frameSeconds, fadeSeconds, c.frameSeconds + 1e-4f);
        EXPECT_LE(f.light->intensity, c.EndFactor);
        EXPECT_GT(f.light->intensity, c.EndFactor - c.Timer * c.frameSeconds - 1e-4f);
    }
}

TEST(KxLightAnimator, AnimateLightFalseStopsTheFlash) {
    FlashFixture f;
    f.animator->AnimateLight(true);
    f.w.run(0.5f);
    f.animator->AnimateLight(false);
    const float held = f.light->intensity;
    f.w.run(0.5f);
    EXPECT_FLOAT_EQ(f.light->intensity, held);
}

TEST(KxLightAnimator, AnimateLightIsAMessage) {
    FlashFixture f;
    // Had the message not started the flash, the light would still show 1.
    EXPECT_TRUE(f.w->send(f.lamp, "AnimateLight", engine::MessageArg{true}, true));
    f.w.step();
    EXPECT_NEAR(f.light->intensity, 2.0f - 0.02f, 1e-5f);
}

} // namespace
