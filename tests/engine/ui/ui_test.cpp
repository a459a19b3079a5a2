/*
 * Checks UI layout and pointer handling from queued input to the handler calls. Tests push touch
 * or mouse events, step the world so that they are processed, and then read what the probes or the
 * button's targets recorded. The fixture gives the canvas the same resolution as the screen, 1280
 * x 720, so one canvas unit is one pixel and positions can be worked out from the centre (640,
 * 360). The scaling and button tests build worlds of their own with other sizes.
 */
#include "engine/content/content_store.h"
#include "engine/input/input_system.h"
#include "engine/input/queued_input_source.h"
#include "engine/render/render_system.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "support/test_world.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Records the pointer events it receives as "down 3", "drag 3", "up 3", "click 3".
class PointerProbe : public Reflect<PointerProbe, Component>, public PointerHandler {
public:
    static constexpr const char* kTypeName = "PointerProbe";
    std::vector<std::string> heard;
    // The latest event in full, for checks of its delta and positions; the list above keeps only
    // the kind and the pointer id.
    PointerEvent last;
    void onPointerDown(const PointerEvent& e) override { note("down", e); }
    void onDrag(const PointerEvent& e) override { note("drag", e); }
    void onPointerUp(const PointerEvent& e) override { note("up", e); }
    void onPointerClick(const PointerEvent& e) override { note("click", e); }

private:
    void note(const char* what, const PointerEvent& e) {
        heard.push_back(std::string(what) + " " + std::to_string(e.pointerId));
        last = e;
    }
};

using Strings = std::vector<std::string>;
using T = InputEvent::Type;

class UiTest : public ::testing::Test {
protected:
    // Runs after the members below are initialised, so the canvas object already exists here.
    UiTest() {
        world->system<RenderSystem>().setScreen(Screen{1280, 720});
        canvasObject.addComponent<Canvas>()->referenceResolution = Vec2(1280, 720);
    }
    // A widget with an image, its pivot at its centre, at `position` from the canvas centre.
    SceneObject& widget(const std::string& name, Vec2 position, Vec2 size, SceneObject* parent = nullptr) {
        SceneObject& object = world.object(name, parent ? parent : &canvasObject);
        auto* rect = object.addComponent<RectTransform>();
        rect->size = size;
        rect->setAnchoredPosition(position);
        // Gives the widget something to hit: pointer lookups return the Image, and one with
        // raycastTarget off is passed over.
        object.addComponent<Image>();
        return object;
    }

    // Must stay first: the queue and the canvas object are initialised from it, and members are
    // built in declaration order.
    test::TestWorld world{1, false};
    // The input system takes ownership of the source and hands back a reference, which the tests
    // use to push events.
    QueuedInputSource& queue = world->system<InputSystem>().setSource(std::make_unique<QueuedInputSource>());
    SceneObject& canvasObject = world.object("Canvas");
};

TEST_F(UiTest, DragOutsideTheWidgetStillReportsToIt) {
    // Screen centre is (640, 360); the stick covers 540..740 x 260..460.
    auto* probe = widget("Stick", {0, 0}, {200, 200}).addComponent<PointerProbe>();
    queue.push(InputEvent::touch(T::TouchBegan, 0, {650, 370}));
    world.step();
    EXPECT_TRUE(world->system<UiSystem>().isPointerOverUi(0));
    queue.push(InputEvent::touch(T::TouchMoved, 0, {1000, 100}));
    world.step();
    // Measured from the press point: 1000 - 650 = 350 and 100 - 370 = -270. The widget that took
    // the press keeps getting the drag although the pointer has left it.
    EXPECT_EQ(probe->last.delta, Vec2(350, -270));
    EXPECT_EQ(probe->last.pressPosition, Vec2(650, 370));
    // Follows where the pointer is now, not which widget it pressed.
    EXPECT_FALSE(world->system<UiSystem>().isPointerOverUi(0));
    // The release point differs from the last move by 10 pixels, yet "drag" is heard only once;
    // the new position arrives with "up".
    queue.push(InputEvent::touch(T::TouchEnded, 0, {1000, 90}));
    world.step();
    EXPECT_EQ(probe->heard, (Strings{"down 0", "drag 0", "up 0"})) << "no click when released outside";
    EXPECT_EQ(probe->last.position, Vec2(1000, 90));
}

