/*
 * Drives the input system one frame at a time and checks what game code reads from it. A test
 * pushes events into a queued source, steps the world so that the frame takes them in, and then
 * reads touches, buttons or axes. Named reads go through bindings in a map that the test fills
 * itself. Events pushed between two steps belong to the same frame, so the position of each step
 * call decides what counts as pressed, held or released. A probe component makes the same reads
 * from inside physics steps, where a frame may hold several steps or none.
 */
#include "engine/input/input_map.h"
#include "engine/input/input_system.h"
#include "engine/input/queued_input_source.h"
#include "support/test_world.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// GoogleTest builds a new fixture for each test, so held keys, touches and logged warnings do not
// carry over.
class InputSystemTest : public ::testing::Test {
protected:
    InputSystemTest()
        : input(world->system<InputSystem>()), queue(input.setSource(std::make_unique<QueuedInputSource>())) {
        input.setMap(&map);
    }
    // Fill in the returned binding before calling bind again, because push_back may move the
    // elements and leave the earlier reference dangling. Callers set keys and axes after setMap
    // has run, so the tests rely on those fields being read from the map later.
    InputBinding& bind(const std::string& name) {
        map.bindings.push_back(InputBinding{});
        map.bindings.back().name = name;
        input.setMap(&map);
        return map.bindings.back();
    }

    // Declaration order matters: members are initialised from top to bottom, input is taken from
    // world, and queue comes from a call on input.
    test::TestWorld world{1, false};
    InputMap map;
    InputSystem& input;
    QueuedInputSource& queue;
};

TEST_F(InputSystemTest, TouchIsListedInTheFrameItEndsAndGoneTheNext) {
    queue.push(InputEvent::touch(InputEvent::Type::TouchBegan, 7, {100, 50}));
    world.step();
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.touches()[0].phase, TouchPhase::Began);
    EXPECT_TRUE(input.getMouseButtonDown(0)) << "the first finger drives the simulated mouse";

    world.step();
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.touches()[0].phase, TouchPhase::Stationary);

    // Two moves in one frame add up: from (100, 50) to (130, 40) the delta is (30, -10), not the
    // (20, -5) of the last move alone.
    queue.push(InputEvent::touch(InputEvent::Type::TouchMoved, 7, {110, 45}));
    queue.push(InputEvent::touch(InputEvent::Type::TouchMoved, 7, {130, 40}));
    world.step();
    EXPECT_EQ(input.touches()[0].phase, TouchPhase::Moved);
    EXPECT_EQ(input.touches()[0].delta, Vec2(30, -10));

    queue.push(InputEvent::touch(InputEvent::Type::TouchEnded, 7, {140, 40}));
    // A second finger that begins and ends within one frame is still seen once.
    queue.push(InputEvent::touch(InputEvent::Type::TouchBegan, 8, {5, 5}));
    queue.push(InputEvent::touch(InputEvent::Type::TouchEnded, 8, {6, 5}));
    world.step();
    // Guards the indexing below. Finger 7 began first and stays at index 0, with finger 8 after
    // it.
    ASSERT_EQ(input.touchCount(), 2);
    EXPECT_EQ(input.touches()[0].phase, TouchPhase::Ended);
    EXPECT_EQ(input.touches()[0].position, Vec2(140, 40));
    // The press position keeps the point where the finger began, although the touch has since
    // moved to (140, 40).
    EXPECT_EQ(input.touches()[0].pressPosition, Vec2(100, 50));
    EXPECT_EQ(input.touches()[1].phase, TouchPhase::Ended);
    EXPECT_TRUE(input.getMouseButtonUp(0));

    world.step();
    EXPECT_EQ(input.touchCount(), 0);
}

// Counts, per physics step, what the plain and the consuming reads of "Jump" return.
class JumpProbe : public Reflect<JumpProbe, Component> {
public:
    static constexpr const char* kTypeName = "JumpProbe";
    int stepsSawDown = 0;
    int consumed = 0;
    void fixedUpdate() override {
        auto& input = world().system<InputSystem>();
        // The plain read comes before the consuming one, so the first step of a press counts in
        // both. Later steps show whether consuming has hidden the press from plain reads.
        if (input.getButtonDown("Jump")) ++stepsSawDown;
        if (input.consumeButtonDown("Jump")) ++consumed;
    }
};

