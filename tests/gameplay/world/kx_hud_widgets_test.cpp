/*
 * Runs the HUD widgets frame by frame in a small test world and compares their state with values
 * worked out by hand. Colour pulses blend an image or text toward a target, a lerp bar trails the
 * scale of another object, and a shadow text copies a label. Each test sets up the objects and
 * references first, then steps the world, because the results appear only after a frame has run.
 * Missing references are covered too, and there the widgets must leave things as they are.
 */
#include "engine/scene/world.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "gameplay/world/kx_hud_animate_image_color.h"
#include "gameplay/world/kx_hud_animate_text_color.h"
#include "gameplay/world/kx_hud_lerp_bar.h"
#include "gameplay/world/kx_shadow_text.h"
#include "support/test_world.h"

#include <gtest/gtest.h>

namespace {

using engine::Color;
using engine::Curve;
using engine::Vec3;

// Compares channel by channel with a small tolerance, because the blended values carry float
// rounding.
void expectColorNear(const Color& actual, const Color& expected) {
    EXPECT_NEAR(actual.r, expected.r, 1e-4f);
    EXPECT_NEAR(actual.g, expected.g, 1e-4f);
    EXPECT_NEAR(actual.b, expected.b, 1e-4f);
    EXPECT_NEAR(actual.a, expected.a, 1e-4f);
}

// The image and the text pulse alike; each case runs on both.
template <class Pulse, class Widget> void checkColorPulse() {
    // The expected blend is the curve read at speed times seconds, then clamped to 0..1. In the
    // second case 2 * 0.5 s reads the 0 to 1 ramp, two units long, at 1.0 and gives 0.5. The third
    // reads 0.6 * 3 = 1.8 and is held at 1, the fourth 0.4 * -2 = -0.8 and is held at 0.
    struct Case {
        float speed;
        Curve curve;
        float seconds;
        float expectedBlend; // worked out by hand from the curve
    };
    const Case cases[] = {
        {1.0f, Curve::linear(0.0f, 0.0f, 2.0f, 1.0f), 0.5f, 0.25f},
        {2.0f, Curve::linear(0.0f, 0.0f, 2.0f, 1.0f), 0.5f, 0.5f},
        {1.0f, Curve::linear(0.0f, 0.0f, 1.0f, 3.0f), 0.6f, 1.0f},  // clamped above
        {1.0f, Curve::linear(0.0f, 0.0f, 1.0f, -2.0f), 0.4f, 0.0f}, // clamped below
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "speed " << c.speed << " at " << c.seconds << " s");
        test::TestWorld w;
        engine::SceneObject& hud = w.object("Warning");
        auto* widget = hud.addComponent<Widget>();
        widget->color = Color{1.0f, 0.8f, 0.2f, 0.5f};
        auto* pulse = hud.addComponent<Pulse>();
        pulse->Speed = c.speed;
        pulse->colorCurve = c.curve;
        pulse->targetColor = Color{0.0f, 0.0f, 1.0f, 1.0f};

        w.run(c.seconds);
        const Color from{1.0f, 0.8f, 0.2f, 0.5f};
        // With a blend of 0.25 this gives (0.75, 0.6, 0.4, 0.625); alpha is blended like the other
        // channels.
        const Color expected = from + (pulse->targetColor - from) * c.expectedBlend;
        expectColorNear(widget->color, expected);
        expectColorNear(pulse->tempColor, expected);
        // The starting colour must survive the run: blending from the already changed widget
        // colour would compound from frame to frame and miss the expected value.
        expectColorNear(pulse->originalColor, from);
    }
}

TEST(KxHUDAnimateColor, ImageBlendsTowardTheTargetByTheClampedCurve) {
    checkColorPulse<kx::KxHUDAnimateImageColor, engine::Image>();
}

TEST(KxHUDAnimateColor, TextBlendsTowardTheTargetByTheClampedCurve) {
    checkColorPulse<kx::KxHUDAnimateTextColor, engine::Text>();
}

TEST(KxHUDAnimateColor, WithoutAWidgetItDoesNothing) {
    test::TestWorld w;
    auto* pulse = w.object("Bare").addComponent<kx::KxHUDAnimateImageColor>();
    // A constant 1 asks for the full target colour, so an untouched tempColor shows that no blend
    // was computed.
    pulse->colorCurve = Curve::constant(1.0f);
    w.step(3);
    EXPECT_FALSE(pulse->imageComponent.valid());
    EXPECT_EQ(pulse->tempColor, Color{});
}

// Members initialise in declaration order, so the world has to come first and the damage object
// before the bar added to it.
struct BarFixture {
    test::TestWorld w;
    engine::SceneObject& health = w.object("Health bar");
    engine::SceneObject& damage = w.object("Damage bar");
    kx::KxHUDLerpBar* bar = damage.addComponent<kx::KxHUDLerpBar>();
};