TEST_F(UiTest, TwoPointersOnTwoWidgetsAtOnce) {
    auto* left = widget("Left", {-400, 0}, {200, 200}).addComponent<PointerProbe>();  // 140..340
    auto* right = widget("Right", {400, 0}, {200, 200}).addComponent<PointerProbe>(); // 940..1140
    queue.push(InputEvent::touch(T::TouchBegan, 3, {240, 360}));
    queue.push(InputEvent::mouseButton(true, 0, {1000, 360}));
    world.step();
    queue.push(InputEvent::touch(T::TouchMoved, 3, {260, 360}));
    queue.push(InputEvent::mouseMove({1010, 380}));
    // Move and release arrive in the same step; the probe must still hear drag, up and click in
    // that order.
    queue.push(InputEvent::touch(T::TouchEnded, 3, {260, 360}));
    world.step();
    queue.push(InputEvent::mouseButton(false, 0, {1010, 380}));
    world.step();
    EXPECT_EQ(left->heard, (Strings{"down 3", "drag 3", "up 3", "click 3"}));
    // The mouse reports as pointer -1, while a touch keeps its own id, so the two presses do not
    // mix.
    EXPECT_EQ(right->heard, (Strings{"down -1", "drag -1", "up -1", "click -1"}));
}

TEST_F(UiTest, TopmostTargetWinsAndEventsGoToTheNearestHandler) {
    SceneObject& panel = widget("Panel", {0, 0}, {400, 400});
    auto* panelProbe = panel.addComponent<PointerProbe>();
    SceneObject& icon = widget("Icon", {0, 0}, {100, 100}, &panel); // no handler of its own
    SceneObject& label = widget("Label", {0, 0}, {100, 100}, &panel);
    // The label lies over the icon as a later sibling and would win the lookup if it were a
    // target.
    label.getComponent<Image>()->raycastTarget = false;
    auto* front =
        widget("Front", {150, 0}, {100, 100}).addComponent<PointerProbe>(); // a later sibling: on top

    auto& ui = world->system<UiSystem>();
    EXPECT_EQ(ui.raycast({640, 360}), icon.getComponent<Image>()) << "the label is not a raycast target";
    // Front covers x 740 to 840 and the panel 440 to 840, so both lie under this point and the
    // later sibling wins.
    EXPECT_EQ(ui.raycast({790, 360}), front->getComponent<Image>());
    EXPECT_EQ(ui.raycast({100, 100}), nullptr);

    queue.push(InputEvent::touch(T::TouchBegan, 0, {640, 360}));
    queue.push(InputEvent::touch(T::TouchBegan, 1, {790, 360}));
    world.step();
    EXPECT_EQ(panelProbe->heard, (Strings{"down 0"}));
    EXPECT_EQ(front->heard, (Strings{"down 1"}));
    // The icon was hit but handles nothing, so the press belongs to its parent, the nearest object
    // with a handler.
    EXPECT_EQ(ui.pressedObject(0), &panel);
}

