/*
 * Runs small JSON controllers on an animator in a simulated world and checks what comes out:
 * states, parameters, clip events, root motion, IK goals and bone lookup. Tests set parameters
 * first and then advance the clock, since the checks are about what a step makes of them. A
 * default step lasts 0.02 s, and expected times and distances are worked out from that. Tests that
 * compare several controllers or frame times build a fresh world per case; the others use the
 * fixture's model and recorder.
 */
#include "anim_test_support.h"

#include <functional>
#include <gtest/gtest.h>

using namespace engine;

namespace {

// A controller of one base layer with the given states and transitions, plus an "Upper"
// layer (weight 0.25, IK pass) whose looping clip raises "EndThrow" at 0.1 s.
nlohmann::json controllerWith(const char* states, const char* transitions) {
    // Base has no states here and gets them from the caller; both texts must be JSON arrays. Upper
    // is layer 1 and plays alongside, so its EndThrow is also raised in tests that look at Base
    // alone.
    nlohmann::json json = nlohmann::json::parse(R"({
        "version": 1, "type": "AnimatorController",
        "parameters": [{"name": "Speed", "kind": "float"}, {"name": "Go", "kind": "trigger"},
                       {"name": "Armed", "kind": "bool"}, {"name": "Mode", "kind": "int"}],
        "layers": [{"name": "Base"},
                   {"name": "Upper", "weight": 0.25, "ikPass": true,
                    "states": [{"name": "Hold", "length": 1, "loop": true,
                                "events": [{"time": 0.1, "function": "EndThrow"}]}]}]
    })");
    json["layers"][0]["states"] = nlohmann::json::parse(states);
    json["layers"][0]["transitions"] = nlohmann::json::parse(transitions);
    return json;
}

class AnimatorTest : public ::testing::Test {
protected:
    // Must run before `model` or `recorder` is used, since both are null until then. The recorder
    // sits on the same object as the animator, where it answers the EndThrow of the Upper layer.
    Animator& make(const char* states, const char* transitions = "[]") {
        AnimatorController* controller = test::loadController(world, controllerWith(states, transitions));
        EXPECT_NE(controller, nullptr);
        model = &world.object("Model");
        recorder = model->addComponent<test::EventRecorder>();
        return test::animate(*model, controller);
    }
    std::string baseState(Animator& animator) { return animator.getCurrentStateInfo(0).name; }

    test::TestWorld world{1, false};
    SceneObject* model = nullptr;
    test::EventRecorder* recorder = nullptr;
};

constexpr const char* kIdleAndAction = R"([
    {"name": "Idle", "length": 1, "loop": true},
    {"name": "Action", "length": 0.2}])";

TEST_F(AnimatorTest, TriggerStaysSetUntilATransitionConsumesItOnce) {
    Animator& animator = make(kIdleAndAction, R"([
        {"from": "Idle", "to": "Action", "conditions": [{"parameter": "Go", "mode": "if"}]},
        {"from": "Action", "to": "Idle", "hasExitTime": true, "exitTime": 1}])");

    animator.setTrigger("Go");
    world.step();
    EXPECT_EQ(baseState(animator), "Action");
    EXPECT_FALSE(animator.getTrigger("Go"));

    // Action is 0.2 s long and leaves at exit time 1, its end, so 0.3 s brings Idle back.
    world.run(0.3f);
    EXPECT_EQ(baseState(animator), "Idle");
    world.run(1.0f);
    EXPECT_EQ(baseState(animator), "Idle") << "a consumed trigger fired again";

    // Set where no transition tests it, the trigger waits for the state that does.
    animator.play("Action");
    animator.setTrigger("Go");
    world.step();
    EXPECT_EQ(baseState(animator), "Action");
    EXPECT_TRUE(animator.getTrigger("Go"));
    // Action runs out after 0.2 s, Idle takes the waiting trigger and Action starts again, all
    // within the 0.3 s. The cleared trigger shows that Idle was passed through.
    world.run(0.3f);
    EXPECT_EQ(baseState(animator), "Action");
    EXPECT_FALSE(animator.getTrigger("Go"));

    // Reset before a step, the trigger has no effect: the Action now playing ends within the 0.3 s
    // and Idle stays.
    animator.setTrigger("Go");
    animator.resetTrigger("Go");
    world.run(0.3f);
    EXPECT_EQ(baseState(animator), "Idle");
}

