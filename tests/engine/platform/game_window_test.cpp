/*
 * Draws small scenes through a real GL window and judges them by the pixels read back, or runs the
 * game loop and judges its result, the saved screenshot and the pointer state. The fixture owns a
 * hidden window and a test world; each test fills the world with objects, then draws one frame
 * itself or hands both to the loop. Drawing tests read the pixels before they swap. The probed
 * pixel positions follow from the window size, the viewports and the cameras' orthographic size,
 * so a change to one of these moves the probes too.
 */
#include "engine/input/input_system.h"
#include "engine/platform/display_probe.h"
#include "engine/platform/game_loop.h"
#include "engine/platform/game_window.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/world_text.h"
#include "support/test_world.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace {

using engine::Camera;
using engine::Color;
using engine::RgbaImage;
using engine::Vec3;

constexpr int kWidth = 320, kHeight = 180;
// Each floor gets a layer of its own, so a camera's culling mask can pick out one and leave out
// the other.
constexpr int kRedLayer = 8, kBlueLayer = 9;

// Opens a hidden window on the display, or on SDL's window-less offscreen GL surface when
// there is no display; skips when neither works.
class GameWindowTest : public testing::Test {
protected:
    void SetUp() override {
        // The last argument 0 keeps a video driver that the environment already names. The second
        // probe then runs with the variable set, so it tells whether the offscreen driver works.
        if (!engine::displayAvailable()) setenv("SDL_VIDEODRIVER", "offscreen", 0);
        if (!engine::displayAvailable()) GTEST_SKIP() << "no display and no offscreen GL surface";
        engine::WindowOptions options;
        options.width = kWidth;
        options.height = kHeight;
        options.hidden = true;
        options.vsync = false;
        if (!window_.open(options)) GTEST_SKIP() << "no GL 3.3 core window: " << window_.error();
        // A window of another size fails the test here, because the pixel coordinates in the tests
        // hold for exactly 320 by 180.
        ASSERT_EQ(window_.screen().width, kWidth);
        ASSERT_EQ(window_.screen().height, kHeight);
    }

    engine::SceneObject& floor(const char* name, int layer, const Color& color) {
        engine::SceneObject& object = world_.object(name);
        object.setLayer(layer);
        object.node().setLocalScale(Vec3(10.0f));
        auto* mesh = object.addComponent<engine::MeshRenderer>();
        mesh->mesh = engine::MeshRenderer::Mesh::Plane;
        mesh->material().setColor(color);
        return object;
    }
    // The viewport is x, y, width and height as fractions of the window: {0.5, 0, 0.5, 1} is the
    // right half, columns 160 to 319.
    Camera& camera(const char* name, engine::Vec4 viewport, int layer) {
        engine::SceneObject& object = world_.object(name);
        object.node().setPosition({0.0f, 10.0f, 0.0f});
        object.node().setEulerAngles({90.0f, 0.0f, 0.0f}); // looking straight down
        auto* cam = object.addComponent<Camera>();
        cam->viewport = viewport;
        cam->cullingMask = engine::LayerMask::of(layer);
        cam->clearColor = Color::black;
        return *cam;
    }
    // A widget under `parent` pinned to the bottom-left corner, at `position` with `size`.
    engine::SceneObject& widget(const char* name, engine::SceneObject& parent, engine::Vec2 position,
                                engine::Vec2 size) {
        engine::SceneObject& object = world_.object(name, &parent);
        auto* rect = object.addComponent<engine::RectTransform>();
        // With the pivot in the corner too, the position is the widget's bottom-left corner and
        // not its centre: position 20 with width 100 covers x 20 to 120.
        rect->anchorMin = rect->anchorMax = rect->pivot = {0.0f, 0.0f};
        rect->size = size;
        rect->setAnchoredPosition(position);
        return object;
    }

    // Pixel at (x, y) counted from the bottom-left, as the engine's screen coordinates.
    static const uint8_t* pixel(const RgbaImage& image, int x, int y) {
        // Image rows are stored from the top down, so y 0 becomes row 179 and y 179 becomes row 0.
        return image.at(x, image.height - 1 - y);
    }