TEST(CanvasScaling, FactorAndRectsFollowTheScreen) {
    struct Case {
        int width, height;
        // match weighs the width ratio (0) against the height ratio (1); factor is the expected
        // scale.
        float match, factor;
        Canvas::ScreenMatch screenMatch = Canvas::ScreenMatch::MatchWidthOrHeight;
    };
    constexpr auto kExpand = Canvas::ScreenMatch::Expand;
    // The factors work out from a reference of 800 x 600. At 1600 x 300 the ratios are 2 and 0.5,
    // and an even match gives their geometric mean, 1; at 400 x 600 it is the square root of 0.5.
    // Expand takes the smaller ratio whatever the match: 400 x 900 gives 0.5, not 1.5.
    const Case cases[] = {
        {800, 600, 0.0f, 1.0f},           {1600, 1200, 0.0f, 2.0f},        {1600, 600, 0.0f, 2.0f},
        {1600, 600, 1.0f, 1.0f},          {1600, 300, 0.5f, 1.0f},         {400, 600, 0.5f, 0.70710678f},
        {1600, 600, 0.0f, 1.0f, kExpand}, {400, 900, 1.0f, 0.5f, kExpand}, {1600, 1200, 0.5f, 2.0f, kExpand},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " match " +
                     std::to_string(c.match));
        test::TestWorld world{1, false};
        world->system<RenderSystem>().setScreen(Screen{c.width, c.height});
        SceneObject& root = world.object("Canvas");
        auto* canvas = root.addComponent<Canvas>();
        canvas->matchWidthOrHeight = c.match;
        canvas->screenMatch = c.screenMatch;
        EXPECT_NEAR(canvas->scaleFactor(), c.factor, 1e-5f);

        // A 100 x 50 widget anchored to the bottom-right corner, pivot bottom-right, 10 units in.
        SceneObject& corner = world.object("Corner", &root);
        auto* rect = corner.addComponent<RectTransform>();
        // Anchors and pivot share one corner, so size is the widget's full size and the position
        // is the offset between the two corners. y counts upward, which makes (1, 0) the bottom
        // right.
        rect->anchorMin = rect->anchorMax = rect->pivot = Vec2(1, 0);
        rect->size = Vec2(100, 50);
        rect->setAnchoredPosition({-10, 10});
        // At 1600 x 1200 with factor 2 the widget is 200 x 100 pixels, its right edge at 1580 and
        // its bottom at 20.
        PixelRect r = rect->screenRect();
        EXPECT_NEAR(r.x + r.width, c.width - 10 * c.factor, 1e-3f);
        EXPECT_NEAR(r.y, 10 * c.factor, 1e-3f);
        EXPECT_NEAR(r.width, 100 * c.factor, 1e-3f);
        EXPECT_NEAR(r.height, 50 * c.factor, 1e-3f);
    }
}

TEST_F(UiTest, StretchedAnchorsScaleAndScreenToLocal) {
    // Stretched to the parent's top half with a 20-unit inset on each side.
    SceneObject& parent = widget("Parent", {0, 0}, {400, 200}); // 440..840 x 260..460
    SceneObject& bar = world.object("Bar", &parent);
    auto* rect = bar.addComponent<RectTransform>();
    rect->anchorMin = Vec2(0, 0.5f);
    rect->anchorMax = Vec2(1, 1);
    rect->pivot = Vec2(0, 0.5f);
    // With stretched anchors, size is added to the anchored area: 400 - 40 = 360 wide, and 100 + 0
    // high. The pivot sits 20 units in from the left edge at 440, hence x = 460.
    rect->size = Vec2(-40, 0);
    rect->setAnchoredPosition({20, 0});
    EXPECT_EQ(rect->screenRect(), (PixelRect{460, 360, 360, 100}));

    bar.node().setLocalScale({0.5f, 1, 1}); // a half-full bar shrinks toward its left pivot
    EXPECT_EQ(rect->screenRect(), (PixelRect{460, 360, 180, 100}));
    // The layout size ignores the node's scale; only the rectangle on screen shrinks.
    EXPECT_EQ(rect->rectSize(), Vec2(360, 100));

    Vec2 local;
    // The pivot is at (460, 410) on screen. The point lies 90 pixels to its right, which at half
    // scale is 180 local units.
    ASSERT_TRUE(rect->screenToLocal({550, 410}, local));
    EXPECT_EQ(local, Vec2(180, 0)) << "local units are before the node's scale";
    bar.node().setLocalScale({0, 1, 1});
    // A width scaled to zero cannot be mapped back to local units, so the call reports failure.
    EXPECT_FALSE(rect->screenToLocal({550, 410}, local));
}

