#include "engine/core/log.h"
#include "engine/input/input_event.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/scene/world.h"
#include "gameplay/actors/kx_constants.h"
#include "gameplay/gameplay_types.h"
#include "gameplay/touch/ortho_zoom_and_pan.h"
#include "support/input_driver.h"
#include "support/test_world.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using engine::Camera;
using engine::InputEvent;
using engine::Vec2;
using engine::Vec3;
using kx::OrthoZoomAndPan;
using T = InputEvent::Type;

constexpr Vec2 kCentre{640.0f, 360.0f};
constexpr float kStartSize = 10.0f;
// Metres per pixel of an orthographic view of half-height kStartSize on a 720-pixel screen.
constexpr float kMetresPerPixel = kStartSize / 360.0f;

// An orthographic main camera at (0, 0, -10) looking along +z over a 1280 x 720 screen, with
// the zoom and pan on it (defaults unless a test changes them before the first frame).
class OrthoZoomAndPanTest : public ::testing::Test {
protected:
    OrthoZoomAndPanTest() {
        registerGameplayTypes();
        world->system<engine::RenderSystem>().setScreen(engine::Screen{1280, 720});
        engine::SceneObject& object = world.object("Overview Camera");
        object.setTag(kx::tag::MainCamera);
        object.node().setPosition(Vec3(0.0f, 0.0f, -10.0f));
        camera = object.addComponent<Camera>();
        camera->setOrthographic(true);
        camera->orthographicSize = kStartSize;
        zoomAndPan = object.addComponent<OrthoZoomAndPan>();
    }

    // Two fingers that start `startGap` pixels apart across the centre and end `endGap` apart.
    void pinch(float startGap, float endGap, T end = T::TouchEnded) {
        input.touch(T::TouchBegan, 0, kCentre - Vec2(startGap / 2, 0));
        input.touch(T::TouchBegan, 1, kCentre + Vec2(startGap / 2, 0));
        world.step();
        input.touch(T::TouchMoved, 0, kCentre - Vec2(endGap / 2, 0));
        input.touch(T::TouchMoved, 1, kCentre + Vec2(endGap / 2, 0));
        world.step();
        input.touch(T::TouchEnded, 0, kCentre - Vec2(endGap / 2, 0));
        input.touch(end, 1, kCentre + Vec2(endGap / 2, 0));
        world.step();
    }
    void drag(Vec2 by, int finger = 2) {
        input.touch(T::TouchBegan, finger, kCentre);
        world.step();
        input.touch(T::TouchMoved, finger, kCentre + by);
        world.step();
        input.touch(T::TouchEnded, finger, kCentre + by);
        world.step();
    }
    // The first frame: the component finds its camera and converts its limits.
    void start() { world.step(); }
    Vec3 cameraPosition() const { return camera->node().position(); }

    test::TestWorld world;
    test::InputDriver input{world.world()};
    Camera* camera = nullptr;
    OrthoZoomAndPan* zoomAndPan = nullptr;
};

// Spreading the fingers zooms in (a smaller size), pinching them zooms out; never past the
// limits that the defaults convert to (1 and 20). The wheel zooms the same way.
TEST_F(OrthoZoomAndPanTest, PinchZoomsWithinTheLimits) {
    start();
    struct Case {
        float startGap, endGap, expectedSize;
    };
    const Case cases[] = {
        {100.0f, 102.0f, kStartSize - 2.0f * 2.0f}, // spread by 2 px: zoomSpeed 1 x 2 px x 2
        {100.0f, 99.0f, kStartSize + 2.0f},
        {100.0f, 400.0f, 1.0f},  // far in: held at the inner limit
        {400.0f, 100.0f, 20.0f}, // far out: held at the outer limit
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.startGap) + " -> " + std::to_string(c.endGap));
        camera->orthographicSize = kStartSize;
        pinch(c.startGap, c.endGap);
        EXPECT_NEAR(camera->orthographicSize, c.expectedSize, 1e-4f);
        world.run(0.5f);
    }
    camera->orthographicSize = kStartSize;
    input.push(InputEvent::mouseWheel(1.0f));
    world.step();
    EXPECT_NEAR(camera->orthographicSize, kStartSize - 2.0f, 1e-4f);
}