    test::TestWorld world_{7, false};
    engine::GameWindow window_;
};

// Two split views (left sees only the red floor's layer, right only the blue one, the right one
// orthographic) with a half-filled green bar and a text on top, written to PNG and read back.
TEST_F(GameWindowTest, DrawsSplitViewsWithTheHudOnTop) {
    floor("RedFloor", kRedLayer, Color::red);
    floor("BlueFloor", kBlueLayer, Color::blue);
    camera("LeftCamera", {0.0f, 0.0f, 0.5f, 1.0f}, kRedLayer);
    camera("RightCamera", {0.5f, 0.0f, 0.5f, 1.0f}, kBlueLayer).setOrthographic(true);
    engine::SceneObject& sun = world_.object("Sun");
    // The same pitch as the cameras' turns the light straight down onto the floors, which is why
    // the lit red floor is expected at full brightness.
    sun.node().setEulerAngles({90.0f, 0.0f, 0.0f});
    sun.addComponent<engine::Light>()->kind = engine::Light::Kind::Directional;

    engine::SceneObject& hud = world_.object("Hud");
    auto* canvas = hud.addComponent<engine::Canvas>();
    // One canvas unit stays one pixel, so the widget rectangles below can be compared directly
    // with pixel coordinates.
    canvas->scaleMode = engine::Canvas::ScaleMode::ConstantPixelSize;
    auto* bar = widget("HealthBar", hud, {20.0f, 20.0f}, {100.0f, 20.0f}).addComponent<engine::Image>();
    bar->color = Color::green;
    bar->imageType = engine::Image::ImageType::Filled;
    // The bar covers x 20 to 120, so half of it ends at x 70.
    bar->fillAmount = 0.5f;
    auto* label = widget("Level", hud, {200.0f, 120.0f}, {100.0f, 40.0f}).addComponent<engine::Text>();
    label->text = "Lvl2";
    label->fontSize = 30;
    label->color = Color::white;

    world_.step(1);
    window_.drawFrame(world_.world());
    // Both the read-back and the screenshot must come before the swap, since the back buffer's
    // contents are undefined after it.
    const RgbaImage frame = window_.readPixels();
    const auto path = std::filesystem::temp_directory_path() / "kx_split_views.png";
    ASSERT_TRUE(window_.saveScreenshot(path.string()));
    window_.swap();

    const auto saved = engine::readPng(path.string());
    ASSERT_TRUE(saved.has_value());
    // PNG is lossless, so the saved file must match the read-back byte for byte.
    EXPECT_EQ(saved->pixels, frame.pixels);
    std::filesystem::remove(path);

    struct Expected {
        const char* what;
        int x, y; // from the bottom-left
        uint8_t r, g, b;
    };
    // The views meet at x 160, so 80 and 240 are their middle columns. The bar spans y 20 to 40
    // and is filled up to x 70: 68 is still green, 100 shows the floor through the empty part, and
    // y 45 lies just above the bar.
    const Expected expected[] = {
        {"left view, lit red floor", 80, 120, 255, 0, 0},
        {"right view, blue floor", 240, 60, 0, 0, 255},
        {"filled half of the bar", 30, 30, 0, 255, 0},
        {"near the bar's fill line", 68, 25, 0, 255, 0},
        {"unfilled half of the bar shows the floor", 100, 30, 255, 0, 0},
        {"next to the bar", 30, 45, 255, 0, 0},
    };
    for (const Expected& e : expected) {
        const uint8_t* p = pixel(frame, e.x, e.y);
        EXPECT_NEAR(p[0], e.r, 8) << e.what;
        EXPECT_NEAR(p[1], e.g, 8) << e.what;
        EXPECT_NEAR(p[2], e.b, 8) << e.what;
    }

    // The text: some near-white pixels inside its box, none of them outside it in that view.
    int whiteInside = 0, whiteOutside = 0;
    // Only the right view is scanned, as the label lies there. White needs all three channels
    // above 200, which the blue floor fails on red and green.
    for (int y = 0; y < kHeight; ++y) {
        for (int x = kWidth / 2; x < kWidth; ++x) {
            const uint8_t* p = pixel(frame, x, y);
            const bool white = p[0] > 200 && p[1] > 200 && p[2] > 200;
            const bool inside = x >= 200 && x < 300 && y >= 120 && y < 160;
            (inside ? whiteInside : whiteOutside) += white;
        }
    }
    EXPECT_GT(whiteInside, 30);
    EXPECT_EQ(whiteOutside, 0);
}