// Receives the calls a button makes.
class ClickRecorder : public Reflect<ClickRecorder, Component> {
public:
    static constexpr const char* kTypeName = "TestClickRecorder";
    static void describe(TypeBuilder<ClickRecorder>& t) {
        // The button finds its methods by these names, so they must match the "method" entries in
        // the JSON below.
        t.message("StartGame", &ClickRecorder::StartGame);
        t.message("ClickEvent", &ClickRecorder::ClickEvent);
    }
    std::vector<std::string> calls;
    void StartGame() { calls.push_back("StartGame"); }
    void ClickEvent(bool status) { calls.push_back(status ? "ClickEvent true" : "ClickEvent false"); }
};

TEST(UiButton, ClickCallsItsBoundMethods) {
    test::TestWorld world{1, false};
    // Must come before the template is loaded, since the JSON names this component type.
    registerType<ClickRecorder>();
    world->system<RenderSystem>().setScreen(Screen{800, 600});
    auto& queue = world->system<InputSystem>().setSource(std::make_unique<QueuedInputSource>());
    // "@flow" points to the object whose id is "flow". In the instance the calls reach the
    // recorder on that instance's own Flow object, which is how the test can read them.
    TemplateRef menu = world->content().loadTemplateFromJson("test/menu.json", nlohmann::json::parse(R"({
      "version": 1,
      "root": {"name": "Menu", "components": [{"type": "Canvas", "referenceResolution": [400, 300]}],
        "children": [
          {"name": "BtnStart", "components": [
            {"type": "RectTransform", "size": [100, 40]},
            {"type": "Image", "color": [0.2, 0.2, 0.2]},
            {"type": "Button",
             "onClick": [{"target": "@flow", "method": "StartGame"}],
             "onPress": [{"target": "@flow", "method": "ClickEvent", "argument": true}],
             "onRelease": [{"target": "@flow", "method": "ClickEvent", "argument": false}]}]},
          {"name": "Flow", "id": "flow", "components": [{"type": "TestClickRecorder"}]}
        ]}
    })"));
    ASSERT_TRUE(menu) << world->content().lastError()->message();
    SceneObject* instance = world->instantiate(menu);
    auto* recorder = instance->node().findChild("Flow")->getComponent<ClickRecorder>();

    // The button is 200 x 80 pixels at the screen centre (scale factor 2).
    queue.push(InputEvent::mouseButton(true, 0, {450, 320}));
    world.step();
    EXPECT_EQ(world->system<UiSystem>().selected(), instance->node().findChild("BtnStart"));
    // The button covers 300 to 500 by 260 to 340, so this release is still inside it. Moving
    // between press and release does not spoil the click.
    queue.push(InputEvent::mouseButton(false, 0, {320, 290}));
    world.step();
    // The press call comes with the first step; on release, onRelease runs before onClick.
    EXPECT_EQ(recorder->calls, (Strings{"ClickEvent true", "ClickEvent false", "StartGame"}));

    // Pressed, then released outside: no click.
    recorder->calls.clear();
    queue.push(InputEvent::touch(T::TouchBegan, 0, {400, 300}));
    // Released at x = 700, beyond the right edge at 500. onRelease still runs, so a state switched
    // on by onPress is switched off again.
    queue.push(InputEvent::touch(T::TouchEnded, 0, {700, 300}));
    world.step();
    EXPECT_EQ(recorder->calls, (Strings{"ClickEvent true", "ClickEvent false"}));
}

TEST(UiButton, MissingReceiverIsReportedNotFatal) {
    test::TestWorld world{1, false};
    SceneObject& target = world.object("Target");
    SceneObject& root = world.object("Canvas");
    root.addComponent<Canvas>();
    auto* button = world.object("Btn", &root).addComponent<Button>();
    button->onClick.push_back(UiCall{target.ref(), "NoSuchMethod", {}});
    // Called directly, so no input, Image or RectTransform is needed to reach the bound call.
    button->click();
    EXPECT_EQ(world.log().count(LogLevel::Warning, "NoSuchMethod"), 1);
}

} // namespace
