/*
 * Owns the SDL window, its GL context and the renderers that draw a world into it. Opening builds
 * these in dependency order and closing takes them down in reverse; a failure halfway records the
 * error and closes what exists. Device events pass through the translator into a queue shared with
 * the input sources. Drawing fills the back buffer, which screenshots read before the swap
 * presents it. Most calls do nothing while no window is open.
 */
#include "engine/platform/game_window.h"

#include "engine/platform/gl_api.h"
#include "engine/platform/gl_resources.h"
#include "engine/platform/scene_renderer.h"
#include "engine/platform/sdl_event_translator.h"
#include "engine/platform/ui_renderer.h"
#include "engine/render/render_system.h"
#include "engine/scene/world.h"

#include <SDL2/SDL.h>
#include <cstdio>

namespace engine {
namespace {

constexpr Uint32 kSubsystems = SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS;

std::string sdlError(const char* what) {
    return std::string(what) + ": " + SDL_GetError();
}

} // namespace

GameWindow::GameWindow() : translator_(std::make_unique<SdlEventTranslator>()) {}

GameWindow::~GameWindow() {
    close();
}

bool GameWindow::open(const WindowOptions& options) {
    // Opening again replaces the current window rather than leaking it.
    close();
    error_.clear();
    if (SDL_InitSubSystem(kSubsystems) != 0) {
        error_ = sdlError("SDL init");
        return false;
    }
    // Tells close() that the subsystems were started, so that each successful start is matched by
    // exactly one quit.
    videoStarted_ = true;
    // These attributes only affect windows created afterwards, so they must come before
    // SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               options.width, options.height, flags);
    if (!window_) {
        // The message is read before close(), whose own SDL calls could replace it.
        error_ = sdlError("window");
        close();
        return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        error_ = sdlError("OpenGL 3.3 core context");
        close();
        return false;
    }
    SDL_GL_SetSwapInterval(options.vsync ? 1 : 0); // a driver without vsync control just runs free
    // Compiling shaders and uploading textures needs a current context, which SDL_GL_CreateContext
    // has just provided.
    resources_ = std::make_unique<GlResources>();
    if (!resources_->error().empty()) {
        error_ = "shaders: " + resources_->error();
        close();
        return false;
    }
    scene_ = std::make_unique<SceneRenderer>(*resources_);
    ui_ = std::make_unique<UiRenderer>(*resources_);
    // The translator needs the sizes now; later updates come only with resize events.
    updateSurfaceSize();
    return true;
}

// Copes with a window that is partly open or already closed, because every handle is tested and
// then cleared. That lets open() use it on its failure paths and the destructor call it
// unconditionally.
void GameWindow::close() {
    // GL objects go first, while their context is still current.
    ui_.reset();
    scene_.reset();
    resources_.reset();
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    context_ = nullptr;
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    // Controllers are closed before the subsystem they belong to is shut down.
    translator_->closePads();
    if (videoStarted_) SDL_QuitSubSystem(kSubsystems);
    videoStarted_ = false;
}

bool GameWindow::pumpEvents() {
    bool quit = false;
    SDL_Event event;
    // Drains the whole queue even after a quit event, so nothing is left for the next call.
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) quit = true;
        if (event.type == SDL_WINDOWEVENT) handleWindowEvent(event.window.event);
        // Key repeats are ignored, otherwise holding F3 would make the readout flicker.
        if (event.type == SDL_KEYDOWN && !event.key.repeat) {
            if (event.key.keysym.sym == SDLK_F3) frameTimeVisible_ = !frameTimeVisible_;
            if (event.key.keysym.sym == SDLK_F12) screenshotRequested_ = true;
        }
        translator_->translate(event, *queue_);
    }
    return quit;
}

void GameWindow::handleWindowEvent(int windowEvent) {
    if (windowEvent == SDL_WINDOWEVENT_SIZE_CHANGED || windowEvent == SDL_WINDOWEVENT_RESIZED)
        updateSurfaceSize();
}