TEST_F(InputSystemTest, PressSeenByEveryStepOfItsFrameIsConsumedOnce) {
    bind("Jump").positiveKeys = {"Space"};
    auto* probe = world.object("Probe").addComponent<JumpProbe>();
    world.step(); // starts the probe

    queue.push(InputEvent::keyDown("Space"));
    // At 0.02 s a step, 0.06 s gives three. The first one consumes the press, while all three
    // still see it through the plain read.
    world.step(1, 0.06f); // three physics steps
    EXPECT_EQ(probe->stepsSawDown, 3);
    EXPECT_EQ(probe->consumed, 1);
    EXPECT_TRUE(input.getButtonDown("Jump")) << "the per-frame read holds after the steps";

    // The key is still held but no new press arrived, so the button reads as held, not down, and
    // there is nothing more to consume.
    world.step(1, 0.02f);
    EXPECT_EQ(probe->consumed, 1);
    EXPECT_FALSE(input.getButtonDown("Jump"));
    EXPECT_TRUE(input.getButton("Jump"));
}

TEST_F(InputSystemTest, PressInAFrameWithoutPhysicsStepsIsConsumedByTheNextStep) {
    bind("Jump").positiveKeys = {"Space"};
    auto* probe = world.object("Probe").addComponent<JumpProbe>();
    world.step(1, 0.02f);
    world->time().timeScale = 0.0f; // no physics steps while paused

    // Press and release fall in the same frame, so both edges must be reported even though the key
    // ends up released.
    queue.push(InputEvent::keyDown("Space"));
    queue.push(InputEvent::keyUp("Space"));
    world.step();
    EXPECT_TRUE(input.getButtonDown("Jump"));
    EXPECT_TRUE(input.getButtonUp("Jump"));
    // No physics step ran, so the probe had no chance to read the press and it stays pending.
    EXPECT_EQ(probe->consumed, 0);

    world->time().timeScale = 1.0f;
    // Two steps run, and the first takes the pending press. The plain read stays false in both,
    // because the down edge belonged to the previous frame.
    world.step(1, 0.04f);
    EXPECT_EQ(probe->consumed, 1);
    EXPECT_EQ(probe->stepsSawDown, 0);
    world.step(1, 0.04f);
    EXPECT_EQ(probe->consumed, 1) << "an unconsumed press does not outlive a frame with steps";
}

TEST_F(InputSystemTest, UnknownNamesReadNothingAndWarnOncePerName) {
    bind("Fire").positiveKeys = {"F"};
    queue.push(InputEvent::keyDown("F"));
    world.step();
    // Four reads through different methods share one misspelt name, so the single warning expected
    // below is counted per name and not per call or per method.
    EXPECT_EQ(input.getAxis("Fier"), 0.0f);
    EXPECT_EQ(input.getAxisRaw("Fier"), 0.0f);
    EXPECT_FALSE(input.getButton("Fier"));
    EXPECT_FALSE(input.consumeButtonDown("Fier"));
    EXPECT_FALSE(input.getButtonDown("Other"));
    EXPECT_TRUE(input.getButton("Fire"));

    EXPECT_EQ(world.log().count(LogLevel::Warning, "\"Fier\""), 1);
    EXPECT_EQ(world.log().count(LogLevel::Warning, "\"Other\""), 1);
    EXPECT_EQ(world.log().count(LogLevel::Warning, "\"Fire\""), 0);
}

// Keys held per 0.1 s frame: '+' positive, '-' negative, '.' none.
struct SmoothingCase {
    const char* label;
    bool snap;
    const char* frames;
    // Expected smoothed value after the last frame; raw is the unsmoothed value at that same
    // moment.
    float axis;
    float raw;
};

