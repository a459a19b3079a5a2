#include "engine/input/input_event.h"
#include "engine/scene/world.h"
#include "gameplay/gameplay_types.h"
#include "gameplay/touch/swipe_events.h"
#include "gameplay/touch/swipe_manager.h"
#include "support/input_driver.h"
#include "support/test_world.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using engine::InputEvent;
using engine::Vec2;
using kx::GestureEvent;
using kx::SwipeEvents;
using kx::SwipeManager;
using T = InputEvent::Type;

constexpr Vec2 kCentre{640.0f, 360.0f};
constexpr float kFrame = 0.02f;

// Every gesture event raised, by name, in order.
class GestureRecorder {
public:
    GestureRecorder() {
        listen(SwipeEvents::OnSwipeUp, "up");
        listen(SwipeEvents::OnSwipeRight, "right");
        listen(SwipeEvents::OnSwipeDown, "down");
        listen(SwipeEvents::OnSwipeLeft, "left");
        listen(SwipeManager::OnSingleTap, "tap");
        listen(SwipeManager::OnDoubleTap, "double");
    }
    std::vector<std::string> gestures;
    std::vector<double> times;

private:
    void listen(GestureEvent& event, const char* name) {
        subscriptions_.push_back(event.subscribe([this, name] { gestures.push_back(name); }));
    }
    std::vector<GestureEvent::Subscription> subscriptions_;
};

class SwipeTest : public ::testing::Test {
protected:
    SwipeTest() {
        registerGameplayTypes();
        engine::SceneObject& object = world.object("Gestures");
        manager = object.addComponent<SwipeManager>();
        object.addComponent<SwipeEvents>();
    }

    // A finger down at `from`, moved to `to` over `seconds` in even steps, then lifted there.
    void drag(Vec2 from, Vec2 to, float seconds, T end = T::TouchEnded) {
        input.touch(T::TouchBegan, 0, from);
        world.step();
        const int moves = std::max(1, static_cast<int>(seconds / kFrame + 0.5f) - 1);
        for (int i = 1; i <= moves; ++i) {
            input.touch(T::TouchMoved, 0, from + (to - from) * (static_cast<float>(i) / moves));
            world.step();
        }
        input.touch(end, 0, to);
        world.step();
    }
    bool anyFlag() const {
        return manager->SwipeUp() || manager->SwipeRight() || manager->SwipeDown() || manager->SwipeLeft();
    }

    test::TestWorld world;
    test::InputDriver input{world.world()};
    SwipeManager* manager = nullptr;
    GestureRecorder recorder;
};

// The direction is the angle to straight up: the diagonals at 45 degrees go to the sides, those
// at 135 and the straight-down swipe (180) count as down.
TEST_F(SwipeTest, DirectionsByTheAngleToStraightUp) {
    struct Case {
        Vec2 move;
        const char* expected;
    };
    const Case cases[] = {
        {{0, 150}, "up"},       {{40, 150}, "up"},   {{150, 0}, "right"},   {{120, 120}, "right"},
        {{-120, 120}, "left"},  {{-150, 0}, "left"}, {{150, -40}, "right"}, {{120, -120}, "down"},
        {{-120, -120}, "down"}, {{0, -150}, "down"}, {{-10, -150}, "down"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.move.x) + ", " + std::to_string(c.move.y));
        recorder.gestures.clear();
        drag(kCentre, kCentre + c.move, 0.2f);
        const std::string expected = c.expected;
        EXPECT_EQ(manager->SwipeUp(), expected == "up");
        EXPECT_EQ(manager->SwipeRight(), expected == "right");
        EXPECT_EQ(manager->SwipeDown(), expected == "down");
        EXPECT_EQ(manager->SwipeLeft(), expected == "left");
        EXPECT_EQ(recorder.gestures, std::vector<std::string>{expected});
        world.step();
        EXPECT_FALSE(anyFlag()) << "the flags hold for one frame only";
    }
}

// A finger that went out and came back to where it started moved far enough for a swipe but has
// no direction: no swipe, and too far for a tap.
TEST_F(SwipeTest, GestureEndingWhereItStartedHasNoDirection) {
    input.touch(T::TouchBegan, 0, kCentre);
    world.step();
    input.touch(T::TouchMoved, 0, kCentre + Vec2(200, 0));
    world.step();
    input.touch(T::TouchEnded, 0, kCentre);
    world.step();
    EXPECT_FALSE(anyFlag());
    EXPECT_EQ(manager->finalLengthOfSwipe, 200.0f);
    world.run(2.0f);
    EXPECT_TRUE(recorder.gestures.empty());
}