TEST_F(AnimatorTest, DampedFloatFollowsWithoutOvershootAndConverges) {
    Animator& animator = make(kIdleAndAction);
    const float dt = 0.02f;
    for (float dampTime : {0.1f, 0.25f, 0.5f}) {
        SCOPED_TRACE(dampTime);
        // Without a damping time the value is set at once, so each round starts from 0.
        animator.setFloat("Speed", 0.0f);
        float previous = 0.0f;
        float atDampTime = -1.0f;
        // Ten damping times of frames: 50, 125 and 250 for the three values.
        const int frames = static_cast<int>(10.0f * dampTime / dt);
        for (int frame = 1; frame <= frames; ++frame) {
            animator.setFloat("Speed", 2.0f, dampTime, dt);
            float value = animator.getFloat("Speed");
            ASSERT_GE(value, previous);
            ASSERT_LE(value, 2.0f);
            previous = value;
            // The frame one damping time in: 5, 12 (12.5 cut down) and 25. If it were never
            // reached, the start value of -1 would fail the lower bound below.
            if (frame == static_cast<int>(dampTime / dt)) atDampTime = value;
        }
        // A critically damped follow covers roughly half to three quarters of the way in one
        // damping time, and all but a trace of it in ten.
        EXPECT_GT(atDampTime, 0.8f);
        EXPECT_LT(atDampTime, 1.6f);
        EXPECT_NEAR(previous, 2.0f, 2e-3f);
    }
}

TEST_F(AnimatorTest, UnknownNamesWarnOncePerNameAndReadZero) {
    Animator& animator = make(kIdleAndAction);
    animator.setFloat("Nope", 3.0f);
    EXPECT_EQ(animator.getFloat("Nope"), 0.0f);
    EXPECT_FALSE(animator.getBool("Nope"));
    animator.setTrigger("Nope");
    // A known name of the wrong kind behaves like an unknown one: the read gives 0 and the write
    // below leaves the float at 0. Read and write share one warning.
    EXPECT_EQ(animator.getInt("Speed"), 0); // a float read as an int
    animator.setInt("Speed", 4);
    EXPECT_EQ(animator.getLayerIndex("Legs"), -1);
    EXPECT_EQ(animator.getLayerIndex("Legs"), -1);
    animator.play("Fly");
    animator.play("Fly");

    EXPECT_EQ(world.log().count(LogLevel::Warning, "\"Nope\""), 1);
    EXPECT_EQ(world.log().count(LogLevel::Warning, "\"Speed\" is a float, not a int"), 1);
    EXPECT_EQ(world.log().count(LogLevel::Warning, "\"Legs\""), 1);
    EXPECT_EQ(world.log().count(LogLevel::Warning, "\"Fly\""), 1);
    EXPECT_EQ(animator.getFloat("Speed"), 0.0f);
    EXPECT_EQ(baseState(animator), "Idle");
}

TEST_F(AnimatorTest, LayerIsFoundByNameAndItsWeightGatesItsEvents) {
    Animator& animator = make(kIdleAndAction);
    const int upper = animator.getLayerIndex("Upper");
    ASSERT_EQ(upper, 1);
    EXPECT_EQ(animator.getLayerName(upper), "Upper");
    EXPECT_FLOAT_EQ(animator.getLayerWeight(upper), 0.25f);
    // Weights are limited to 1, so 3.0 is stored as 1.0.
    animator.setLayerWeight(upper, 3.0f);
    EXPECT_FLOAT_EQ(animator.getLayerWeight(upper), 1.0f);

    animator.setLayerWeight(upper, 0.0f);
    world.run(1.0f);
    EXPECT_EQ(recorder->count("EndThrow"), 0) << "a layer at weight 0 raised an event";
    animator.setLayerWeight(upper, 0.5f);
    // Hold loops once a second, so one second of play passes its event at 0.1 s once, wherever in
    // the loop the layer stands when its weight returns.
    world.run(1.0f);
    EXPECT_EQ(recorder->count("EndThrow"), 1);
    EXPECT_EQ(animator.getCurrentStateInfo(upper).name, "Hold");
}

