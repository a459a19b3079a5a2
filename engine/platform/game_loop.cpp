/*
 * Drives a window and a world frame by frame until the user quits, the callback declines or the
 * frame limit is reached. Events are pumped before the step so that the world sees fresh input,
 * and pointer changes made during the step reach the window before drawing.
 */
#include "engine/platform/game_loop.h"

#include "engine/input/input_system.h"
#include "engine/platform/frame_clock.h"
#include "engine/platform/game_window.h"
#include "engine/scene/world.h"
#include "engine/ui/ui_system.h"

namespace engine {

namespace {
// Passes the game's pointer wishes (locked; hidden unless a button is on screen) on to the
// window whenever they change.
struct PointerSync {
    // The last state sent to the window; both start false, so nothing is sent until the game
    // wishes otherwise.
    bool locked = false;
    bool hidden = false;
    void apply(GameWindow& window, World& world) {
        const InputSystem& input = world.system<InputSystem>();
        if (input.pointerLocked() != locked) {
            locked = input.pointerLocked();
            window.setPointerLocked(locked);
        }
        const bool hide = input.pointerHidden() && !world.system<UiSystem>().buttonOnScreen();
        if (hide != hidden) {
            hidden = hide;
            window.setPointerHidden(hidden);
        }
    }
};
} // namespace

GameLoopResult runGameLoop(GameWindow& window, World& world, const GameLoopOptions& options) {
    GameLoopResult result;
    PointerSync pointer;
    FrameClock clock(options.maxFrameSeconds);
    for (int64_t frame = 0; options.frameLimit <= 0 || frame < options.frameLimit; ++frame) {
        if (window.pumpEvents()) {
            result.quitByUser = true;
            break;
        }
        if (options.beforeFrame && !options.beforeFrame(frame)) break;
        // Ticks even when a fixed step is used, so the readout keeps showing real frame times.
        const float measured = clock.tick();
        window.setFrameTime(clock.averageFrameSeconds());
        window.syncScreen(world);
        const float seconds = options.fixedFrameSeconds > 0.0f ? options.fixedFrameSeconds : measured;
        world.step(seconds);
        if (options.afterStep) options.afterStep(seconds);
        pointer.apply(window, world);
        window.drawFrame(world);
        // Must stay between drawing and swapping: the back buffer's contents are undefined after a
        // swap.
        if (frame == options.screenshotFrame)
            result.screenshotSaved = window.saveScreenshot(options.screenshotPath);
        window.swap();
        // Set last, so a frame that ends the loop early is not counted.
        result.frames = frame + 1;
    }
    return result;
}

} // namespace engine