TEST_F(InputSystemTest, SmoothedKeyAxisFollowsSensitivityGravityAndSnap) {
    // With 0.1 s frames, sensitivity 4 moves the axis by 0.4 a frame and gravity 2 lets it fall by
    // 0.2. "+++" runs 0.4, 0.8, then 1.2 held at 1. A reversal from 1 with snap restarts at 0 and
    // reaches -0.4, while without snap it only comes down to 0.6.
    const SmoothingCase cases[] = {
        {"rises by sensitivity", true, "+", 0.4f, 1.0f},
        {"stops at one", true, "+++", 1.0f, 1.0f},
        {"falls by gravity", true, "+++.", 0.8f, 0.0f},
        {"falls to zero and stays", true, "+......", 0.0f, 0.0f},
        {"snap reverses through zero", true, "+++-", -0.4f, -1.0f},
        {"without snap reverses gradually", false, "+++-", 0.6f, -1.0f},
    };
    for (const SmoothingCase& c : cases) {
        SCOPED_TRACE(c.label);
        // A world for each case keeps the axis value and held keys of one case out of the next.
        test::TestWorld w{1, false};
        InputMap caseMap;
        InputBinding binding;
        binding.name = "Horizontal";
        binding.positiveKeys = {"D"};
        binding.negativeKeys = {"A"};
        binding.sensitivity = 4.0f;
        binding.gravity = 2.0f;
        binding.snap = c.snap;
        caseMap.bindings.push_back(binding);
        auto& caseInput = w->system<InputSystem>();
        caseInput.setMap(&caseMap);
        auto& caseQueue = caseInput.setSource(std::make_unique<QueuedInputSource>());
        char held = '.';
        for (const char* f = c.frames; *f; ++f) {
            // Events are sent only when the held key changes, since a key stays down until its
            // keyUp. For "+++-" the fourth frame gets D up and then A down.
            if (*f != held) {
                if (held != '.') caseQueue.push(InputEvent::keyUp(held == '+' ? "D" : "A"));
                if (*f != '.') caseQueue.push(InputEvent::keyDown(*f == '+' ? "D" : "A"));
                held = *f;
            }
            w.step(1, 0.1f);
        }
        EXPECT_NEAR(caseInput.getAxis("Horizontal"), c.axis, 1e-5f);
        EXPECT_EQ(caseInput.getAxisRaw("Horizontal"), c.raw);
    }
}

TEST_F(InputSystemTest, PadAxisAppliesDeadZoneAndPadNumber) {
    InputBinding& anyPad = bind("Steer");
    anyPad.padAxis = "LeftX";
    anyPad.deadZone = 0.2f;
    InputBinding& padOne = bind("SteerOne");
    padOne.padAxis = "LeftX";
    padOne.pad = 1;
    padOne.deadZone = 0.2f;

    // Values inside the dead zone read 0 and the rest is rescaled to start from its edge: 0.6
    // gives (0.6 - 0.2) / (1 - 0.2) = 0.5, and a full -1 still reaches -1.
    const std::pair<float, float> cases[] = {{0.1f, 0.0f}, {-0.19f, 0.0f}, {0.6f, 0.5f}, {-1.0f, -1.0f}};
    for (auto [value, expected] : cases) {
        SCOPED_TRACE(value);
        queue.push(InputEvent::padAxis(2, "LeftX", value));
        world.step();
        EXPECT_NEAR(input.getAxis("Steer"), expected, 1e-5f);
        EXPECT_EQ(input.getAxisRaw("Steer"), input.getAxis("Steer")) << "pad axes are not smoothed";
        EXPECT_EQ(input.getAxis("SteerOne"), 0.0f) << "pad 2 does not drive a pad-1 binding";
    }
}

TEST_F(InputSystemTest, PadButtonsByIndexAndDisconnectRelease) {
    InputBinding& use = bind("Use");
    use.positivePadButtons = {"A"};
    // Built by hand to carry a button index instead of a name; the binding refers to the same
    // button as "A".
    InputEvent byIndex;
    byIndex.type = InputEvent::Type::PadButtonDown;
    byIndex.pad = 3;
    byIndex.index = 0; // "A" in the engine's pad layout
    queue.push(byIndex);
    world.step();
    EXPECT_TRUE(input.getButtonDown("Use"));

    // No button-up event is sent, so the release seen below can come only from the disconnect. The
    // pad number must match the one that pressed.
    queue.push(InputEvent::padConnection(false, 3));
    world.step();
    EXPECT_FALSE(input.getButton("Use"));
    EXPECT_TRUE(input.getButtonUp("Use")) << "a pad that goes away releases what it held";
}

} // namespace
