#pragma once

// The game in a hidden window for tests: the window opened as the game opens it (or a skip where
// no GL surface can be had), the scene started, device events pushed through SDL's own queue,
// and frames read back as PNG pixels.

#include "app/game_session.h"
#include "app/run_options.h"
#include "app/session_recording.h"
#include "engine/input/input_system.h"
#include "engine/platform/display_probe.h"
#include "engine/platform/game_window.h"
#include "engine/platform/png_image.h"
#include "engine/scene/world.h"
#include "engine/ui/rect_transform.h"
#include "support/test_world.h"

#include <SDL2/SDL.h>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <unistd.h>

namespace test {

using engine::RgbaImage;

inline constexpr int kWidth = 1280, kHeight = 720;

// A pixel test over a rectangle of the image (x right, y down from the top row, as in the PNG).
inline int countPixels(const RgbaImage& image, int x0, int y0, int x1, int y1,
                       const std::function<bool(int r, int g, int b)>& match) {
    int count = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const uint8_t* p = image.at(x, y);
            if (match(p[0], p[1], p[2])) ++count;
        }
    }
    return count;
}

// Draws the world's next frame, writes it to PNG through the window and reads it back (kept at
// $KX_KEEP_SCREENSHOT when that is set).
inline std::optional<RgbaImage> screenshot(engine::GameWindow& window, engine::World& world,
                                           const std::string& name) {
    window.drawFrame(world);
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("kx_" + name + "_" + std::to_string(::getpid()) + ".png");
    if (!window.saveScreenshot(path.string())) return std::nullopt;
    window.swap();
    std::optional<RgbaImage> shot = engine::readPng(path.string());
    if (const char* keep = std::getenv("KX_KEEP_SCREENSHOT")) {
        std::filesystem::copy_file(path, keep, std::filesystem::copy_options::overwrite_existing);
    }
    std::filesystem::remove(path);
    return shot;
}

// Writes `recording` to a temporary file and replays it headless in `replay` to its end, as
// `kx_game --input FILE` does.
inline void replayHeadless(const kx::SessionRecording& recording, const std::string& name,
                           kx::GameSession& replay) {
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("kx_" + name + "_" + std::to_string(::getpid()) + ".json");
    std::string error;
    ASSERT_TRUE(recording.write(path.string(), error)) << error;
    kx::RunOptions options;
    options.contentDir = contentDir();
    options.inputPath = path.string();
    const bool started = replay.start(options, error);
    std::filesystem::remove(path);
    ASSERT_TRUE(started) << error;
    replay.world().log().setConsoleEnabled(false);
    for (float seconds : replay.recordedFrameSeconds())
        replay.step(seconds);
}

// A hidden game window (1280x720 unless the options say otherwise), or a skip where no GL
// surface can be had.
inline bool openWindow(engine::GameWindow& window, const kx::RunOptions& options) {
    if (!engine::displayAvailable()) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (!engine::displayAvailable()) return false;
    engine::WindowOptions windowOptions;
    windowOptions.width = options.windowWidth;
    windowOptions.height = options.windowHeight;
    windowOptions.hidden = true;
    windowOptions.vsync = false;
    return window.open(windowOptions);
}

// The game in a hidden 1280x720 window, as the game runs it. `Base` is the test class
// (`::testing::Test`, or `TestWithParam<...>` for a parameterised fixture).
template <class Base = ::testing::Test> class WindowedGame : public Base {
protected:
    // Opens the window and starts the scene of `options`; false when the test is to end there
    // (skipped where no GL surface can be had, or failed).
    bool startGame(kx::RunOptions options) {
        if (!openWindow(window, options)) {
            [&] { GTEST_SKIP() << "no GL 3.3 core window: " << window.error(); }(); // the macro returns void
            return false;
        }
        options.contentDir = test::contentDir();
        std::string error;
        const bool started = session.start(options, error);
        EXPECT_TRUE(started) << error;
        if (started) window.syncScreen(session.world());
        return started;
    }
    // Device input through SDL's queue and the window's input source, as the game reads it.
    void useWindowInput() {
        session.world().system<engine::InputSystem>().setSource(window.createInputSource());
    }
    // Frames of play: device events first, then one fixed step each.
    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            window.pumpEvents();
            session.step(1.0f / 60.0f);
        }
    }
    static kx::RunOptions sceneOptions(const char* scene, std::optional<int> players = std::nullopt) {
        kx::RunOptions options;
        options.scene = scene;
        options.players = players;
        return options;
    }

    engine::GameWindow window;
    kx::GameSession session;
};

// A left-button mouse event at a point of the engine's pixels (rows from the bottom) in the
// 1280x720 window.
inline void pushMouse(Uint32 type, engine::Vec2 pixels) {
    SDL_Event event{};
    event.type = type;
    // SDL counts rows from the top; the engine's pixels from the bottom.
    const int x = static_cast<int>(pixels.x), y = kHeight - 1 - static_cast<int>(pixels.y);
    if (type == SDL_MOUSEMOTION) {
        event.motion.x = x;
        event.motion.y = y;
        event.motion.state = SDL_BUTTON_LMASK;
    } else {
        event.button.button = SDL_BUTTON_LEFT;
        event.button.x = x;
        event.button.y = y;
    }
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

// The screen centre of the named widget.
inline engine::Vec2 centreOf(engine::World& world, const char* name) {
    const engine::SceneObject* object = world.find(name);
    EXPECT_NE(object, nullptr) << name;
    if (!object) return {0.0f, 0.0f};
    return object->getComponent<engine::RectTransform>()->screenRect().center();
}

// A key going down or up, by its SDL key code.
inline void pushKey(SDL_Keycode key, bool down) {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.keysym.sym = key;
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

} // namespace test