TEST_F(AnimatorTest, ExitTimeAndConditionTransitions) {
    // Steps of a case run one after another on the same animator, so times add up and parameters
    // keep their values.
    struct Step {
        float seconds; // run this long, after `before`
        std::function<void(Animator&)> before;
        const char* state; // base state expected afterwards
    };
    struct Case {
        const char* what;
        const char* idleState;
        const char* transition;
        std::vector<Step> steps;
    };
    const auto nothing = [](Animator&) {};
    // Times here are sums. In the second case Armed turns true at 0.6 s, after the exit time 0.5
    // has gone by; at 1.4 s it is still Idle, and the next loop's exit at 1.5 s has been taken by
    // 1.6 s. In the float case 0.5 is not greater than 0.5, while 0.51 is and needs a single 0.02
    // s step. In the int case Mode -1 meets its condition, but Armed holds the transition back
    // until it is cleared, as both conditions must hold.
    const Case cases[] = {
        {"exit time alone, clip that does not loop",
         R"({"name": "Idle", "length": 1})",
         R"({"from": "Idle", "to": "Action", "hasExitTime": true, "exitTime": 1})",
         {{0.9f, nothing, "Idle"}, {0.2f, nothing, "Action"}}},
        {"exit time with a condition waits for the next loop's exit time",
         R"({"name": "Idle", "length": 1, "loop": true})",
         R"({"from": "Idle", "to": "Action", "hasExitTime": true, "exitTime": 0.5,
             "conditions": [{"parameter": "Armed", "mode": "if"}]})",
         {{0.6f, nothing, "Idle"},
          {0.8f, [](Animator& a) { a.setBool("Armed", true); }, "Idle"},
          {0.2f, nothing, "Action"}}},
        {"float comparison",
         R"({"name": "Idle", "length": 1, "loop": true})",
         R"({"from": "Idle", "to": "Action", "conditions": [{"parameter": "Speed", "mode": "greater", "threshold": 0.5}]})",
         {{0.5f, [](Animator& a) { a.setFloat("Speed", 0.5f); }, "Idle"},
          {0.02f, [](Animator& a) { a.setFloat("Speed", 0.51f); }, "Action"}}},
        {"int equality and bool together",
         R"({"name": "Idle", "length": 1, "loop": true})",
         R"({"from": "Idle", "to": "Action", "conditions": [{"parameter": "Mode", "mode": "equals", "threshold": -1},
                                                           {"parameter": "Armed", "mode": "ifNot"}]})",
         {{0.1f, [](Animator& a) { a.setInt("Mode", 1); }, "Idle"},
          {0.1f, [](Animator& a) { a.setInt("Mode", -1), a.setBool("Armed", true); }, "Idle"},
          {0.02f, [](Animator& a) { a.setBool("Armed", false); }, "Action"}}},
        {"any state, not into itself",
         R"({"name": "Idle", "length": 1, "loop": true})",
         R"({"from": "*", "to": "Action", "conditions": [{"parameter": "Armed", "mode": "if"}]})",
         {{0.1f, [](Animator& a) { a.setBool("Armed", true); }, "Action"}, {0.1f, nothing, "Action"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TestWorld fresh{1, false};
        std::string states =
            std::string("[") + c.idleState + R"(, {"name": "Action", "length": 0.2, "loop": true}])";
        std::string transitions = std::string("[") + c.transition + "]";
        AnimatorController* controller =
            test::loadController(fresh, controllerWith(states.c_str(), transitions.c_str()));
        ASSERT_NE(controller, nullptr);
        Animator& animator = test::animate(fresh.object("Model"), controller);
        for (const Step& step : c.steps) {
            step.before(animator);
            fresh.run(step.seconds);
            EXPECT_EQ(animator.getCurrentStateInfo(0).name, step.state) << "at " << fresh->time().time;
        }
    }
}

TEST_F(AnimatorTest, SourceStateIsReportedDuringATransition) {
    Animator& animator = make(kIdleAndAction, R"([
        {"from": "Idle", "to": "Action", "duration": 0.5, "conditions": [{"parameter": "Go", "mode": "if"}]}])");
    world.run(0.2f);
    animator.setTrigger("Go");
    world.step();
    ASSERT_TRUE(animator.isInTransition(0));
    EXPECT_EQ(animator.getCurrentStateInfo(0).name, "Idle");
    EXPECT_EQ(animator.getNextStateInfo(0).name, "Action");

    world.run(0.4f);
    EXPECT_TRUE(animator.isInTransition(0));
    EXPECT_TRUE(animator.getCurrentStateInfo(0).isName("Idle"));
    // 0.2 s before the trigger, one 0.02 s step and 0.4 s more make 0.62 of the one-second Idle:
    // the source keeps playing while it is blended out.
    EXPECT_NEAR(animator.getCurrentStateInfo(0).normalizedTime, 0.62f, 1e-3f);
    EXPECT_GT(animator.getNextStateInfo(0).normalizedTime, 1.0f); // 0.38 s into a 0.2 s clip

    // 0.02 + 0.4 + 0.12 = 0.54 s since the trigger, past the 0.5 s blend. With no transition
    // running, the next state's name is empty.
    world.run(0.12f);
    EXPECT_FALSE(animator.isInTransition(0));
    EXPECT_EQ(animator.getCurrentStateInfo(0).name, "Action");
    EXPECT_EQ(animator.getNextStateInfo(0).name, "");
}

