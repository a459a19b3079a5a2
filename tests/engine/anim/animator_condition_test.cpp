#include "anim_test_support.h"

#include <functional>
#include <gtest/gtest.h>

using namespace engine;

namespace {

// Playback re-tests a transition's conditions only after a parameter they read changed; these
// tests change parameters while a layer is not choosing transitions and check that it still
// sees the change once it chooses again.

// Base: looping "Idle" goes to "Action" while "Armed" holds. Upper: looping "Hold" goes to
// "Throw" on the trigger "Go" at half its loop; with `baseTakesGo`, the base layer's "Idle"
// takes "Go" at the same moment of its own loop, before the upper layer is tried.
nlohmann::json twoLayerController(bool baseTakesGo) {
    nlohmann::json json = nlohmann::json::parse(R"({
        "version": 1, "type": "AnimatorController",
        "parameters": [{"name": "Armed", "kind": "bool"}, {"name": "Go", "kind": "trigger"}],
        "layers": [
            {"name": "Base",
             "states": [{"name": "Idle", "length": 1, "loop": true}, {"name": "Action", "length": 1, "loop": true},
                        {"name": "Dodge", "length": 1}],
             "transitions": [{"from": "Idle", "to": "Action", "conditions": [{"parameter": "Armed", "mode": "if"}]}]},
            {"name": "Upper",
             "states": [{"name": "Hold", "length": 1, "loop": true}, {"name": "Throw", "length": 1}],
             "transitions": [{"from": "Hold", "to": "Throw", "hasExitTime": true, "exitTime": 0.5,
                              "conditions": [{"parameter": "Go", "mode": "if"}]}]}]
    })");
    if (baseTakesGo) {
        json["layers"][0]["transitions"].push_back(nlohmann::json::parse(R"(
            {"from": "Idle", "to": "Dodge", "hasExitTime": true, "exitTime": 0.5,
             "conditions": [{"parameter": "Go", "mode": "if"}]})"));
    }
    return json;
}

Animator& animatedModel(test::TestWorld& world, bool baseTakesGo = false) {
    AnimatorController* controller = test::loadController(world, twoLayerController(baseTakesGo));
    EXPECT_NE(controller, nullptr);
    return test::animate(world.object("Model"), controller);
}

std::string state(Animator& animator, int layer) {
    return animator.getCurrentStateInfo(layer).name;
}

struct QuietSpell {
    const char* name;
    std::function<void(Animator&)> begin; // the layer stops choosing transitions
    std::function<void(Animator&)> end;   // it chooses again
};

TEST(AnimatorConditionTest, AConditionThatCameTrueWhileTheLayerWasNotChoosingStillFires) {
    const QuietSpell spells[] = {
        {"animator speed 0", [](Animator& a) { a.speed = 0.0f; }, [](Animator& a) { a.speed = 1.0f; }},
        {"animator disabled", [](Animator& a) { a.setEnabled(false); },
         [](Animator& a) { a.setEnabled(true); }},
        {"cross-fade into the same state", [](Animator& a) { a.crossFade("Idle", 0.5f, 0); },
         [](Animator&) {}},
    };
    for (const QuietSpell& spell : spells) {
        SCOPED_TRACE(spell.name);
        test::TestWorld world{1, false};
        Animator& animator = animatedModel(world);
        world.run(0.2f); // "Idle" has tested "Armed" (false) by now
        ASSERT_EQ(state(animator, 0), "Idle");

        spell.begin(animator);
        world.step();
        animator.setBool("Armed", true);
        world.run(0.2f);
        EXPECT_EQ(state(animator, 0), "Idle") << "chose a transition while it should not";

        spell.end(animator);
        world.run(0.5f);
        EXPECT_EQ(state(animator, 0), "Action");
    }
}

TEST(AnimatorConditionTest, ATriggerTakenByAnEarlierLayerInTheSameStepIsGoneForTheLaterOnes) {
    struct Case {
        bool baseTakesGo;
        const char* base;
        const char* upper;
    };
    const Case cases[] = {{false, "Idle", "Throw"}, {true, "Dodge", "Hold"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.base);
        test::TestWorld world{1, false};
        Animator& animator = animatedModel(world, c.baseTakesGo);
        animator.setTrigger("Go"); // both layers see it set, waiting for their exit time
        world.run(0.3f);
        EXPECT_EQ(state(animator, 1), "Hold");
        world.run(0.4f); // both exit times pass in the same step
        EXPECT_EQ(state(animator, 0), c.base);
        EXPECT_EQ(state(animator, 1), c.upper);
        EXPECT_FALSE(animator.getTrigger("Go"));
    }
}

} // namespace
