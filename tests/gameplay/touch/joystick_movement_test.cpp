/*
 * Drives the on-screen stick with injected touch and mouse events and compares the axes and handle
 * position it reports with values worked out from pixel offsets. Events are queued on an input
 * driver and take effect when the world is stepped, so the tests step between a press, a drag and
 * a lift before reading the stick. Some tests use the stick from the shipped touch-controls
 * template, others build one in code to choose its sizes, rest position or absent children. Tests
 * that loop inside one world destroy the previous stick before the next pass.
 */
#include "engine/render/render_system.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "gameplay/actors/kx_constants.h"
#include "gameplay/gameplay_types.h"
#include "gameplay/touch/joystick_movement.h"
#include "support/input_driver.h"
#include "support/test_world.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

using engine::InputEvent;
using engine::SceneObject;
using engine::Vec2;
using kx::JoystickMovement;
using T = InputEvent::Type;

// Axes are at most about 1, where this is a loose bound. Handle positions reach about 93, where
// neighbouring floats are roughly 7.6e-6 apart, so there it allows a single rounding step.
constexpr float kTolerance = 1e-5f;

// The shipped touch controls on a 1280 x 720 screen (one pixel per canvas unit): the stick's
// area is 200 x 200 around (170, 170), its handle 56 x 56 at rest at the area's centre.
constexpr Vec2 kStickCentre{170.0f, 170.0f};
// An axis is the pointer's offset from the centre divided by this: 50 pixels right and 30 up read
// (0.5, 0.3).
constexpr float kAreaHalf = 100.0f;
// Handle displacement at full deflection, about 93.3 units; an axis of -0.5 puts the handle at
// about -46.7. Both numbers repeat the template's values, so they must change together with it.
constexpr float kHandleTravel = 56.0f / 0.6f; // handle size / handleArea

// Presses a pointer, touch or mouse, and moves it the same way the devices do.
class Pointer {
public:
    // Keeps a reference to the driver, which therefore has to outlive the pointer.
    Pointer(test::InputDriver& input, bool mouse) : input_(input), mouse_(mouse) {}
    void down(Vec2 at) {
        input_.push(mouse_ ? InputEvent::mouseButton(true, 0, at) : InputEvent::touch(T::TouchBegan, 0, at));
    }
    // A mouse move carries no button state, so a mouse drag depends on an earlier down(); a touch
    // is matched by its finger index, 0 throughout.
    void move(Vec2 to) {
        input_.push(mouse_ ? InputEvent::mouseMove(to) : InputEvent::touch(T::TouchMoved, 0, to));
    }
    void up(Vec2 at) {
        input_.push(mouse_ ? InputEvent::mouseButton(false, 0, at) : InputEvent::touch(T::TouchEnded, 0, at));
    }
    const char* name() const { return mouse_ ? "mouse" : "touch"; }

private:
    test::InputDriver& input_;
    bool mouse_;
};

// Dereferences the handle image unchecked, so call it only for a stick that has a handle.
Vec2 handlePosition(const JoystickMovement& stick) {
    return stick.joystickHandleImg->rectTransform()->anchoredPosition();
}

void expectVecNear(Vec2 actual, Vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, kTolerance);
    EXPECT_NEAR(actual.y, expected.y, kTolerance);
}

// The stick of the shipped touch-controls template, found as the controller finds it.
JoystickMovement* instantiateShippedStick(engine::World& world) {
    // Types and screen size are set here as well as in the fixture, because JoystickDrag creates
    // its own worlds without the fixture.
    registerGameplayTypes();
    world.system<engine::RenderSystem>().setScreen(engine::Screen{1280, 720});
    world.instantiate(world.content().loadTemplate("templates/hud/touch_controls.json"));
    SceneObject* tagged = world.findWithTag(kx::tag::Joystick);
    auto* stick = tagged ? tagged->getComponent<JoystickMovement>() : nullptr;
    // ASSERT_NE needs a function returning void, so a failed lookup is recorded here and null is
    // handed back to the caller.
    EXPECT_NE(stick, nullptr) << "no JoystickMovement on an object tagged Joystick";
    return stick;
}