TEST_F(AnimatorTest, PlayJumpsAndCrossFadeBlendsFromWhatPlays) {
    Animator& animator = make(kIdleAndAction);
    // The third argument is normalised time: 0.5 is 0.1 s into the 0.2 s clip.
    animator.play("Action", -1, 0.5f);
    EXPECT_EQ(baseState(animator), "Action");
    EXPECT_FLOAT_EQ(animator.getCurrentStateInfo(0).normalizedTime, 0.5f);
    animator.crossFade("Idle", 0.2f);
    EXPECT_TRUE(animator.isInTransition(0));
    EXPECT_EQ(baseState(animator), "Action");
    world.run(0.22f);
    EXPECT_EQ(baseState(animator), "Idle");
    EXPECT_FALSE(animator.isInTransition(0));
}

TEST_F(AnimatorTest, ClipEventFiresOncePerLoopWhateverTheFrameTime) {
    const float eventTime = 0.45f;
    // With 0.25 s frames, the one from 0.25 to 0.5 jumps over the event at 0.45; with 0.3 s
    // frames, the one from 0.9 to 1.2 crosses the end of the loop.
    for (float frame : {0.02f, 0.25f, 0.3f}) {
        SCOPED_TRACE(frame);
        test::TestWorld fresh{1, false};
        AnimatorController* controller = test::loadController(fresh, controllerWith(R"([
            {"name": "Idle", "length": 1, "loop": true,
             "events": [{"time": 0.45, "function": "Ping"}, {"time": 0.7, "function": "FootStep", "string": "Rifle"},
                        {"time": 0.9, "function": "CanJump", "int": 1}]}])",
                                                                                    "[]"));
        ASSERT_NE(controller, nullptr);
        SceneObject& model = fresh.object("Model");
        auto* events = model.addComponent<test::EventRecorder>();
        test::animate(model, controller);
        fresh.run(3.1f, frame);

        // Frames are whole, so the time reached may differ from 3.1 and the expected count comes
        // from the clock. At 3.1 s the loop below counts 0.45, 1.45 and 2.45 and stops at 3.45,
        // which gives 3.
        const double elapsed = fresh->time().time;
        int loops = 0;
        while (loops + eventTime < elapsed)
            ++loops;
        EXPECT_EQ(events->count("Ping"), loops);
        int k = 0;
        for (const test::RecordedEvent& event : events->events) {
            if (event.name != "Ping") continue;
            // Raised in the frame whose span covers that loop's event time.
            EXPECT_LE(event.time - frame, k + eventTime + 1e-4);
            // With 0.25 s frames the first Ping arrives at 0.5, and 0.25 <= 0.45 < 0.5 holds. The
            // 1e-4 absorbs rounding; k moves on by one loop per Ping, so a doubled or skipped
            // event breaks the bounds.
            EXPECT_GT(event.time, k + eventTime - 1e-4);
            ++k;
        }
        for (const test::RecordedEvent& event : events->events) {
            if (event.name == "FootStep") {
                EXPECT_EQ(event.argument, "Rifle");
            } else if (event.name == "CanJump") {
                EXPECT_EQ(event.argument, "1");
            }
        }
        EXPECT_EQ(events->count("FootStep"), 3);
        EXPECT_EQ(events->count("CanJump"), 3);
    }
}

