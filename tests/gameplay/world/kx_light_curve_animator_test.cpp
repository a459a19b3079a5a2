/*
 * Drives lights and emissive materials from a curve and compares them with values computed from
 * the world clock. The first step records the light's own intensity and range as bases and picks a
 * random start; later steps multiply those bases by the curve's value. The material uses the same
 * curve and speed without the random start. The other tests cover the ways animation ends or
 * pauses: no light at the start, the active flag, a light destroyed later and the DestroyComp
 * message.
 */
#include "engine/render/mesh_renderer.h"
#include "engine/scene/world.h"
#include "gameplay/world/kx_light_curve_animator.h"
#include "support/test_world.h"

#include <gtest/gtest.h>

namespace {

using engine::Curve;
using engine::Light;
using engine::LogLevel;
using kx::KxLightCurveAnimator;

// Holds the object's name, so the test that counts this warning must call its object "Torch
// holder".
const char* const kNoLightWarning = "Light curve animator script can´t find light component on gameobject : "
                                    "Torch holderDestroying Component...";

TEST(KxLightCurveAnimator, WithoutALightWarnsOnceAndRemovesItself) {
    test::TestWorld w;
    engine::SceneObject& holder = w.object("Torch holder");
    auto* emissive = holder.addComponent<engine::MeshRenderer>();
    emissive->material().setFloat(KxLightCurveAnimator::kEmissionFactor, 3.0f);
    auto* animator = holder.addComponent<KxLightCurveAnimator>();
    animator->LightMaterial = emissive;
    // A single animated frame would pull the emission from 3 down to 1.5, so the unchanged 3
    // checked below is telling.
    animator->LightFactor = Curve::constant(0.5f);

    w.step(5);
    EXPECT_EQ(holder.getComponent<KxLightCurveAnimator>(), nullptr);
    EXPECT_EQ(w.log().count(LogLevel::Warning, kNoLightWarning), 1);
    // Removed before it ever animated: the material keeps its value.
    EXPECT_FLOAT_EQ(emissive->material().getFloat(KxLightCurveAnimator::kEmissionFactor), 3.0f);
}

// A straight curve 1 + x lets the test read back the argument the animator evaluated.
struct FlickerFixture {
    test::TestWorld w;
    engine::SceneObject& lamp = w.object("Lamp");
    Light* light = lamp.addComponent<Light>();
    engine::MeshRenderer* bulb = lamp.addComponent<engine::MeshRenderer>();
    KxLightCurveAnimator* animator = nullptr;

    // The light and material get their values before the animator is added, because it takes its
    // bases from them. Curve arguments in these tests stay far below 100, the curve's last key.
    explicit FlickerFixture(float speed, bool affectRange) {
        light->intensity = 2.0f;
        light->range = 8.0f;
        bulb->material().setFloat(KxLightCurveAnimator::kEmissionFactor, 4.0f);
        animator = lamp.addComponent<KxLightCurveAnimator>();
        animator->LightFactor = Curve::linear(0.0f, 1.0f, 100.0f, 101.0f);
        animator->FactorSpeed = speed;
        animator->affectRange = affectRange;
        animator->LightMaterial = bulb;
    }
    float clock() { return static_cast<float>(w->time().time); }
};

TEST(KxLightCurveAnimator, IntensityAndRangeFollowTheCurveFromARandomStart) {
    for (const float speed : {1.0f, 2.5f}) {
        SCOPED_TRACE(speed);
        FlickerFixture f(speed, true);
        f.w.step();
        const float randomStart = f.animator->randomStart;
        EXPECT_GE(randomStart, 0.0f);
        EXPECT_LE(randomStart, 0.9f);
        // The bases must stay the original 2 and 8; multiplying already animated values would
        // compound from frame to frame.
        EXPECT_FLOAT_EQ(f.animator->ActualLightFactor, 2.0f);
        EXPECT_FLOAT_EQ(f.animator->ActualLightRange, 8.0f);

        for (int sample = 0; sample < 3; ++sample) {
            f.w.step(10);
            // With speed 2.5, clock 0.2 and start 0.3 the argument is 1.25, giving intensity 4.5
            // and range 18, while the material's argument is 0.5 and its emission 6.
            const float argument = speed * (f.clock() + randomStart);
            EXPECT_NEAR(f.light->intensity, 2.0f * (1.0f + argument), 1e-3f);
            EXPECT_NEAR(f.light->range, 8.0f * (1.0f + argument), 1e-3f);
            // The material ignores the random start.
            EXPECT_NEAR(f.bulb->material().getFloat(KxLightCurveAnimator::kEmissionFactor),
                        4.0f * (1.0f + speed * f.clock()), 1e-3f);
        }
    }
}

TEST(KxLightCurveAnimator, RangeIsLeftAloneUnlessAffected) {
    FlickerFixture f(1.0f, false);
    f.w.step(20);
    EXPECT_GT(f.light->intensity, 2.0f);
    EXPECT_FLOAT_EQ(f.light->range, 8.0f);
}

TEST(KxLightCurveAnimator, LightsOfOneSetUpStartAtDifferentPoints) {
    test::TestWorld w;
    std::vector<KxLightCurveAnimator*> animators;
    for (int i = 0; i < 4; ++i) {
        engine::SceneObject& lamp = w.object("Lamp " + std::to_string(i));
        lamp.addComponent<Light>();
        animators.push_back(lamp.addComponent<KxLightCurveAnimator>());
    }
    w.step();
    // Lamps 1 to 3 are compared with lamp 0 only, not with one another.
    for (size_t i = 1; i < animators.size(); ++i)
        EXPECT_NE(animators[i]->randomStart, animators[0]->randomStart);
}

TEST(KxLightCurveAnimator, InactiveOrLightlessItLeavesWhatItWouldDrive) {
    FlickerFixture f(1.0f, true);
    f.w.step();
    f.animator->active = false;
    const float intensity = f.light->intensity;
    f.w.step(10);
    EXPECT_FLOAT_EQ(f.light->intensity, intensity);

    // Once the light is gone the material keeps animating.
    f.animator->active = true;
    f.w->destroyImmediate(*f.light);
    f.w.step(10);
    // The curve follows the world clock, so the paused frames count too: at 0.42 s the emission is
    // 4 * 1.42 = 5.68.
    EXPECT_NEAR(f.bulb->material().getFloat(KxLightCurveAnimator::kEmissionFactor), 4.0f * (1.0f + f.clock()),
                1e-3f);
}

TEST(KxLightCurveAnimator, DestroyCompRemovesItAtTheEndOfTheFrame) {
    FlickerFixture f(1.0f, false);
    f.w.step();
    // The Ref can report that its component is gone; the fixture's raw pointer can't, and must not
    // be used after the removal.
    const engine::Ref<KxLightCurveAnimator> handle = f.animator;
    EXPECT_TRUE(f.w->send(f.lamp, "DestroyComp", {}, true));
    EXPECT_TRUE(handle.valid());
    f.w.step();
    EXPECT_FALSE(handle.valid());
}

} // namespace
