/*
 * Plays one session in a window and turns its outcome into an exit code. The order is window,
 * sound, session, input devices, loop options, then the blocking game loop; the recording and the
 * screenshot result are dealt with only after the loop returns. The loop's callbacks share the
 * session, the recorder and the recording with this function by reference, so those locals must
 * outlive the loop.
 */
#include "app/window_runner.h"

#include "app/game_session.h"
#include "app/session_recording.h"
#include "engine/audio/audio_system.h"
#include "engine/content/scene_manager.h"
#include "engine/input/recording_input_source.h"
#include "engine/platform/display_probe.h"
#include "engine/platform/game_loop.h"
#include "engine/platform/game_window.h"
#include "engine/platform/openal_playback.h"
#include "engine/render/render_system.h"

#include <algorithm>
#include <cstdio>

namespace kx {

std::optional<int> runWindowed(const RunOptions& options) {
    if (!engine::displayAvailable()) return std::nullopt;
    engine::GameWindow window;
    if (!window.open({.title = "Kx", .width = options.windowWidth, .height = options.windowHeight})) {
        std::fprintf(stderr, "kx_game: cannot open a window (%s); running headless\n",
                     window.error().c_str());
        return std::nullopt;
    }
    engine::OpenAlPlayback sound; // declared before the session: it outlives the world it plays
    GameSession session;
    std::string error;
    if (!session.start(options, error)) {
        std::fprintf(stderr, "kx_game: %s\n", error.c_str());
        // An exit code rather than nullopt: a session that fails to start ends the run instead of
        // falling back to headless.
        return 1;
    }
    engine::World& world = session.world();
    if (sound.open())
        world.system<engine::AudioSystem>().setOutput(&sound);
    else
        world.log().info("no sound: " + sound.error() + "; the run continues silently");
    // A scripted timeline replaces the devices, so a windowed run can be repeated exactly; a
    // recording keeps what the devices did, and the frame times, for a replay.
    SessionRecording recording;
    // Non-owning, and null unless live devices are being recorded; the callback and the code after
    // the loop test it to decide whether to record.
    engine::RecordingInputSource* recorder = nullptr;
    if (options.inputPath.empty()) {
        std::unique_ptr<engine::InputSource> devices = window.createInputSource();
        if (!options.recordPath.empty()) {
            auto recording = std::make_unique<engine::RecordingInputSource>(std::move(devices));
            // Taken before the move below, since the session receives the owning pointer and the
            // recorded events are still needed after the loop.
            recorder = recording.get();
            devices = std::move(recording);
        }
        session.useDevices(std::move(devices));
    }

    engine::GameLoopOptions loop;
    loop.beforeFrame = [&session](int64_t) { return !session.quitRequested(); };
    loop.afterStep = [&](float seconds) {
        if (recorder) {
            // No frame times yet means this is the first step, so the screen size is stored once.
            if (recording.frameSeconds.empty()) {
                const engine::Screen& screen = world.system<engine::RenderSystem>().screen();
                recording.screenWidth = screen.width;
                recording.screenHeight = screen.height;
            }
            recording.frameSeconds.push_back(seconds);
        }
        session.frameDone();
    };
    const bool scripted =
        options.frames.has_value() || !options.screenshotPath.empty() || options.seconds.has_value();
    // A bounded or screenshot run advances by the same time every frame, whatever the machine's
    // speed.
    if (scripted) loop.fixedFrameSeconds = options.frameSeconds;
    if (options.frames) loop.frameLimit = *options.frames;
    if (options.seconds) {
        // The division is truncated, so 1.1 s at 0.25 s a frame gives 4 frames; if a frame count
        // is also given, the larger limit wins.
        loop.frameLimit =
            std::max<int64_t>(loop.frameLimit, static_cast<int64_t>(*options.seconds / options.frameSeconds));
    }
    if (!options.screenshotPath.empty()) {
        // The option counts frames from 1 and the loop from 0: frame 120 becomes index 119, and
        // the limit is raised to at least 120 so that the run reaches it.
        loop.screenshotFrame = options.screenshotFrame - 1;
        loop.screenshotPath = options.screenshotPath;
        loop.frameLimit = std::max<int64_t>(loop.frameLimit, options.screenshotFrame);
    }
    std::printf("kx_game: window, scene %s, seed %u (F3 frame time, F12 screenshot)\n",
                world.scenes().activeSceneName().c_str(), options.seed);
    std::fflush(stdout);
    engine::GameLoopResult result = engine::runGameLoop(window, world, loop);
    std::printf("kx_game: done, %s\n", session.summary().c_str());
    if (recorder) {
        recording.scene = session.firstScene();
        recording.seed = options.seed;
        recording.players = options.players;
        recording.bots = options.bots;
        recording.events = recorder->events();
        // A failed write returns at once, before the screenshot result is reported.
        if (!recording.write(options.recordPath, error)) {
            std::fprintf(stderr, "kx_game: %s\n", error.c_str());
            return 1;
        }
        std::printf("kx_game: recorded %zu frames to %s (replay: --input %s)\n",
                    recording.frameSeconds.size(), options.recordPath.c_str(), options.recordPath.c_str());
    }
    if (!options.screenshotPath.empty()) {
        if (!result.screenshotSaved) {
            std::fprintf(stderr, "kx_game: the screenshot \"%s\" was not written\n",
                         options.screenshotPath.c_str());
            return 1;
        }
        std::printf("kx_game: screenshot written to %s\n", options.screenshotPath.c_str());
    }
    return 0;
}

} // namespace kx