TEST_F(AnimatorTest, EventWithoutReceiverWarnsOnce) {
    make(
        R"([{"name": "Idle", "length": 0.5, "loop": true, "events": [{"time": 0.1, "function": "Nobody"}]}])");
    // The half-second clip raises its event at 0.1, 0.6, 1.1 and 1.6 s. The recorder has no
    // handler for "Nobody", and the repeats after the first warning stay silent.
    world.run(2.0f);
    EXPECT_EQ(world.log().count(LogLevel::Warning, "\"Nobody\" has no receiver"), 1);
}

// ---- root motion ------------------------------------------------------------------------------

constexpr const char* kWalk = R"([{"name": "Walk", "length": 1, "loop": true, "rootMotion": [0, 0, 2],
                                   "speedParameter": "Speed"}])";

TEST_F(AnimatorTest, RootMotionMovesTheNodeAtTheStateVelocity) {
    struct Case {
        bool apply;
        float animatorSpeed;
        float multiplier; // the state's speed parameter
        float distance;   // metres after one second
    };
    // Distance is the clip's 2 m/s times animator speed times the Speed parameter, over one
    // second: 2 * 1 * 1.5 = 3 m. Without applyRootMotion the node stays where it is.
    const Case cases[] = {{true, 1.0f, 1.0f, 2.0f},
                          {true, 0.5f, 1.0f, 1.0f},
                          {true, 1.0f, 1.5f, 3.0f},
                          {false, 1.0f, 1.0f, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.apply << " " << c.animatorSpeed << " " << c.multiplier);
        test::TestWorld fresh{1, false};
        AnimatorController* controller = test::loadController(fresh, controllerWith(kWalk, "[]"));
        SceneObject& walker = fresh.object("Walker");
        walker.node().setPosition(Vec3(1.0f, 0.0f, 0.0f));
        walker.node().setEulerAngles(Vec3(0.0f, 90.0f, 0.0f)); // facing +x
        Animator& animator = test::animate(walker, controller);
        animator.applyRootMotion = c.apply;
        animator.speed = c.animatorSpeed;
        // Speed is 0 unless set, and as the state's multiplier it would then stop the walk.
        animator.setFloat("Speed", c.multiplier);

        fresh.run(1.0f);
        EXPECT_TRUE(nearlyEqual(walker.node().position(), Vec3(1.0f + c.distance, 0.0f, 0.0f), 1e-3f))
            << walker.node().position().x << " " << walker.node().position().z;
        // Reported whether applied or not: one frame's worth along the facing.
        EXPECT_TRUE(nearlyEqual(animator.deltaPosition(),
                                Vec3(0.02f * 2.0f * c.animatorSpeed * c.multiplier, 0, 0), 1e-5f));
        EXPECT_TRUE(
            nearlyEqual(animator.velocity(), Vec3(2.0f * c.animatorSpeed * c.multiplier, 0, 0), 1e-3f));
    }
}

TEST_F(AnimatorTest, RootMotionTurnsTheNode) {
    Animator& animator = make(R"([{"name": "Turn", "length": 1, "loop": true, "turnRate": 90}])");
    animator.applyRootMotion = true;
    world.run(1.0f);
    EXPECT_NEAR(model->node().eulerAngles().y, 90.0f, 0.05f);
}