class JoystickTest : public ::testing::Test {
protected:
    JoystickTest() {
        registerGameplayTypes();
        world->system<engine::RenderSystem>().setScreen(engine::Screen{1280, 720});
    }

    JoystickMovement& shippedStick() { return *instantiateShippedStick(world.world()); }

    // A stick built in code at the screen centre (640, 360). The stick object carries its own
    // 200 x 200 image so that pointers reach it whatever its children are. `areaSize` null: no
    // area child; `handleSize` null: no handle child.
    JoystickMovement& builtStick(const Vec2* areaSize, const Vec2* handleSize, Vec2 handleRest = {0, 0}) {
        SceneObject& canvas = world.object("Canvas");
        // The reference resolution equals the screen size, which keeps one pixel equal to one
        // canvas unit and lets the tests state offsets in pixels.
        canvas.addComponent<engine::Canvas>()->referenceResolution = Vec2(1280, 720);
        SceneObject& stick = widget("Stick", canvas, Vec2(200, 200));
        if (areaSize) {
            SceneObject& area = widget("Area", stick, *areaSize);
            if (handleSize)
                widget("Handle", area, *handleSize)
                    .getComponent<engine::RectTransform>()
                    ->setAnchoredPosition(handleRest);
        }
        // Added last: the stick records its handle's rest position as it is added, and
        // LiftingThePointerReturnsToRest reads that value before any step. Children created or
        // moved after this would be missed.
        return *stick.addComponent<JoystickMovement>();
    }

    test::TestWorld world;
    test::InputDriver input{world.world()};

private:
    SceneObject& widget(const std::string& name, SceneObject& parent, Vec2 size) {
        SceneObject& object = world.object(name, &parent);
        object.addComponent<engine::RectTransform>()->size = size;
        object.addComponent<engine::Image>();
        return object;
    }
};

TEST_F(JoystickTest, ShippedStickFindsItsAreaAndHandle) {
    JoystickMovement& stick = shippedStick();
    ASSERT_TRUE(stick.joystickAreaImg);
    ASSERT_TRUE(stick.joystickHandleImg);
    EXPECT_EQ(stick.joystickAreaImg->object().name(), "JoystickArea");
    EXPECT_EQ(stick.joystickHandleImg->object().name(), "JoystickHandle");
}

// A pointer goes down inside the area, then drags to the target; the axes and the handle follow.
TEST(JoystickDrag, AxesFollowThePointerInsideTheUnitCircle) {
    const float diagonal = 1.0f / std::sqrt(2.0f);
    struct Case {
        const char* what;
        Vec2 target; // pixels
        Vec2 expected;
    };
    // Offsets longer than the radius are scaled to length 1, not clamped per axis. (300, 100)
    // gives (3, 1), which becomes about (0.95, 0.32), where a per-axis clamp would give (1, 1).
    const Case cases[] = {
        {"centre", kStickCentre, {0.0f, 0.0f}},
        {"right edge at mid height", kStickCentre + Vec2(kAreaHalf, 0), {1.0f, 0.0f}},
        {"top edge", kStickCentre + Vec2(0, kAreaHalf), {0.0f, 1.0f}},
        {"half way left", kStickCentre + Vec2(-kAreaHalf / 2, 0), {-0.5f, 0.0f}},
        {"inside, off axis", kStickCentre + Vec2(30, -40), {0.3f, -0.4f}},
        {"beyond the top-right corner", kStickCentre + Vec2(400, 400), {diagonal, diagonal}},
        {"beyond the bottom-left corner", Vec2(1, 1), {-diagonal, -diagonal}},
        {"far right, a little up", kStickCentre + Vec2(300, 100), Vec2(3, 1) / std::sqrt(10.0f)},
    };
    for (bool mouse : {false, true}) {
        for (const Case& c : cases) {
            test::TestWorld world; // a clean stick and pointer per case
            test::InputDriver driver{world.world()};
            JoystickMovement* found = instantiateShippedStick(world.world());
            ASSERT_NE(found, nullptr);
            JoystickMovement& stick = *found;
            Pointer pointer(driver, mouse);
            SCOPED_TRACE(std::string(pointer.name()) + ", " + c.what);

            // Pressing off centre shows that the press alone sets the axes, before any move, and
            // gives the "centre" case a deflection to undo.
            pointer.down(kStickCentre + Vec2(50, 30));
            world.step();
            expectVecNear(stick.joystickInput, {0.5f, 0.3f});
            pointer.move(c.target);
            world.step();
            expectVecNear(stick.joystickInput, c.expected);
            // The tolerance is needed because a normalised vector's length can round to slightly
            // above 1.
            EXPECT_LE(std::hypot(stick.joystickInput.x, stick.joystickInput.y), 1.0f + kTolerance);
            EXPECT_FLOAT_EQ(stick.HorizontalInput(), stick.joystickInput.x);
            EXPECT_FLOAT_EQ(stick.VerticalInput(), stick.joystickInput.y);
            expectVecNear(handlePosition(stick), c.expected * kHandleTravel);
        }
    }
}

