#include "app/window/windowed_game.h"
#include "engine/render/camera.h"
#include "engine/scene/world.h"
#include "engine/ui/text.h"
#include "gameplay/touch/gesture_feedback.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <string>

namespace {

using namespace test;
using engine::Vec2;
using engine::Vec3;

constexpr Vec2 kCentre{640.0f, 360.0f};

// A finger of a touch screen, at a point of the window given as fractions (x right, y down).
void pushFinger(Uint32 type, SDL_FingerID finger, float x, float y) {
    SDL_Event event{};
    event.type = type;
    event.tfinger.touchId = 1;
    event.tfinger.fingerId = finger;
    event.tfinger.x = x;
    event.tfinger.y = y;
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

void pushWheel(int clicks) {
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.y = clicks;
    event.wheel.preciseY = static_cast<float>(clicks);
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

class GestureWindowTest : public WindowedGame<> {
protected:
    // A left-button drag by the mouse (which stands in for a finger in the window) over `frames`.
    void mouseDrag(Vec2 from, Vec2 to, int steps) {
        pushMouse(SDL_MOUSEBUTTONDOWN, from);
        frames(1);
        for (int i = 1; i <= steps; ++i) {
            pushMouse(SDL_MOUSEMOTION, from + (to - from) * (static_cast<float>(i) / steps));
            frames(1);
        }
        pushMouse(SDL_MOUSEBUTTONUP, to);
        frames(1);
    }
    // Pixels of the overview's dark background (everything off the map).
    static int background(const RgbaImage& shot) {
        return countPixels(shot, 0, 0, kWidth, kHeight,
                           [](int r, int g, int b) { return r < 25 && g < 30 && b < 40; });
    }
};

// The overview map: a mouse drag pans the orthographic camera against the pointer, the wheel
// zooms out (more of the background shows) and two fingers spread apart zoom in.
TEST_F(GestureWindowTest, OverviewPansByDragAndZoomsByWheelAndPinch) {
    if (!startGame(sceneOptions("Overview"))) return;
    useWindowInput();
    frames(10);
    engine::Camera* camera = engine::Camera::main(session.world());
    ASSERT_TRUE(camera);
    ASSERT_TRUE(camera->orthographic());
    const Vec3 before = camera->node().position();
    mouseDrag(kCentre, kCentre + Vec2(200.0f, 100.0f), 6);
    frames(2);
    const Vec3 panned = camera->node().position();
    EXPECT_LT(panned.x, before.x - 1.0f) << "a drag to the right shows the map further left";
    EXPECT_LT(panned.y, before.y - 0.5f) << "a drag upward shows the map further down";
    EXPECT_FLOAT_EQ(panned.z, before.z);

    const std::optional<RgbaImage> near = screenshot(window, session.world(), "overview_near");
    ASSERT_TRUE(near);
    const float size = camera->orthographicSize;
    pushWheel(-3);
    frames(2);
    EXPECT_NEAR(camera->orthographicSize, size + 6.0f, 1e-3f);
    const std::optional<RgbaImage> far = screenshot(window, session.world(), "overview_far");
    ASSERT_TRUE(far);
    EXPECT_GT(background(*far), background(*near) + kWidth * kHeight / 50)
        << "zooming out shows more around the map";

    const float zoomedOut = camera->orthographicSize;
    pushFinger(SDL_FINGERDOWN, 11, 0.45f, 0.5f);
    pushFinger(SDL_FINGERDOWN, 12, 0.55f, 0.5f);
    frames(1);
    for (int i = 1; i <= 4; ++i) {
        pushFinger(SDL_FINGERMOTION, 11, 0.45f - 0.02f * i, 0.5f);
        pushFinger(SDL_FINGERMOTION, 12, 0.55f + 0.02f * i, 0.5f);
        frames(1);
    }
    pushFinger(SDL_FINGERUP, 11, 0.37f, 0.5f);
    pushFinger(SDL_FINGERUP, 12, 0.63f, 0.5f);
    frames(2);
    EXPECT_LT(camera->orthographicSize, zoomedOut - 1.0f) << "spreading two fingers zooms in";
}

// The gestures scene names each gesture on screen as it is recognised: a swipe at once, a tap
// once the double-tap window has passed.
TEST_F(GestureWindowTest, GesturesSceneShowsASwipeAndATap) {
    if (!startGame(sceneOptions("Gestures"))) return;
    useWindowInput();
    frames(10);
    engine::SceneObject* shown = session.world().find("Gestures");
    ASSERT_TRUE(shown);
    const kx::GestureFeedback* feedback = shown->getComponent<kx::GestureFeedback>();
    ASSERT_TRUE(feedback);
    const engine::Text* label = feedback->label.get();
    ASSERT_TRUE(label);

    mouseDrag(kCentre, kCentre + Vec2(-320.0f, 20.0f), 8);
    EXPECT_EQ(label->text, "Swipe left");
    const std::optional<RgbaImage> shot = screenshot(window, session.world(), "gestures");
    ASSERT_TRUE(shot);
    const int labelYellow = countPixels(*shot, 240, 290, 1040, 430,
                                        [](int r, int g, int b) { return r > 180 && g > 140 && b < 100; });
    EXPECT_GT(labelYellow, 300) << "the gesture's name is drawn";

    mouseDrag(kCentre, kCentre + Vec2(10.0f, 0.0f), 1);
    frames(45);
    EXPECT_EQ(label->text, "Tap");
}

} // namespace