// Gives the translator both sizes, since they differ on high-DPI displays: a 1280x720 window may
// have a 2560x1440 drawable.
void GameWindow::updateSurfaceSize() {
    if (!window_) return;
    int windowWidth = 0, windowHeight = 0;
    SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
    const Screen pixels = screen();
    translator_->setSurfaceSize({static_cast<float>(windowWidth), static_cast<float>(windowHeight)},
                                {static_cast<float>(pixels.width), static_cast<float>(pixels.height)});
}

void GameWindow::setPointerLocked(bool locked) {
    // The translator changes mode only if SDL accepted the change, so the two stay in agreement.
    if (window_ && SDL_SetRelativeMouseMode(locked ? SDL_TRUE : SDL_FALSE) == 0)
        translator_->setPointerLocked(locked);
}

void GameWindow::setPointerHidden(bool hidden) {
    if (window_) SDL_ShowCursor(hidden ? SDL_DISABLE : SDL_ENABLE);
}

bool GameWindow::pointerShown() const {
    return window_ && SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE;
}

Screen GameWindow::screen() const {
    Screen screen;
    // Without a window the default-constructed Screen is returned.
    if (window_) SDL_GL_GetDrawableSize(window_, &screen.width, &screen.height);
    return screen;
}

void GameWindow::syncScreen(World& world) const {
    if (window_) world.system<RenderSystem>().setScreen(screen());
}

void GameWindow::drawFrame(World& world) {
    if (!window_) return;
    syncScreen(world);
    const Screen surface = screen();
    // Draw order decides what covers what: scene, game UI, overlay, then the readout on top.
    scene_->draw(world, surface);
    ui_->draw(world, surface);
    if (overlay_) overlay_();
    if (frameTimeVisible_) drawFrameTime();
}

void GameWindow::drawFrameTime() {
    char text[64];
    const float milliseconds = frameSeconds_ * 1000.0f;
    // A frame time of 0.020 s prints "20.0 ms  50 fps"; the test avoids dividing by zero before a
    // time has been measured.
    std::snprintf(text, sizeof text, "%.1f ms  %.0f fps", milliseconds,
                  milliseconds > 0.0f ? 1000.0f / milliseconds : 0.0f);
    const Screen surface = screen();
    ui_->drawLabel(text, {8.0f, static_cast<float>(surface.height) - 8.0f}, 18.0f, {1.0f, 1.0f, 0.3f, 1.0f},
                   surface);
}

void GameWindow::swap() {
    if (!window_) return;
    // F12 only sets a flag during event handling; the picture is taken here, when the finished
    // frame is in the back buffer and not yet presented.
    if (screenshotRequested_) {
        screenshotRequested_ = false;
        // The counter rises before use, so the first file is screenshot-1.png, and a failed write
        // still uses up its number.
        const std::string path =
            screenshotFolder_ + "/screenshot-" + std::to_string(++screenshotCount_) + ".png";
        if (!saveScreenshot(path)) std::fprintf(stderr, "screenshot: could not write %s\n", path.c_str());
    }
    SDL_GL_SwapWindow(window_);
}

RgbaImage GameWindow::readPixels() const {
    RgbaImage image;
    if (!window_) return image;
    const Screen surface = screen();
    image.width = surface.width;
    image.height = surface.height;
    image.pixels.resize(static_cast<size_t>(image.width) * image.height * 4);
    glReadBuffer(GL_BACK);
    // Rows are packed without padding, matching the width * height * 4 buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
    // GL reads the bottom row first; the surface's alpha is not part of the picture.
    flipRows(image);
    for (size_t i = 3; i < image.pixels.size(); i += 4)
        image.pixels[i] = 255;
    return image;
}

bool GameWindow::saveScreenshot(const std::string& path) const {
    return window_ && writePng(path, readPixels());
}

} // namespace engine
