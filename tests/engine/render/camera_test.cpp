/*
 * Checks the camera's geometry and the render system's lists without drawing anything. The
 * geometry tests build a posed camera in a small world and compare its conversions between world,
 * viewport and screen space with hand-worked values, with their own inverses, and with the view
 * and projection matrices. The later tests cover which camera counts as the main one, which
 * renderers a culling mask lets through, and how the render lists are filtered and ordered. Screen
 * and viewport points keep their distance from the camera in z, which is what makes them
 * reversible.
 */
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_system.h"
#include "support/test_world.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Compares each axis on its own with an absolute tolerance, so a failure names the axis that is
// off.
void expectNear(const Vec3& actual, const Vec3& expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class CameraTest : public ::testing::Test {
protected:
    // Angles are in degrees; an x of 90 looks straight down. The camera belongs to the world, so
    // the reference is good as long as the fixture's world keeps the object.
    Camera& camera(const std::string& name, const Vec3& position = {0, 0, 0}, const Vec3& euler = {0, 0, 0}) {
        SceneObject& object = world.object(name);
        object.node().setPosition(position);
        object.node().setEulerAngles(euler);
        return *object.addComponent<Camera>();
    }

    test::TestWorld world{1, false};
};

TEST_F(CameraTest, HeadlessScreenIs1280By720AndTheFullViewportCoversIt) {
    Camera& cam = camera("Cam");
    EXPECT_EQ(cam.pixelRect(), (PixelRect{0, 0, 1280, 720}));
    EXPECT_FLOAT_EQ(cam.aspect(), 1280.0f / 720.0f);
    // The camera was made before the resize and must follow it, so its pixel rect cannot be fixed
    // at creation.
    world->system<RenderSystem>().setScreen({800, 600});
    EXPECT_EQ(cam.pixelRect(), (PixelRect{0, 0, 800, 600}));
}

TEST_F(CameraTest, SplitScreenViewportsGivePixelRectsFromTheBottomLeft) {
    struct Case {
        const char* view;
        Vec4 viewport;
        PixelRect expected;
    };
    // Viewports are x, y, width and height as fractions of the screen. The top half starts at 0.5
    // * 720 = 360 because y runs upwards. The clipped one would span x 960 to 1600 and y -360 to
    // 360; cut to the screen, that leaves 320 x 360 at (960, 0).
    const Case cases[] = {
        // Two players, one above the other.
        {"top of 2", {0, 0.5f, 1, 0.5f}, {0, 360, 1280, 360}},
        {"bottom of 2", {0, 0, 1, 0.5f}, {0, 0, 1280, 360}},
        // Two players side by side.
        {"left of 2", {0, 0, 0.5f, 1}, {0, 0, 640, 720}},
        {"right of 2", {0.5f, 0, 0.5f, 1}, {640, 0, 640, 720}},
        // Four players in quarters.
        {"top left of 4", {0, 0.5f, 0.5f, 0.5f}, {0, 360, 640, 360}},
        {"top right of 4", {0.5f, 0.5f, 0.5f, 0.5f}, {640, 360, 640, 360}},
        {"bottom left of 4", {0, 0, 0.5f, 0.5f}, {0, 0, 640, 360}},
        {"bottom right of 4", {0.5f, 0, 0.5f, 0.5f}, {640, 0, 640, 360}},
        // Rects reaching past the screen are clipped to it.
        {"clipped", {0.75f, -0.5f, 0.5f, 1}, {960, 0, 320, 360}},
    };
    for (const Case& c : cases) {
        Camera& cam = camera(c.view);
        cam.viewport = c.viewport;
        EXPECT_EQ(cam.pixelRect(), c.expected) << c.view;
    }
}

TEST_F(CameraTest, ScreenAxesPointRightAndUpFromTheBottomLeftWithDepthInZ) {
    for (bool ortho : {false, true}) {
        Camera& cam = camera(ortho ? "Ortho" : "Persp", {0, 0, -10});
        cam.setOrthographic(ortho);
        // The origin is 10 units in front of the camera, so it lands mid-screen with z = 10: a
        // distance in world units, not a 0 to 1 depth value.
        expectNear(cam.worldToScreenPoint({0, 0, 0}), {640, 360, 10}, 1e-3f);
        Vec3 rightUp = cam.worldToScreenPoint({1, 1, 0});
        EXPECT_GT(rightUp.x, 640.0f);
        EXPECT_GT(rightUp.y, 360.0f);
        // The screen's corner pixel maps to the viewport's corner, and the depth of 5 survives
        // both conversions.
        expectNear(cam.worldToViewportPoint(cam.screenToWorldPoint({0, 0, 5})), {0, 0, 5}, 1e-5f);
    }
}

TEST_F(CameraTest, OrthographicSizeIsHalfTheViewHeight) {
    Camera& cam = camera("Top", {0, 20, 0}, {90, 0, 0}); // looking straight down, +x still to the right
    cam.setOrthographic(true);
    cam.orthographicSize = 8.0f;
    // A depth of 20 from a camera at height 20 reaches the ground plane. Up on screen is +z in
    // this pose, so the top edge lies at z = 8, half of the 16-unit view height.
    expectNear(cam.viewportToWorldPoint({0.5f, 1.0f, 20.0f}), {0, 0, 8}, 1e-4f);
    // Half the width is half the height times the aspect, 8 * 16 / 9, or about 14.2.
    expectNear(cam.viewportToWorldPoint({1.0f, 0.5f, 20.0f}), {8.0f * 1280.0f / 720.0f, 0, 0}, 1e-3f);
}

TEST_F(CameraTest, FieldOfViewIsVerticalInDegrees) {
    Camera& cam = camera("Cam");
    cam.fieldOfView = 90.0f;
    // With a 90-degree vertical view the top edge at 4 m is 4 m up.
    expectNear(cam.viewportToWorldPoint({0.5f, 1.0f, 4.0f}), {0, 4, 4}, 1e-4f);
}

TEST_F(CameraTest, WorldScreenAndViewportRoundTrips) {
    // These points all lie in front of the camera (the origin about 9 units ahead), as a
    // perspective conversion needs to be reversible. They need not be inside the view.
    const Vec3 points[] = {{0, 0, 0}, {3, -2, 7}, {-12, 5, 30}, {0.5f, 0.25f, -1}};
    for (bool ortho : {false, true}) {
        Camera& cam = camera("Cam", {2, 9, -6}, {35, 20, 0});
        cam.setOrthographic(ortho);
        cam.orthographicSize = 6.0f;
        cam.viewport = {0.5f, 0, 0.5f, 0.5f}; // bottom-right quarter
        for (const Vec3& p : points) {
            Vec3 screen = cam.worldToScreenPoint(p);
            expectNear(cam.screenToWorldPoint(screen), p, 1e-3f);
            expectNear(cam.viewportToWorldPoint(cam.worldToViewportPoint(p)), p, 1e-3f);
            // Screen and viewport points differ by the camera's pixel rect only.
            Vec3 viewport = cam.worldToViewportPoint(p);
            // This viewport's pixel rect is 640 x 360 at (640, 0), hence the offset on x and none
            // on y.
            EXPECT_NEAR(screen.x, 640.0f + viewport.x * 640.0f, 1e-2f);
            EXPECT_NEAR(screen.y, viewport.y * 360.0f, 1e-2f);
        }
    }
}

TEST_F(CameraTest, MatricesAgreeWithThePointConversions) {
    const Vec3 points[] = {{1, 2, 3}, {-4, 0, 12}, {0, -3, 40}};
    for (bool ortho : {false, true}) {
        Camera& cam = camera("Cam", {1, 4, -8}, {15, -30, 0});
        cam.setOrthographic(ortho);
        // The top half of the screen has an aspect of 1280 / 360, so a projection built from the
        // whole screen's aspect would miss on x.
        cam.viewport = {0, 0.5f, 1, 0.5f};
        // Column vectors: the view matrix applies first, then the projection.
        glm::mat4 viewProjection = cam.projectionMatrix() * cam.viewMatrix();
        for (const Vec3& p : points) {
            Vec4 clip = viewProjection * Vec4(p, 1.0f);
            // The divide by w gives perspective its foreshortening.
            Vec3 ndc = Vec3(clip) / clip.w;
            Vec3 viewport = cam.worldToViewportPoint(p);
            // Normalised device coordinates run from -1 to 1 and viewport ones from 0 to 1, hence
            // the half scale and offset. The z checks below place the points between the near and
            // far planes.
            EXPECT_NEAR(ndc.x * 0.5f + 0.5f, viewport.x, 1e-4f);
            EXPECT_NEAR(ndc.y * 0.5f + 0.5f, viewport.y, 1e-4f);
            EXPECT_GT(ndc.z, -1.0f);
            EXPECT_LT(ndc.z, 1.0f);
        }
    }
}

TEST_F(CameraTest, ScreenRaysPassThroughThePointsOnScreen) {
    const Vec3 target{4, 1, 15};
    for (bool ortho : {false, true}) {
        Camera& cam = camera("Cam", {0, 10, -5}, {30, 10, 0});
        cam.setOrthographic(ortho);
        Vec3 screen = cam.worldToScreenPoint(target);
        Ray ray = cam.screenPointToRay(screen);
        EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
        // Gives the distance to the ray's closest approach to the target, which relies on the unit
        // direction checked above. The point found there equals the target only if the ray really
        // passes through it.
        float along = glm::dot(target - ray.origin, ray.direction);
        expectNear(ray.point(along), target, 1e-3f);
        // The ray starts on the near plane.
        EXPECT_NEAR(cam.worldToViewportPoint(ray.origin).z, cam.nearClip, 1e-4f);
    }
}

TEST_F(CameraTest, MainCameraIsTheFirstEnabledOneTaggedMainCamera) {
    EXPECT_EQ(Camera::main(world.world()), nullptr);
    // The three cameras ahead of First each fail one condition: no tag, a disabled component, an
    // inactive object. Being created earlier, they would win if that condition were ignored.
    Camera& untagged = camera("Untagged");
    Camera& disabled = camera("Disabled");
    disabled.object().setTag("MainCamera");
    disabled.setEnabled(false);
    Camera& inactive = camera("Inactive");
    inactive.object().setTag("MainCamera");
    inactive.object().setActive(false);
    Camera& first = camera("First");
    first.object().setTag("MainCamera");
    Camera& second = camera("Second");
    second.object().setTag("MainCamera");
    EXPECT_EQ(Camera::main(world.world()), &first);
    // Disabling the first camera is enough for the next tagged one to take over.
    first.setEnabled(false);
    EXPECT_EQ(Camera::main(world.world()), &second);
    (void)untagged;
}

TEST_F(CameraTest, CullingMaskHidesLayersFromOneCameraOnly) {
    int blood = 12;
    world->layers().setName(blood, "Blood");
    SceneObject& decal = world.object("Decal");
    decal.setLayer(blood);
    auto* decalRenderer = decal.addComponent<MeshRenderer>();
    auto* floorRenderer = world.object("Floor").addComponent<MeshRenderer>();

    Camera& everything = camera("Everything");
    Camera& noBlood = camera("NoBlood");
    // Inverting the one-layer mask leaves all layers visible but Blood. The floor was never given
    // a layer, so both cameras keep seeing it.
    noBlood.cullingMask = ~LayerMask::of(world->layers().indexOf("Blood"));

    RenderSystem& render = world->system<RenderSystem>();
    // The expected list is in creation order, decal before floor.
    EXPECT_EQ(render.meshRenderersSeenBy(everything),
              (std::vector<MeshRenderer*>{decalRenderer, floorRenderer}));
    EXPECT_EQ(render.meshRenderersSeenBy(noBlood), (std::vector<MeshRenderer*>{floorRenderer}));

    noBlood.cullingMask = noBlood.cullingMask | LayerMask::of(blood); // shown again
    EXPECT_EQ(render.meshRenderersSeenBy(noBlood).size(), 2u);
}

TEST_F(CameraTest, RenderListsSkipHiddenAndSortCamerasByDepth) {
    Camera& overlay = camera("Overlay");
    // Overlay is created first but must be listed after Back, whose depth is lower. It ties with
    // SameDepth, and the tie must keep creation order.
    overlay.depth = 5;
    Camera& back = camera("Back");
    back.depth = -1;
    Camera& sameAsOverlay = camera("SameDepth");
    sameAsOverlay.depth = 5;
    Camera& off = camera("Off");
    off.setEnabled(false);

    auto* shown = world.object("Shown").addComponent<MeshRenderer>();
    // Disabling the component and deactivating its object are separate ways to hide a renderer;
    // both must drop it from the list.
    world.object("Disabled").addComponent<MeshRenderer>()->setEnabled(false);
    SceneObject& hidden = world.object("Hidden");
    hidden.addComponent<MeshRenderer>();
    hidden.setActive(false);

    RenderSystem& render = world->system<RenderSystem>();
    EXPECT_EQ(render.cameras(), (std::vector<Camera*>{&back, &overlay, &sameAsOverlay}));
    EXPECT_EQ(render.meshRenderers(), (std::vector<MeshRenderer*>{shown}));
}

} // namespace
