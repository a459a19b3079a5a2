#pragma once

// The game's window: an SDL2 window with an OpenGL 3.3 core context, the device events it
// receives, and the drawing of a world into it.
//
// One frame, as the frame loop runs it:
//   pumpEvents()            device events -> the input queue; quit / resize / F3 / F12
//   world.step(seconds)     the input layer polls the window's source in its sample phase
//   drawFrame(world)        cameras into their viewports, then the UI, then the readout
//   saveScreenshot(path)    optional: reads the frame just drawn (before swap)
//   swap()                  presents; also writes a screenshot that F12 asked for
//
// Hot keys (also passed on to the game as ordinary key events): F3 toggles the frame-time
// readout, F12 saves "screenshot-<n>.png" into the screenshot folder (default: the working
// directory).

#include "engine/platform/png_image.h"
#include "engine/platform/sdl_input_source.h"
#include "engine/render/screen.h"

#include <functional>
#include <memory>
#include <string>

struct SDL_Window;

namespace engine {

class GlResources;
class SceneRenderer;
class SdlEventTranslator;
class UiRenderer;
class World;

struct WindowOptions {
    std::string title = "Game";
    int width = 1280; // window size in screen coordinates
    int height = 720;
    bool vsync = true;
    bool resizable = true;
    bool hidden = false; // for tests and screenshot runs
};

class GameWindow {
public:
    GameWindow();
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    // Opens the window and its GL context. Returns false (see error()) when SDL, the window,
    // a 3.3 core context or the built-in shaders are not available.
    bool open(const WindowOptions& options);
    bool isOpen() const { return window_ != nullptr; }
    const std::string& error() const { return error_; }
    void close();

    // Reads every pending SDL event. Returns true when the user asked to quit (window closed).
    bool pumpEvents();
    // A source that reads this window's device events; hand it to the input layer
    // (InputSystem::setSource). Every source shares one queue: give out one per world.
    std::unique_ptr<SdlInputSource> createInputSource() const {
        return std::make_unique<SdlInputSource>(queue_);
    }

    // Hides the pointer and holds it in the window (mouse look); motion still reaches the game
    // as mouse deltas.
    void setPointerLocked(bool locked);
    void setPointerHidden(bool hidden);
    bool pointerShown() const; // what the window shows now

    // The drawable size in pixels.
    Screen screen() const;
    // Writes the drawable size into the world's RenderSystem, so that cameras and canvases
    // measure the real surface. drawFrame does it too; call it before stepping as well.
    void syncScreen(World& world) const;
    void drawFrame(World& world);
    void swap();
    // Drawn by drawFrame after the game's UI (a tool's own panels); empty for none.
    void setOverlay(std::function<void()> overlay) { overlay_ = std::move(overlay); }

    // The frame just drawn (call between drawFrame and swap), top row first.
    RgbaImage readPixels() const;
    bool saveScreenshot(const std::string& path) const;
    void setScreenshotFolder(std::string folder) { screenshotFolder_ = std::move(folder); }

    // The frame-time readout (F3): shown or hidden, and the time it shows.
    void setFrameTimeVisible(bool visible) { frameTimeVisible_ = visible; }
    bool frameTimeVisible() const { return frameTimeVisible_; }
    void setFrameTime(float seconds) { frameSeconds_ = seconds; }

private:
    void handleWindowEvent(int windowEvent);
    void updateSurfaceSize();
    void drawFrameTime();

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr; // SDL_GLContext
    bool videoStarted_ = false;
    std::unique_ptr<GlResources> resources_;
    std::unique_ptr<SceneRenderer> scene_;
    std::unique_ptr<UiRenderer> ui_;
    std::unique_ptr<SdlEventTranslator> translator_;
    std::shared_ptr<SdlInputSource::Queue> queue_ = std::make_shared<SdlInputSource::Queue>();
    std::function<void()> overlay_;
    std::string error_;
    std::string screenshotFolder_ = ".";
    int screenshotCount_ = 0;
    bool screenshotRequested_ = false;
    bool frameTimeVisible_ = false;
    float frameSeconds_ = 0.0f;
};

} // namespace engine