// Takes root motion in place of the node and adds up the movement of each frame. It needs an
// Animator on the same object, because it reads the movement from there.
class MotionReceiver : public Reflect<MotionReceiver, Component> {
public:
    static constexpr const char* kTypeName = "TestMotionReceiver";
    bool receivesRootMotion() const override { return true; }
    void onAnimatorMove() override {
        ++calls;
        moved += getComponent<Animator>()->deltaPosition();
    }
    int calls = 0;
    Vec3 moved{0.0f};
};

TEST_F(AnimatorTest, ReceivedRootMotionGoesToOnAnimatorMoveInsteadOfTheNode) {
    Animator& animator = make(kWalk);
    animator.setFloat("Speed", 1.0f);
    animator.applyRootMotion = true;
    auto* receiver = model->addComponent<MotionReceiver>();
    // 50 steps of 0.02 s at 2 m/s add up to 2 m in the receiver while the node stays at the
    // origin.
    world.step(50);
    EXPECT_EQ(receiver->calls, 50);
    EXPECT_TRUE(nearlyEqual(receiver->moved, Vec3(0, 0, 2), 1e-3f));
    EXPECT_TRUE(nearlyEqual(model->node().position(), Vec3(0.0f)));

    // A disabled receiver no longer takes it: the node moves again.
    receiver->setEnabled(false);
    // The node ends at 2 m, not 4: motion the receiver took earlier is not made up later.
    world.step(50);
    EXPECT_EQ(receiver->calls, 50);
    EXPECT_TRUE(nearlyEqual(model->node().position(), Vec3(0, 0, 2), 1e-3f));
}

// ---- IK and bones -----------------------------------------------------------------------------

class IkRecorder : public Reflect<IkRecorder, Component> {
public:
    static constexpr const char* kTypeName = "TestIkRecorder";
    void onAnimatorIK(int layerIndex) override {
        // Noted before the early return, so later calls are still counted.
        layers.push_back(layerIndex);
        if (layers.size() > 1) return; // goals are given once and must persist
        Animator* animator = getComponent<Animator>();
        animator->setIKPosition(IkGoal::LeftHand, Vec3(0.1f, 1.2f, 0.4f));
        animator->setIKPositionWeight(IkGoal::LeftHand, 1.0f);
        animator->setLookAtPosition(Vec3(0, 1.7f, 5));
        animator->setLookAtWeight(1.0f);
    }
    std::vector<int> layers;
};

TEST_F(AnimatorTest, IkPassRunsForFlaggedLayersAndGoalsPersist) {
    Animator& animator = make(kIdleAndAction);
    auto* ik = model->addComponent<IkRecorder>();
    world.step(3);
    // One call per step, for layer 1: Upper has ikPass set and Base does not.
    EXPECT_EQ(ik->layers, (std::vector<int>{1, 1, 1}));
    EXPECT_TRUE(nearlyEqual(animator.ikGoal(IkGoal::LeftHand).position, Vec3(0.1f, 1.2f, 0.4f)));
    EXPECT_EQ(animator.ikGoal(IkGoal::LeftHand).positionWeight, 1.0f);
    EXPECT_EQ(animator.ikGoal(IkGoal::RightHand).positionWeight, 0.0f);
    EXPECT_EQ(animator.lookAt().weight, 1.0f);

    animator.setEnabled(false);
    world.step(2);
    EXPECT_EQ(ik->layers.size(), 3u) << "a disabled animator ran its IK pass";
}

TEST_F(AnimatorTest, BonesAreFoundAmongTheModelsDescendants) {
    Animator& animator = make(kIdleAndAction);
    SceneObject& hips = world.object("Hips", model);
    SceneObject& spine = world.object("Spine", &hips);
    SceneObject& head = world.object("Head", &spine);
    world.object("Head"); // elsewhere in the scene
    // Two objects are called Head; the one three levels below the model is returned, so the search
    // keeps to its descendants. The bones were added after the animator got its controller and are
    // still found.
    EXPECT_EQ(animator.getBoneTransform("Head"), &head);
    EXPECT_EQ(animator.getBoneTransform("Hips"), &hips);
    EXPECT_EQ(animator.getBoneTransform("RightHand"), nullptr);
}

} // namespace
