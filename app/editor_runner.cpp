/*
 * Runs the level editor as a frame loop around a game session. A window is tried first; then the
 * session starts and loads the scene, input and screen size are set, and the editor opens the same
 * scene's file on the session's world. Each pass either steps the whole world or only samples
 * input, then runs the editor's frame and, with a window, draws it. The session holds the world
 * and is declared before the editor, so the editor is destroyed first.
 */
#include "app/editor_runner.h"

#include "app/game_session.h"
#include "editor/ui/level_editor.h"
#include "engine/input/input_system.h"
#include "engine/input/scripted_input_source.h"
#include "engine/platform/display_probe.h"
#include "engine/platform/frame_clock.h"
#include "engine/platform/game_window.h"
#include "engine/render/render_system.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace kx {
namespace {

// The frame after which the run ends; 0 runs until the window closes.
int64_t frameLimit(const RunOptions& options) {
    // The largest of the limits wins. With --frames 5, --seconds 2 and --dt 0.25 the limit is
    // max(5, 8) = 8; the division is cut to whole frames.
    int64_t limit = options.frames.value_or(0);
    if (options.seconds)
        limit = std::max<int64_t>(limit, static_cast<int64_t>(*options.seconds / options.frameSeconds));
    // A screenshot at frame 12 raises a limit of 8 to 12, as the loop must reach that frame to
    // save it.
    if (!options.screenshotPath.empty()) limit = std::max<int64_t>(limit, options.screenshotFrame);
    return limit;
}

// A headless session without a limit ends one frame after its timeline has played out.
bool timelineDone(engine::World& world) {
    // The cast gives null for any other kind of source and for none, which then counts as not
    // done.
    const auto* script =
        dynamic_cast<const engine::ScriptedInputSource*>(world.system<engine::InputSystem>().source());
    return script && script->finished();
}

} // namespace

int runEditor(const RunOptions& given) {
    RunOptions options = given;
    // The session must load the scene being edited, so --edit overrides --scene.
    options.scene = given.editScene;
    const int64_t limit = frameLimit(options);

    std::unique_ptr<engine::GameWindow> window;
    if (!options.headless && engine::displayAvailable()) {
        window = std::make_unique<engine::GameWindow>();
        if (!window->open(
                {.title = "Kx editor", .width = options.windowWidth, .height = options.windowHeight})) {
            std::fprintf(stderr, "kx_game: cannot open a window (%s); editing headless\n",
                         window->error().c_str());
            window.reset();
        }
    }
    // Without a window there is no close button, so a timeline or a frame limit has to end the
    // loop.
    if (!window && limit == 0 && options.inputPath.empty()) {
        std::fprintf(stderr, "kx_game: --edit without a window needs --input, --frames or --seconds\n");
        return 2;
    }
    GameSession session;
    std::string error;
    if (!session.start(options, error)) {
        std::fprintf(stderr, "kx_game: %s\n", error.c_str());
        return 1;
    }
    engine::World& world = session.world();
    engine::InputSystem& input = world.system<engine::InputSystem>();
    if (window) {
        // With --input the session has already installed the timeline as the source; setting the
        // devices here would replace it.
        if (options.inputPath.empty()) input.setSource(window->createInputSource());
        window->syncScreen(world);
    } else {
        world.system<engine::RenderSystem>().setScreen({options.windowWidth, options.windowHeight});
    }
    editor::LevelEditor editor(world, window != nullptr);
    // For --edit Mission1 this opens scenes/Mission1.json.
    if (!editor.open("scenes/" + options.editScene + ".json", error)) {
        std::fprintf(stderr, "kx_game: %s\n", error.c_str());
        return 1;
    }
    if (window) window->setOverlay([&editor] { editor.drawPanels(); });
    std::printf("kx_game: editing %s (%s)\n", editor.document().fullPath().c_str(),
                window ? "window" : "headless");
    std::fflush(stdout);

    // Measured time is used only for an open-ended window session on live devices; other runs take
    // --dt for each frame.
    const bool fixedFrames = !window || !options.inputPath.empty() || limit > 0;
    engine::FrameClock clock;
    bool screenshotSaved = false;
    int64_t frame = 0;
    for (; limit <= 0 || frame < limit; ++frame) {
        if (window && window->pumpEvents()) break;
        if (session.quitRequested()) break;
        const float measured = clock.tick();
        const float seconds = fixedFrames ? options.frameSeconds : measured;
        if (window) window->syncScreen(world);
        // Editing samples the devices only; playing runs the whole world.
        if (editor.playing())
            session.step(seconds);
        else
            input.sampleInput();
        editor.frame(seconds);
        if (window) {
            window->drawFrame(world);
            // `frame` counts from 0 and --screenshot-frame from 1, so frame 1 is saved in the pass
            // where `frame` is 0, after drawing and before the swap.
            if (frame + 1 == options.screenshotFrame && !options.screenshotPath.empty())
                screenshotSaved = window->saveScreenshot(options.screenshotPath);
            window->swap();
        }
        if (!window && limit <= 0 && timelineDone(world)) {
            // The break skips the loop's own increment, so this finished frame is counted here.
            ++frame;
            break;
        }
    }
    std::printf("kx_game: done editing after %lld frames%s; %s\n", static_cast<long long>(frame),
                editor.history().modified() ? ", edits not saved" : "", session.summary().c_str());
    // Screenshots are taken only with a window, so asking for one in a headless run ends here with
    // exit code 1.
    if (!options.screenshotPath.empty() && !screenshotSaved) {
        std::fprintf(stderr, "kx_game: the screenshot \"%s\" was not written\n",
                     options.screenshotPath.c_str());
        return 1;
    }
    return 0;
}

} // namespace kx