TEST_F(JoystickTest, BeyondTheAreaTheLengthIsExactlyOne) {
    JoystickMovement& stick = shippedStick();
    Pointer pointer(input, false);
    pointer.down(kStickCentre);
    world.step();
    // One press is held through all four offsets, so each result must come from the current
    // position alone. (101, -101) lies just past the corner and should read about (0.71, -0.71).
    for (Vec2 offset : {Vec2(900, 37), Vec2(-150, 130), Vec2(101, -101), Vec2(0, -160)}) {
        SCOPED_TRACE(testing::Message() << "offset " << offset.x << ", " << offset.y);
        pointer.move(kStickCentre + offset);
        world.step();
        EXPECT_NEAR(std::hypot(stick.joystickInput.x, stick.joystickInput.y), 1.0f, kTolerance);
        const Vec2 direction = offset / std::hypot(offset.x, offset.y);
        expectVecNear(stick.joystickInput, direction);
    }
}

TEST_F(JoystickTest, LiftingThePointerReturnsToRest) {
    for (bool mouse : {false, true}) {
        const Vec2 area(200, 200), handle(50, 50);
        // A rest position other than zero tells a return to rest apart from a reset to the origin.
        JoystickMovement& stick = builtStick(&area, &handle, Vec2(4, -6));
        ASSERT_EQ(stick.joystickHandleImgInitialPosition, Vec2(4, -6));
        Pointer pointer(input, mouse);
        SCOPED_TRACE(pointer.name());

        pointer.down({640, 360});
        world.step();
        pointer.move({720, 380}); // (0.8, 0.2)
        world.step();
        expectVecNear(stick.joystickInput, {0.8f, 0.2f});
        // While held, the handle's position comes from the axes alone, about (66.7, 16.7), without
        // the rest offset added.
        expectVecNear(handlePosition(stick), Vec2(0.8f, 0.2f) * (50.0f / 0.6f));
        pointer.up({720, 380});
        world.step();
        EXPECT_EQ(stick.joystickInput, Vec2(0, 0));
        EXPECT_EQ(handlePosition(stick), Vec2(4, -6));
        // Invalidates `stick`, and clears the screen centre for the next pass, which builds its
        // stick in the same place.
        world->destroyImmediate(*world->find("Canvas"));
    }
}

