/*
 * Checks a timer that fades a renderer's alpha along a curve, then destroys its object or, when
 * pooled, only deactivates it, leaving an effect at a given point. One test loads the timer from
 * template content; the others mostly share a fixture with a half-second timer and change its
 * fields before the first step, when set-up runs. Whether an object is gone is asked through an
 * ObjectRef, since a plain reference to a destroyed object must not be used.
 */
#include "engine/content/content_store.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/world.h"
#include "gameplay/world/kx_destroy_timer.h"
#include "gameplay/world/world_types.h"
#include "support/test_world.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

using engine::Curve;
using engine::SceneObject;
using engine::Vec3;
using kx::KxDestroyTimer;

void expectVecNear(const Vec3& actual, const Vec3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

float fadeAlpha(engine::Renderer& renderer) {
    return renderer.material().getColor(KxDestroyTimer::kFadeColor).a;
}

// Searches root objects only, where the effect copies are placed, and finds inactive ones too; the
// pooled test relies on that to see its hidden copy.
std::vector<SceneObject*> objectsNamed(engine::World& world, const std::string& name) {
    std::vector<SceneObject*> found;
    for (SceneObject* root : world.rootObjects())
        if (root->name() == name) found.push_back(root);
    return found;
}

TEST(KxDestroyTimer, FadesAlongTheCurveFromContentAndEndsJustAfterDestroyTime) {
    test::TestWorld w;
    kx::registerWorldTypes();
    // Flat tangents at both keys: alpha = 3s^2 - 2s^3 over the normalised life s.
    engine::TemplateRef dropped = w->content().loadTemplateFromJson(
        "templates/dropped_rifle.json", {{"version", 1},
                                         {"root",
                                          {{"name", "Dropped rifle"},
                                           {"id", "rifle"},
                                           {"components",
                                            {{{"type", "MeshRenderer"}},
                                             {{"type", "KxDestroyTimer"},
                                              {"DestroyTime", 10},
                                              {"Fade", true},
                                              {"FadeMaterial", "@rifle"},
                                              {"FadeCurve", {{"keys", {{0, 0}, {1, 1}}}}}}}}}}});
    ASSERT_TRUE(dropped) << w->log().captured().back().text;
    SceneObject* rifle = w->instantiate(dropped);
    ASSERT_NE(rifle, nullptr);
    const engine::ObjectRef handle = rifle->ref();
    auto* renderer = rifle->getComponent<engine::MeshRenderer>();
    ASSERT_EQ(rifle->getComponent<KxDestroyTimer>()->FadeMaterial.get(), renderer); // the copy's own

    for (const float s : {0.25f, 0.5f, 0.75f}) {
        // run takes a duration, so the time already passed is subtracted: for s = 0.5 the clock
        // stands near 2.5 s and about 2.5 s more are run.
        w.run(10.0f * s - static_cast<float>(w->time().time));
        // The life is taken from the clock again, because whole frames need not land exactly on
        // the requested time.
        const float life = static_cast<float>(w->time().time) / 10.0f;
        // Halfway, 3 * 0.25 - 2 * 0.125 = 0.5; at a quarter the smooth curve gives about 0.156
        // where a straight line would give 0.25.
        EXPECT_NEAR(fadeAlpha(*renderer), 3 * life * life - 2 * life * life * life, 1e-4f) << "at " << s;
    }
    // Stops just short of the 10 s life, with the fade practically complete and the object still
    // there; the next 0.1 s carries it past the end.
    w.run(9.96f - static_cast<float>(w->time().time));
    EXPECT_TRUE(handle.valid());
    EXPECT_GT(fadeAlpha(*renderer), 0.99f);
    w.run(0.1f);
    EXPECT_FALSE(handle.valid());
}

struct TimerFixture {
    test::TestWorld w;
    // Loaded through w, so it has to be declared after it.
    engine::TemplateRef explosion = w->content().loadTemplateFromJson(
        "templates/test_explosion.json", {{"version", 1}, {"root", {{"name", "Explosion"}}}});
    SceneObject& muzzle = w.object("Effect point");
    SceneObject& prop = w.object("Crate part");
    KxDestroyTimer* timer = prop.addComponent<KxDestroyTimer>();

    TimerFixture() {
        muzzle.node().setPosition(Vec3(3.0f, 1.0f, -2.0f));
        // The turn is there to show that the effect takes the point's position but not its
        // rotation.
        muzzle.node().setEulerAngles(Vec3(0.0f, 45.0f, 0.0f));
        timer->DestroyTime = 0.5f;
        timer->DestroyFX = explosion;
        timer->DestroyFXPos = muzzle.ref();
    }
    std::vector<SceneObject*> explosions() { return objectsNamed(w.world(), "Explosion"); }
};

TEST(KxDestroyTimer, PooledObjectsAreDeactivatedAndReuseOneEffectOthersAreDestroyed) {
    for (const bool pooled : {true, false}) {
        SCOPED_TRACE(pooled ? "pooled" : "destroyed");
        TimerFixture f;
        // Has to be set before the first step, because set-up decides then whether to make the
        // hidden effect copy.
        f.timer->UseObjectPooling = pooled;
        const engine::ObjectRef prop = f.prop.ref();

        f.w.step();
        // A pooled timer makes its effect copy at set-up, hidden.
        ASSERT_EQ(f.explosions().size(), pooled ? 1u : 0u);
        if (pooled) {
            EXPECT_EQ(f.timer->ActualDestroyFX.get(), f.explosions().front());
            EXPECT_FALSE(f.explosions().front()->activeSelf());
        }

        f.muzzle.node().setPosition(Vec3(-4.0f, 0.5f, 6.0f)); // the effect appears where the point is now
        // With the 0.02 s set-up frame this makes about 0.42 s, short of the 0.5 s life; the next
        // 0.2 s goes past it.
        f.w.run(0.4f);
        EXPECT_TRUE(f.prop.activeSelf());
        f.w.run(0.2f);

        const std::vector<SceneObject*> effects = f.explosions();
        // One effect in both modes: the pooled timer shows the copy it made at set-up instead of
        // adding a second.
        ASSERT_EQ(effects.size(), 1u);
        EXPECT_TRUE(effects.front()->activeSelf());
        expectVecNear(effects.front()->node().position(), Vec3(-4.0f, 0.5f, 6.0f));
        expectVecNear(effects.front()->node().forward(), Vec3(0.0f, 0.0f, 1.0f)); // unrotated
        if (pooled) {
            // The handle is checked before f.prop is touched; in the other branch the object is
            // gone and only the handle may be used.
            ASSERT_TRUE(prop.valid());
            EXPECT_FALSE(f.prop.activeSelf());
        } else {
            EXPECT_FALSE(prop.valid());
        }
    }
}

TEST(KxDestroyTimer, APooledObjectTakenOutAgainNeedsItsTimerReset) {
    TimerFixture f;
    f.timer->UseObjectPooling = true;
    // Longer than the 0.5 s life, so Timer is left beyond DestroyTime when the object is
    // deactivated.
    f.w.run(0.6f);
    ASSERT_FALSE(f.prop.activeSelf());

    f.prop.setActive(true); // taken out of the pool without a reset: over at once
    f.w.step();
    EXPECT_FALSE(f.prop.activeSelf());

    f.prop.setActive(true);
    // Reactivating does not clear Timer, so whoever takes the object from the pool must; from 0 it
    // again lasts the full 0.5 s.
    f.timer->Timer = 0.0f;
    f.w.run(0.4f);
    EXPECT_TRUE(f.prop.activeSelf());
    f.w.run(0.2f);
    EXPECT_FALSE(f.prop.activeSelf());
}

TEST(KxDestroyTimer, ADisabledTimerDoesNotCount) {
    TimerFixture f;
    f.w.step();
    f.timer->setEnabled(false);
    const float counted = f.timer->Timer;
    // Twice the DestroyTime, so a timer that still counted would have ended the object.
    f.w.run(1.0f);
    EXPECT_FLOAT_EQ(f.timer->Timer, counted);
    EXPECT_TRUE(f.prop.activeSelf());
}

// Reads the fade in the frame's late step, before the frame's destructions.
class AlphaProbe : public engine::Reflect<AlphaProbe, engine::Component> {
public:
    static constexpr const char* kTypeName = "AlphaProbe";
    engine::Ref<engine::Renderer> watched;
    // Starts as NaN so that the comparison fails if the probe never gets to read a value.
    float seen = std::nanf("");
    void lateUpdate() override {
        if (engine::Renderer* renderer = watched.get()) seen = fadeAlpha(*renderer);
    }
};

TEST(KxDestroyTimer, ZeroDestroyTimeShowsTheEndOfTheFadeAndEndsOnTheFirstFrame) {
    struct Case {
        const char* name;
        Curve curve;
        float expectedAlpha; // the value at the curve's last key
    };
    // The end of the fade is the last key's value, not the value at 1: the line from 1 down to 0
    // over keys 0 to 4 would read 0.75 at 1, but 0 is expected.
    const Case cases[] = {
        {"rising line", Curve::linear(0.0f, 0.0f, 1.0f, 0.25f), 0.25f},
        {"keys past 1", Curve::linear(0.0f, 1.0f, 4.0f, 0.0f), 0.0f},
        {"constant", Curve::constant(0.7f), 0.7f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TimerFixture f;
        auto* renderer = f.prop.addComponent<engine::MeshRenderer>();
        f.timer->DestroyTime = 0.0f;
        f.timer->Fade = true;
        f.timer->FadeMaterial = renderer;
        f.timer->FadeCurve = c.curve;
        auto* probe = f.w.object("Probe").addComponent<AlphaProbe>();
        probe->watched = renderer;
        const engine::ObjectRef prop = f.prop.ref();

        // The fade and the destruction both happen within this one step, so afterwards the
        // renderer is gone and only the probe's reading is left.
        f.w.step();
        EXPECT_NEAR(probe->seen, c.expectedAlpha, 1e-5f); // NaN (a division by zero) fails too
        EXPECT_FALSE(prop.valid());
    }
}

TEST(KxDestroyTimer, ZeroDestroyTimeInAPausedGameHoldsTheEndOfTheFade) {
    TimerFixture f;
    auto* renderer = f.prop.addComponent<engine::MeshRenderer>();
    f.timer->DestroyTime = 0.0f;
    f.timer->Fade = true;
    f.timer->FadeMaterial = renderer;
    f.timer->FadeCurve = Curve::linear(0.0f, 1.0f, 1.0f, 0.4f);
    f.w->time().timeScale = 0.0f; // no time passes: Timer stays 0, so 0 / 0 would be read
    f.w.step(3);
    // The object survives here, so its material can be read directly, without a probe.
    EXPECT_NEAR(fadeAlpha(*renderer), 0.4f, 1e-5f);
    EXPECT_TRUE(f.prop.activeSelf()); // not over yet: the timer has not passed 0
}

TEST(KxDestroyTimer, MissingEffectPointOrFadeRendererSkipsThoseSteps) {
    for (const bool pooled : {true, false}) {
        SCOPED_TRACE(pooled ? "pooled" : "destroyed");
        TimerFixture f;
        f.timer->UseObjectPooling = pooled;
        f.timer->DestroyFXPos = engine::ObjectRef();
        f.timer->Fade = true; // with no renderer to fade
        const engine::ObjectRef prop = f.prop.ref();
        f.w.run(0.6f);
        // Covers hidden copies as well: without an effect point a pooled timer leaves none behind
        // from set-up either.
        EXPECT_TRUE(f.explosions().empty());
        // The missing parts do not hold up the ending: a pooled object stays valid but inactive,
        // any other is destroyed.
        EXPECT_EQ(prop.valid(), pooled);
        if (pooled) EXPECT_FALSE(f.prop.activeSelf());
    }
}

TEST(KxDestroyTimer, AnEffectPointDestroyedBeforeTheEndSpawnsNothing) {
    TimerFixture f;
    // Lets set-up run while the point still exists, so that the timer is left holding a reference
    // to an object destroyed later.
    f.w.step();
    f.w->destroy(f.muzzle);
    f.w.run(0.6f);
    EXPECT_TRUE(f.explosions().empty());
}

TEST(KxDestroyTimer, DestroyThisEndsTheObjectEarly) {
    TimerFixture f;
    // Far longer than the test runs, so only the message can end the object.
    f.timer->DestroyTime = 100.0f;
    const engine::ObjectRef prop = f.prop.ref();
    f.w.step();
    EXPECT_TRUE(f.w->send(f.prop, "DestroyThis", {}, true));
    f.w.step();
    EXPECT_FALSE(prop.valid());
    // Ending early still leaves the effect, just as running out of time does.
    EXPECT_EQ(f.explosions().size(), 1u);
}

} // namespace