// One finger drags the map: the camera moves by half (panSpeed) of the world distance the
// finger travelled, the other way.
TEST_F(OrthoZoomAndPanTest, DragPansTheCameraAgainstTheFinger) {
    start();
    drag(Vec2(100.0f, -60.0f));
    EXPECT_NEAR(cameraPosition().x, -100.0f * kMetresPerPixel * 0.5f, 1e-3f);
    EXPECT_NEAR(cameraPosition().y, 60.0f * kMetresPerPixel * 0.5f, 1e-3f);
    EXPECT_FLOAT_EQ(cameraPosition().z, -10.0f);
}

// After a pinch whose finger lifts or is cancelled, a one-finger drag pans again once 0.2 s have
// passed, and not before.
TEST_F(OrthoZoomAndPanTest, PanReturnsAfterAPinchEndsOrIsCancelled) {
    start();
    for (T end : {T::TouchEnded, T::TouchCancelled}) {
        SCOPED_TRACE(end == T::TouchEnded ? "ended" : "cancelled");
        pinch(100.0f, 120.0f, end);
        EXPECT_FALSE(zoomAndPan->canPan);
        const Vec3 before = cameraPosition();
        drag(Vec2(50.0f, 0.0f));
        EXPECT_EQ(cameraPosition(), before) << "panned within 0.2 s of the pinch";
        world.run(0.2f);
        EXPECT_TRUE(zoomAndPan->canPan);
        drag(Vec2(50.0f, 0.0f));
        const float metresPerPixel = camera->orthographicSize / 360.0f;
        EXPECT_NEAR(cameraPosition().x, before.x - 50.0f * metresPerPixel * 0.5f, 1e-3f);
    }
}

// Per-axis panning and the bounds: with y off a diagonal drag moves only along x, and the
// camera stops at the x bound.
TEST_F(OrthoZoomAndPanTest, DisabledAxisAndBoundsHoldTheCamera) {
    zoomAndPan->enableYAxisPan = false;
    zoomAndPan->minXBounds = -2.0f;
    start();
    drag(Vec2(80.0f, 80.0f));
    EXPECT_NEAR(cameraPosition().x, -80.0f * kMetresPerPixel * 0.5f, 1e-3f);
    EXPECT_FLOAT_EQ(cameraPosition().y, 0.0f);
    for (int i = 0; i < 5; ++i)
        drag(Vec2(200.0f, 0.0f));
    EXPECT_FLOAT_EQ(cameraPosition().x, -2.0f);
}

// Limits given the wrong way round are swapped with one warning and then hold.
TEST_F(OrthoZoomAndPanTest, LimitsTheWrongWayRoundAreSwappedWithOneWarning) {
    zoomAndPan->maxZoomInLevel = 0.0f; // converts to 51, above the outer 20
    const int warningsBefore = world->log().warningCount();
    world.step();
    EXPECT_EQ(world->log().warningCount(), warningsBefore + 1);
    EXPECT_FLOAT_EQ(zoomAndPan->maxZoomInLevel, 20.0f);
    EXPECT_FLOAT_EQ(zoomAndPan->maxZoomOutLevel, 51.0f);
    pinch(100.0f, 400.0f);
    EXPECT_FLOAT_EQ(camera->orthographicSize, 20.0f);
    EXPECT_EQ(world->log().warningCount(), warningsBefore + 1);
}

// Without a main camera the component says so once and leaves everything alone.
TEST(OrthoZoomAndPanWithoutCamera, SkipsWithOneWarning) {
    registerGameplayTypes();
    test::TestWorld world;
    test::InputDriver input{world.world()};
    const int warningsBefore = world->log().warningCount();
    OrthoZoomAndPan* zoomAndPan = world.object("Zoom").addComponent<OrthoZoomAndPan>();
    input.touch(T::TouchBegan, 0, kCentre);
    world.step();
    input.touch(T::TouchMoved, 0, kCentre + Vec2(100, 0));
    input.push(InputEvent::mouseWheel(1.0f));
    world.step(10);
    EXPECT_FALSE(zoomAndPan->mainCamera);
    EXPECT_EQ(world->log().warningCount(), warningsBefore + 1);
}

} // namespace