TEST(KxHUDLerpBar, TrailsTheReferenceClosingAFractionOfTheGapEachFrame) {
    BarFixture f;
    f.bar->ReferenceGO = f.health.ref();
    f.bar->Speed = 5.0f;
    f.w.step(); // at full health the bar sits at full scale
    EXPECT_EQ(f.damage.node().localScale(), Vec3(1.0f));

    f.health.node().setLocalScale(Vec3(0.4f, 1.0f, 1.0f));
    // A frame lasts 0.02 s, so at speed 5 the bar closes 0.1 of the gap and keeps 0.9. The first
    // frame shrinks the gap from 0.6 to 0.54, which puts x at 0.94; after 30 frames about 0.025 is
    // left.
    const float keep = 1.0f - 0.02f * 5.0f; // fraction of the gap left after one frame
    float expectedGap = 0.6f;
    for (int frame = 1; frame <= 30; ++frame) {
        f.w.step();
        expectedGap *= keep;
        ASSERT_NEAR(f.damage.node().localScale().x, 0.4f + expectedGap, 1e-4f) << "frame " << frame;
    }
    EXPECT_EQ(f.damage.node().localScale(), f.bar->ActualScale);
    EXPECT_GT(f.damage.node().localScale().x, f.health.node().localScale().x); // still trailing
    f.w.run(5.0f);
    EXPECT_NEAR(f.damage.node().localScale().x, 0.4f, 1e-3f);
}

TEST(KxHUDLerpBar, TheTrailStartsFromActualScaleWhateverTheReferenceAtSetUp) {
    BarFixture f;
    f.health.node().setLocalScale(Vec3(0.5f, 1.0f, 1.0f));
    f.bar->ReferenceGO = f.health.ref();
    f.bar->Speed = 0.0f; // frozen trail: the first frame shows where it starts
    f.w.step();
    EXPECT_EQ(f.damage.node().localScale(), Vec3(1.0f)); // the trail starts at ActualScale
    f.bar->Speed = 1.0f;
    f.w.step();
    // One frame at speed 1 closes 0.02 of the 0.5 gap, taking x from 1 to 0.99.
    EXPECT_NEAR(f.damage.node().localScale().x, 1.0f - 0.5f * 0.02f, 1e-5f);
}

TEST(KxHUDLerpBar, WithoutAReferenceTheBarStaysAsItIs) {
    BarFixture f;
    f.damage.node().setLocalScale(Vec3(0.3f, 2.0f, 1.0f));
    f.w.step(10);
    EXPECT_EQ(f.damage.node().localScale(), Vec3(0.3f, 2.0f, 1.0f));

    f.bar->ReferenceGO = f.health.ref();
    f.w.step();
    // The bar has already followed a live reference for one frame; once that object is destroyed,
    // the scale it had reached must hold.
    f.w->destroyImmediate(f.health);
    const Vec3 held = f.damage.node().localScale();
    f.w.step(10);
    EXPECT_EQ(f.damage.node().localScale(), held);
}

// The shadow component shares its object with the text it drives, while the label lives on a
// separate object. The reference between them is left unset for each test to fill in.
struct ShadowFixture {
    test::TestWorld w;
    engine::SceneObject& label = w.object("Score");
    engine::Text* labelText = label.addComponent<engine::Text>();
    engine::SceneObject& shadowObject = w.object("Score shadow");
    engine::Text* shadowText = shadowObject.addComponent<engine::Text>();
    kx::KxShadowText* shadow = shadowObject.addComponent<kx::KxShadowText>();
};

TEST(KxShadowText, MirrorsTheLabelsStringAndVisibility) {
    ShadowFixture f;
    f.shadow->text = f.label.ref();
    struct Step {
        const char* content;
        bool labelActive;
    };
    // The steps run in sequence on one fixture, so each starts from the state the last one left.
    // The third hides the label without changing its string, and the fourth shows it again with an
    // empty string, which must be copied like any other.
    for (const Step s : {Step{"100", true}, Step{"250", true}, Step{"250", false}, Step{"", true}}) {
        SCOPED_TRACE(testing::Message() << '"' << s.content << "\" active " << s.labelActive);
        f.labelText->text = s.content;
        f.label.setActive(s.labelActive);
        f.w.step();
        EXPECT_EQ(f.shadowText->enabled(), s.labelActive);
        EXPECT_EQ(f.shadowText->text, s.content);
        EXPECT_TRUE(f.shadowObject.activeSelf()); // only the widget is hidden, not the object
    }
}

TEST(KxShadowText, HidesWhenTheLabelsParentIsInactive) {
    ShadowFixture f;
    engine::SceneObject& panel = f.w.object("Panel");
    f.label.node().setParent(&panel);
    f.shadow->text = f.label.ref();
    f.w.step();
    EXPECT_TRUE(f.shadowText->enabled());
    // Only the parent is switched off here and the label's own flag is untouched, so the shadow
    // has to follow whether the label is active within its hierarchy.
    panel.setActive(false);
    f.w.step();
    EXPECT_FALSE(f.shadowText->enabled());
}

TEST(KxShadowText, WithoutALabelTheShadowIsLeftAsItIs) {
    ShadowFixture f;
    f.shadowText->text = "keep";
    // No label reference was assigned, so these frames must neither clear the string nor hide the
    // text.
    f.w.step(3);
    EXPECT_EQ(f.shadowText->text, "keep");
    EXPECT_TRUE(f.shadowText->enabled());
}

} // namespace