// Each quad shows one material property over a plain unlit white (or black) surface; the
// property must move its colour the way its name says.
TEST_F(GameWindowTest, MaterialPropertiesChangeTheLook) {
    engine::SceneObject& eye = world_.object("Eye");
    // Without a rotation the camera looks along +z, so from z -10 it faces the quads at z 0.
    eye.node().setPosition({0.0f, 0.0f, -10.0f});
    auto* cam = eye.addComponent<Camera>();
    cam->setOrthographic(true);
    cam->orthographicSize = 3.0f;
    cam->clearColor = Color::black;

    // One row of the table: the setter changes the material after its base colour is set, and the
    // predicate judges the pixel at the quad's centre.
    struct Look {
        const char* what;
        Color base;
        std::function<void(engine::Material&)> set;
        std::function<bool(const uint8_t*)> expected;
    };
    // The bounds are loose on purpose where an effect mixes colours: they check which channel
    // leads, not an exact shade. Emission starts from black, so the blue that is seen can only
    // come from the emission colour.
    const Look looks[] = {
        {"plain", Color::white, [](engine::Material&) {},
         [](const uint8_t* p) { return p[0] > 240 && p[1] > 240 && p[2] > 240; }},
        {"_TintColor", Color::white, [](engine::Material& m) { m.setColor("_TintColor", Color::green); },
         [](const uint8_t* p) { return p[1] > 240 && p[0] < 20 && p[2] < 20; }},
        {"_DamageFX", Color::white, [](engine::Material& m) { m.setFloat("_DamageFX", 1.0f); },
         [](const uint8_t* p) { return p[0] > 200 && p[1] < 80 && p[2] < 80; }},
        {"_FrozenMix", Color::white, [](engine::Material& m) { m.setFloat("_FrozenMix", 1.0f); },
         [](const uint8_t* p) { return p[2] > p[0] + 50; }},
        {"_BurningMix", Color::white, [](engine::Material& m) { m.setFloat("_BurningMix", 1.0f); },
         [](const uint8_t* p) { return p[0] < 240 && p[0] > p[1] && p[1] > p[2]; }},
        {"_EmissionColor", Color::black,
         [](engine::Material& m) { m.setColor("_EmissionColor", Color::blue); },
         [](const uint8_t* p) { return p[2] > 200 && p[0] < 20 && p[1] < 20; }},
    };
    const int count = static_cast<int>(std::size(looks));
    const float spacing = 1.6f;
    for (int i = 0; i < count; ++i) {
        engine::SceneObject& quad = world_.object(looks[i].what);
        // Centres the row on x 0: six quads 1.6 apart run from x -4 to 4, inside the view's half
        // width of about 5.33.
        quad.node().setPosition({(i - (count - 1) * 0.5f) * spacing, 0.0f, 0.0f});
        quad.node().setLocalScale(Vec3(1.2f));
        auto* mesh = quad.addComponent<engine::MeshRenderer>();
        mesh->mesh = engine::MeshRenderer::Mesh::Quad;
        engine::Material& material = mesh->material();
        material.setShader("Unlit");
        material.setColor(looks[i].base);
        looks[i].set(material);
    }
    world_.step(1);
    window_.drawFrame(world_.world());
    const RgbaImage frame = window_.readPixels();
    window_.swap();

    // The orthographic size is half the view's height, so 180 pixels show 6 metres, which makes 30
    // pixels per metre.
    const float pixelsPerMetre = kHeight / (2.0f * cam->orthographicSize);
    for (int i = 0; i < count; ++i) {
        // Projects the quad's centre with the same formula that placed it: the first one, at x -4,
        // lands at column 160 - 120 = 40, the last at 280.
        const int x = static_cast<int>(kWidth * 0.5f + (i - (count - 1) * 0.5f) * spacing * pixelsPerMetre);
        const uint8_t* p = pixel(frame, x, kHeight / 2);
        EXPECT_TRUE(looks[i].expected(p))
            << looks[i].what << " drew " << int(p[0]) << "," << int(p[1]) << "," << int(p[2]);
    }
}