// The stick object deactivated, or the component disabled, while a finger still holds it.
TEST_F(JoystickTest, DisablingWhileHeldReturnsToRestAndIgnoresTheFinger) {
    for (bool wholeObject : {false, true}) {
        SCOPED_TRACE(wholeObject ? "object deactivated" : "component disabled");
        JoystickMovement& stick = shippedStick();
        input.touch(T::TouchBegan, 0, kStickCentre + Vec2(-60, 0));
        world.step();
        expectVecNear(stick.joystickInput, {-0.6f, 0.0f});

        if (wholeObject)
            stick.object().setActive(false);
        else
            stick.setEnabled(false);
        // Checked without a step in between: disabling must reset the axes and handle at once, not
        // on the next frame.
        EXPECT_EQ(stick.joystickInput, Vec2(0, 0));
        EXPECT_EQ(handlePosition(stick), Vec2(0, 0));
        // Would read (0, 0.8) if the stick still followed the finger.
        input.touch(T::TouchMoved, 0, kStickCentre + Vec2(0, 80));
        world.step();
        EXPECT_EQ(stick.joystickInput, Vec2(0, 0)) << "a disabled stick ignores the finger";
        // Lifts finger 0 so that the next pass can begin a new touch with the same index.
        input.touch(T::TouchEnded, 0, kStickCentre + Vec2(0, 80));
        world.step();
        world->destroyImmediate(*world->find("TouchControls"));
    }
}

// A degenerate area measures nothing and a handle without travel stays put: no NaN anywhere.
TEST_F(JoystickTest, DegenerateSizesGiveFiniteValues) {
    struct Case {
        const char* what;
        Vec2 area;
        float handleArea;
        Vec2 expectedInput;
    };
    // The last move ends 50 right of and 25 below the centre, hence (0.5, -0.25) for a 200 x 200
    // area. If either side is zero, both axes must read zero, even the one whose side has a
    // length.
    const Case cases[] = {
        {"zero-sized area", {0, 0}, 0.6f, {0, 0}},
        {"area of no height", {200, 0}, 0.6f, {0, 0}},
        {"area of no width", {0, 200}, 0.6f, {0, 0}},
        {"no handle travel", {200, 200}, 0.0f, {0.5f, -0.25f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Vec2 handle(40, 40);
        JoystickMovement& stick = builtStick(&c.area, &handle, Vec2(2, 3));
        // Zero here makes the travel, handle size divided by handleArea, a division by zero unless
        // the stick guards against it.
        stick.handleArea = c.handleArea;
        input.touch(T::TouchBegan, 0, {700, 360});
        world.step();
        input.touch(T::TouchMoved, 0, {690, 335});
        world.step();
        expectVecNear(stick.joystickInput, c.expectedInput);
        const Vec2 at = handlePosition(stick);
        // Only finiteness is required of the handle here; a NaN in the axes already fails the
        // comparison above, since NaN is never within a tolerance.
        EXPECT_TRUE(std::isfinite(at.x) && std::isfinite(at.y));
        input.touch(T::TouchEnded, 0, {690, 335});
        world.step();
        world->destroyImmediate(*world->find("Canvas"));
    }
}

// Pointers on a stick that lacks its area or its handle image change nothing.
TEST_F(JoystickTest, StickWithoutItsImagesIgnoresPointers) {
    const Vec2 area(200, 200);
    struct Case {
        const char* what;
        const Vec2* area;
    };
    // The handle is a child of the area, so a stick without an area has no handle either.
    const Case cases[] = {{"no area", nullptr}, {"area without handle", &area}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        JoystickMovement& stick = builtStick(c.area, nullptr);
        EXPECT_FALSE(stick.joystickHandleImg);
        EXPECT_EQ(stick.joystickAreaImg.valid(), c.area != nullptr);
        input.touch(T::TouchBegan, 0, {700, 360});
        world.step();
        // With both images present this drag, 100 pixels right of the centre, would read (1, 0).
        input.touch(T::TouchMoved, 0, {740, 360});
        world.step();
        EXPECT_EQ(stick.joystickInput, Vec2(0, 0));
        input.touch(T::TouchEnded, 0, {740, 360});
        world.step();
        EXPECT_EQ(stick.joystickInput, Vec2(0, 0));
        world->destroyImmediate(*world->find("Canvas"));
    }
}

} // namespace
