#include "engine/platform/game_loop.h"

#include "engine/input/input_system.h"
#include "engine/platform/frame_clock.h"
#include "engine/platform/game_window.h"
#include "engine/scene/world.h"

namespace engine {

namespace {
// Passes the game's pointer-lock wish on to the window whenever it changes.
struct PointerLockSync {
    bool locked = false;
    void apply(GameWindow& window, World& world) {
        const bool wanted = world.system<InputSystem>().pointerLocked();
        if (wanted == locked) return;
        window.setPointerLocked(wanted);
        locked = wanted;
    }
};
} // namespace

GameLoopResult runGameLoop(GameWindow& window, World& world, const GameLoopOptions& options) {
    GameLoopResult result;
    PointerLockSync pointerLock;
    FrameClock clock(options.maxFrameSeconds);
    for (int64_t frame = 0; options.frameLimit <= 0 || frame < options.frameLimit; ++frame) {
        if (window.pumpEvents()) {
            result.quitByUser = true;
            break;
        }
        if (options.beforeFrame && !options.beforeFrame(frame)) break;
        const float measured = clock.tick();
        window.setFrameTime(clock.averageFrameSeconds());
        window.syncScreen(world);
        const float seconds = options.fixedFrameSeconds > 0.0f ? options.fixedFrameSeconds : measured;
        world.step(seconds);
        if (options.afterStep) options.afterStep(seconds);
        pointerLock.apply(window, world);
        window.drawFrame(world);
        if (frame == options.screenshotFrame)
            result.screenshotSaved = window.saveScreenshot(options.screenshotPath);
        window.swap();
        result.frames = frame + 1;
    }
    return result;
}

} // namespace engine