// The loop steps the world by the fixed frame time, draws, and saves the asked-for frame.
TEST_F(GameWindowTest, LoopRunsFramesAndSavesTheRequestedScreenshot) {
    camera("Camera", {0.0f, 0.0f, 1.0f, 1.0f}, kRedLayer);
    floor("RedFloor", kRedLayer, Color::red);
    const auto path = std::filesystem::temp_directory_path() / "kx_loop_frame.png";
    // Removes a file left by an earlier run, so that reading it back proves this run wrote it.
    std::filesystem::remove(path);
    engine::GameLoopOptions options;
    options.fixedFrameSeconds = 0.05f;
    options.frameLimit = 4;
    options.screenshotFrame = 2;
    options.screenshotPath = path.string();
    int64_t hookCalls = 0;
    // The comma operator counts the call and then returns the comparison. It stays true for frames
    // 0 to 3, so here the frame limit ends the run.
    options.beforeFrame = [&](int64_t frame) { return ++hookCalls, frame < 10; };
    const engine::GameLoopResult result = engine::runGameLoop(window_, world_.world(), options);
    EXPECT_EQ(result.frames, 4);
    EXPECT_EQ(hookCalls, 4);
    EXPECT_FALSE(result.quitByUser);
    EXPECT_TRUE(result.screenshotSaved);
    // Four fixed steps of 0.05 s give 0.2 s of world time, however long the frames really took.
    EXPECT_NEAR(world_->time().time, 4 * 0.05, 1e-6);
    const auto saved = engine::readPng(path.string());
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->width, kWidth);
    std::filesystem::remove(path);

    // The hook can end the loop early.
    options.frameLimit = 0;
    options.screenshotFrame = -1;
    // A frame limit of 0 sets no limit, so the hook alone ends this run: it allows frames 0 and 1,
    // and its false for frame 2 stops the loop before that frame counts.
    options.beforeFrame = [](int64_t frame) { return frame < 2; };
    EXPECT_EQ(engine::runGameLoop(window_, world_.world(), options).frames, 2);
}

// The loop hides the pointer while the game wishes it and no button is on screen: a menu's button
// brings it back, and so does withdrawing the wish.
TEST_F(GameWindowTest, LoopHidesThePointerAsTheGameWishesUnlessAButtonIsOnScreen) {
    engine::GameLoopOptions options;
    options.fixedFrameSeconds = 0.05f;
    options.frameLimit = 5;
    engine::InputSystem& input = world_->system<engine::InputSystem>();
    engine::SceneObject& menu = world_.object("Menu");
    menu.addComponent<engine::Button>();
    menu.setActive(false);
    std::vector<bool> shownBeforeFrame;
    options.beforeFrame = [&](int64_t frame) {
        // The sample shows the pointer as the previous frame left it, so each wish appears one
        // entry later. The wish withdrawn in frame 3 is seen in frame 4, which is why the run
        // needs five frames.
        shownBeforeFrame.push_back(window_.pointerShown());
        input.setPointerHidden(frame < 3); // wished hidden for frames 0-2
        menu.setActive(frame == 1);        // a button on screen in frame 1
        return true;
    };
    engine::runGameLoop(window_, world_.world(), options);
    // Before frame 0: shown; 1: hidden; 2: the button shows it; 3: hidden again; 4: wish withdrawn.
    EXPECT_EQ(shownBeforeFrame, (std::vector<bool>{true, false, true, false, true}));
}

