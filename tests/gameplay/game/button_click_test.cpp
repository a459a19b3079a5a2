/*
 * Feeds touch and mouse events to the shipped touch controls and checks that a button counts as
 * held from press to release. The fixture loads the controls for a 1280x720 screen; a test queues
 * an event at a button's centre, steps the world and then reads held(). The layout test sends no
 * input: it loads the controls beside the heads-up display at several screen sizes and compares
 * their rectangles. Both the press test and the layout test walk kButtons, so an entry added there
 * is covered by each.
 */
#include "engine/render/render_system.h"
#include "engine/scene/world.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "gameplay/game/button_click.h"
#include "gameplay/gameplay_types.h"
#include "support/input_driver.h"
#include "support/test_world.h"

#include <gtest/gtest.h>

namespace {

using engine::InputEvent;
using engine::PixelRect;
using engine::SceneObject;
using engine::Vec2;
using kx::ButtonClick;
using T = InputEvent::Type;

struct ButtonCase {
    const char* name;
    const char* label;
};
const ButtonCase kButtons[] = {
    {"BtnFire", "FIRE"}, {"BtnJump", "JUMP"}, {"BtnBomb", "BOMB"}, {"BtnOpen", "OPEN"}, {"BtnTake", "TAKE"},
};

// True when the rectangles cross on both axes. The comparisons are strict, so touching edges do
// not count: with a at x = 0 and 10 wide, and b at x = 10, the test 10 < 10 fails.
bool overlap(const PixelRect& a, const PixelRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// The shipped touch controls on a screen of the given size, driven by queued device events.
class TouchButtonsTest : public ::testing::Test {
protected:
    TouchButtonsTest() {
        // The component types have to be registered before a template that uses them is
        // instantiated.
        registerGameplayTypes();
        // Sets the pixel size from which the buttons' rectangles, and so the touch points from
        // centre(), are worked out.
        world->system<engine::RenderSystem>().setScreen(engine::Screen{1280, 720});
        controls = world->instantiate(world->content().loadTemplate("templates/hud/touch_controls.json"));
    }

    // The button as the controller finds it: by name.
    SceneObject& button(const char* name) {
        SceneObject* found = world->find(name);
        EXPECT_NE(found, nullptr) << name;
        return *found;
    }
    Vec2 centre(const char* name) {
        return button(name).getComponent<engine::RectTransform>()->screenRect().center();
    }
    bool held(const char* name) { return button(name).getComponent<ButtonClick>()->ButtonStatus; }

    test::TestWorld world;
    // Must stay declared after world, since members are initialised in declaration order and this
    // one is built from it.
    test::InputDriver input{world.world()};
    SceneObject* controls = nullptr;
};

TEST_F(TouchButtonsTest, EachButtonIsHeldWhileTouchedAndLabelled) {
    ASSERT_NE(controls, nullptr);
    int finger = 0;
    for (const ButtonCase& c : kButtons) {
        SCOPED_TRACE(c.name);
        SceneObject& object = button(c.name);
        ASSERT_NE(object.getComponent<ButtonClick>(), nullptr);
        auto* label = object.getComponentInChildren<engine::Text>();
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text, c.label);

        EXPECT_FALSE(held(c.name));
        input.touch(T::TouchBegan, finger, centre(c.name));
        world.step();
        EXPECT_TRUE(held(c.name));
        // Steps without any new event show that the status is a lasting state and not a pulse of
        // one frame.
        world.step(3);
        EXPECT_TRUE(held(c.name)) << "still held while the finger stays down";
        for (const ButtonCase& other : kButtons) {
            // Both references point into kButtons, so comparing addresses is enough to skip the
            // button under test.
            if (&other != &c) {
                EXPECT_FALSE(held(other.name)) << other.name << " is not touched";
            }
        }
        input.touch(T::TouchEnded, finger, centre(c.name));
        world.step();
        EXPECT_FALSE(held(c.name));
        ++finger;
    }
}

TEST_F(TouchButtonsTest, TwoFingersHoldTwoButtonsAtOnce) {
    input.touch(T::TouchBegan, 0, centre("BtnFire"));
    input.touch(T::TouchBegan, 1, centre("BtnJump"));
    world.step();
    EXPECT_TRUE(held("BtnFire"));
    EXPECT_TRUE(held("BtnJump"));
    // Only finger 1 lifts, so the release must clear its own button and leave the one under finger
    // 0 held.
    input.touch(T::TouchEnded, 1, centre("BtnJump"));
    world.step();
    EXPECT_TRUE(held("BtnFire"));
    EXPECT_FALSE(held("BtnJump"));
}

// The release reaches the button wherever the finger or the mouse comes up.
TEST_F(TouchButtonsTest, ReleasedAfterSlidingOffTheButton) {
    const Vec2 away(640, 500);
    input.touch(T::TouchBegan, 2, centre("BtnBomb"));
    world.step();
    input.touch(T::TouchMoved, 2, away);
    world.step();
    // Sliding off does not release the button; that takes the end of the touch, even though it
    // comes elsewhere.
    EXPECT_TRUE(held("BtnBomb"));
    input.touch(T::TouchEnded, 2, away);
    world.step();
    EXPECT_FALSE(held("BtnBomb"));

    input.push(InputEvent::mouseButton(true, 0, centre("BtnOpen")));
    world.step();
    EXPECT_TRUE(held("BtnOpen"));
    input.push(InputEvent::mouseMove(away));
    // Move and release are queued for the same step here, whereas the touch above had a step
    // between them.
    input.push(InputEvent::mouseButton(false, 0, away));
    world.step();
    EXPECT_FALSE(held("BtnOpen"));
}

// The controls leave the heads-up display's status and weapon panels free, on the reference
// screen and on wider and narrower ones.
TEST(TouchControlsLayout, ClearOfTheHudPanelsOnAnyScreen) {
    const engine::Screen screens[] = {{1280, 720}, {2400, 1080}, {1024, 768}, {720, 1280}};
    for (const engine::Screen& screen : screens) {
        SCOPED_TRACE(testing::Message() << screen.width << "x" << screen.height);
        // A new world for each size keeps find() from meeting controls laid out for the previous
        // screen.
        test::TestWorld world;
        registerGameplayTypes();
        world->system<engine::RenderSystem>().setScreen(screen);
        world->instantiate(world->content().loadTemplate("templates/hud/actor_hud.json"));
        world->instantiate(world->content().loadTemplate("templates/hud/touch_controls.json"));
        std::vector<PixelRect> panels;
        for (const char* name : {"StatusPanel", "WeaponPanel"})
            panels.push_back(world->find(name)->getComponent<engine::RectTransform>()->screenRect());
        std::vector<const char*> controls = {"Joystick"};
        for (const ButtonCase& c : kButtons)
            controls.push_back(c.name);
        for (const char* name : controls) {
            const PixelRect r = world->find(name)->getComponent<engine::RectTransform>()->screenRect();
            // A rectangle without width could pass the bounds check below while showing nothing.
            EXPECT_GT(r.width, 0.0f) << name;
            // Edges may touch the border: on a 1280 wide screen, a control 100 wide may start at x
            // = 1180 at most.
            EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.width <= screen.width &&
                        r.y + r.height <= screen.height)
                << name << " is off screen";
            for (const PixelRect& panel : panels)
                EXPECT_FALSE(overlap(r, panel)) << name << " covers a HUD panel";
        }
    }
}

} // namespace