// Frames without a touch, or with the finger still down, read no phase that is not there.
TEST_F(SwipeTest, FramesWithoutTouchesRaiseNothing) {
    world.run(1.0f);
    input.touch(T::TouchBegan, 0, kCentre);
    input.touch(T::TouchMoved, 0, kCentre + Vec2(300, 0));
    world.run(1.0f);
    EXPECT_FALSE(anyFlag());
    EXPECT_TRUE(recorder.gestures.empty());
}

// A cancelled touch ends the gesture like a lifted one.
TEST_F(SwipeTest, CancelledTouchEndsTheSwipe) {
    drag(kCentre, kCentre + Vec2(-160, 0), 0.2f, T::TouchCancelled);
    EXPECT_TRUE(manager->SwipeLeft());
    EXPECT_EQ(recorder.gestures, std::vector<std::string>{"left"});
}

// Without a touch screen the left mouse button draws the gesture.
TEST_F(SwipeTest, MouseDragSwipesWhereThereIsNoTouch) {
    input.push(InputEvent::mouseButton(true, 0, kCentre));
    world.step();
    input.push(InputEvent::mouseMove(kCentre + Vec2(0, 80)));
    world.step();
    input.push(InputEvent::mouseMove(kCentre + Vec2(0, 160)));
    input.push(InputEvent::mouseButton(false, 0, kCentre + Vec2(0, 160)));
    world.step();
    EXPECT_TRUE(manager->SwipeUp());
    EXPECT_EQ(recorder.gestures, std::vector<std::string>{"up"});
}

// Taps by their start time, length and movement, and what is raised by 3 s.
TEST_F(SwipeTest, TapsAgainstDoubleTapsByTiming) {
    struct Tap {
        float start;
        float seconds;
        float move;
    };
    struct Case {
        const char* name;
        std::vector<Tap> taps;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"a short touch that moves 80 px is a tap", {{0.0f, 0.4f, 80.0f}}, {"tap"}},
        {"one that moves 120 px is a swipe", {{0.0f, 0.4f, 120.0f}}, {"right"}},
        {"a touch of 0.6 s is no tap", {{0.0f, 0.6f, 0.0f}}, {}},
        {"two taps 0.3 s apart are one double tap", {{0.0f, 0.1f, 0.0f}, {0.3f, 0.1f, 0.0f}}, {"double"}},
        {"two taps 0.7 s apart are two taps", {{0.0f, 0.1f, 0.0f}, {0.7f, 0.1f, 0.0f}}, {"tap", "tap"}},
        {"a third tap within a second of a double raises nothing",
         {{0.0f, 0.1f, 0.0f}, {0.3f, 0.1f, 0.0f}, {1.2f, 0.1f, 0.0f}},
         {"double"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestWorld fresh;
        test::InputDriver freshInput{fresh.world()};
        engine::SceneObject& object = fresh.object("Gestures");
        object.addComponent<SwipeManager>();
        object.addComponent<SwipeEvents>();
        GestureRecorder record;
        for (const Tap& tap : c.taps) {
            fresh.run(tap.start - static_cast<float>(fresh->time().time));
            freshInput.touch(T::TouchBegan, 0, kCentre);
            fresh.run(tap.seconds);
            freshInput.touch(T::TouchEnded, 0, kCentre + Vec2(tap.move, 0));
            fresh.step();
        }
        fresh.run(3.0f - static_cast<float>(fresh->time().time));
        EXPECT_EQ(record.gestures, c.expected);
    }
}

// The double tap comes the double-tap window after the second tap, not at it.
TEST_F(SwipeTest, DoubleTapIsRaisedAWindowAfterTheSecondTap) {
    double raisedAt = -1.0;
    GestureEvent::Subscription subscription =
        SwipeManager::OnDoubleTap.subscribe([&] { raisedAt = world->time().time; });
    input.touch(T::TouchBegan, 0, kCentre);
    world.step();
    input.touch(T::TouchEnded, 0, kCentre);
    world.run(0.28f);
    input.touch(T::TouchBegan, 0, kCentre);
    world.step();
    input.touch(T::TouchEnded, 0, kCentre);
    world.step();
    const double secondTap = world->time().time;
    world.run(1.0f);
    EXPECT_NEAR(raisedAt, secondTap + manager->timeBetweenTaps, 0.03);
}

} // namespace