// Lines, world text and particles, seen by an orthographic camera from the front; a line on a
// layer the camera does not draw stays invisible.
TEST_F(GameWindowTest, DrawsLinesWorldTextAndParticles) {
    engine::SceneObject& eye = world_.object("Eye");
    eye.node().setPosition({0.0f, 0.0f, -10.0f});
    auto* cam = eye.addComponent<Camera>();
    cam->setOrthographic(true);
    cam->orthographicSize = 3.0f; // 30 pixels per metre on a 180 pixel high view
    cam->clearColor = Color::black;
    // The inverted mask draws every layer except the blue one, so only the line on that layer is
    // left out.
    cam->cullingMask = ~engine::LayerMask::of(kBlueLayer);

    const auto line = [&](const char* name, int layer, float y) {
        engine::SceneObject& object = world_.object(name);
        object.setLayer(layer);
        auto* renderer = object.addComponent<engine::LineRenderer>();
        renderer->positions = {{-4.0f, y, 0.0f}, {4.0f, y, 0.0f}};
        renderer->startWidth = renderer->endWidth = 0.5f;
        renderer->startColor = renderer->endColor = Color::yellow;
    };
    // At 30 pixels per metre around row 90, y 2 is row 150 and y -2.5 is row 15. Both lines are 15
    // pixels thick and clear of the text and the particle.
    line("Seen", 0, 2.0f);
    line("Hidden", kBlueLayer, -2.5f);

    auto* label = world_.object("Label").addComponent<engine::WorldText>();
    // This node projects to pixel (70, 60), the middle of the box that is searched for text below.
    label->node().setPosition({-3.0f, -1.0f, 0.0f});
    label->text = "WWW";
    label->characterSize = 1.0f;

    engine::SceneObject& sparks = world_.object("Sparks");
    auto* particles = sparks.addComponent<engine::ParticleSystem>();
    particles->simulationSpace = engine::ParticleSystem::Space::World;
    // Stops the system's own emission and clears its particles, so the spark emitted by hand is
    // the one being probed.
    particles->stop(engine::ParticleSystem::StopBehavior::StopEmittingAndClear);
    engine::ParticleSystem::EmitParams spark;
    // Projects to pixel (250, 60). With size 1 it is 30 pixels across, so the probe at row 90 lies
    // well past its edge at about row 75.
    spark.position = Vec3{3.0f, -1.0f, 0.0f};
    spark.velocity = Vec3{0.0f};
    spark.size = 1.0f;
    spark.color = Color::magenta;
    particles->emit(spark);

    window_.drawFrame(world_.world());
    const RgbaImage frame = window_.readPixels();
    window_.swap();

    // Allows each channel to be off by less than 40, so slight blending still matches while a
    // different primary colour does not.
    const auto near = [](const uint8_t* p, int r, int g, int b) {
        return std::abs(p[0] - r) < 40 && std::abs(p[1] - g) < 40 && std::abs(p[2] - b) < 40;
    };
    EXPECT_TRUE(near(pixel(frame, 160, 150), 255, 255, 0)) << "the line across the top";
    EXPECT_TRUE(near(pixel(frame, 160, 15), 0, 0, 0)) << "the line on a layer the camera skips";
    EXPECT_TRUE(near(pixel(frame, 250, 60), 255, 0, 255)) << "the particle's centre";
    EXPECT_TRUE(near(pixel(frame, 250, 90), 0, 0, 0)) << "beyond the particle";
    int textPixels = 0;
    // Counts near-white pixels instead of probing one, because the exact glyph shapes depend on
    // the font.
    for (int y = 40; y < 80; ++y)
        for (int x = 20; x < 120; ++x)
            textPixels += near(pixel(frame, x, y), 255, 255, 255);
    EXPECT_GT(textPixels, 100) << "the world text around its node";
}

} // namespace
