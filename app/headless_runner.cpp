/*
 * Plays a session without a window as fast as it can be stepped, with no waiting between frames.
 * It first settles which limit ends the run, then steps until the session is finished or, for some
 * bot runs, the outcome is decided, and last prints the summary and writes it as JSON if asked.
 */
#include "app/headless_runner.h"

#include "app/game_session.h"
#include "engine/content/scene_manager.h"

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <vector>

namespace kx {

namespace {
// Used when neither a limit, bots nor a recording says how long to run.
constexpr double kDefaultSeconds = 10.0;
// A bot run without a limit plays to the level's outcome, and gives up after this much game time.
constexpr double kOutcomeCapSeconds = 3600.0;

// If the file cannot be opened the stream stays in a failed state, the write does nothing and the
// result is false.
bool writeSummaryJson(const std::string& path, const nlohmann::json& summary) {
    std::ofstream file(path, std::ios::trunc);
    file << summary.dump(2) << '\n';
    return static_cast<bool>(file);
}
} // namespace

int runHeadless(const RunOptions& given) {
    RunOptions options = given;
    GameSession session;
    std::string error;
    if (!session.start(options, error)) {
        std::fprintf(stderr, "kx_game: %s\n", error.c_str());
        return 1;
    }
    // A recorded session replays frame for frame at its own frame times, to its end by default.
    const std::vector<float>& recorded = session.recordedFrameSeconds();
    // Only bot runs with no limit of their own and no recording stop at the outcome; a replay with
    // bots still runs its recorded length.
    const bool toOutcome = options.bots > 0 && !options.frames && !options.seconds && recorded.empty();
    if (!options.frames && !options.seconds) {
        if (toOutcome) {
            options.seconds = kOutcomeCapSeconds;
        } else if (recorded.empty()) {
            options.seconds = kDefaultSeconds;
        } else {
            // One recorded time per frame, so 600 entries give a limit of 600 frames.
            options.frames = static_cast<long>(recorded.size());
        }
    }
    std::printf("kx_game: headless, scene %s, seed %u, frame time %.4f s\n",
                session.world().scenes().activeSceneName().c_str(), options.seed, options.frameSeconds);
    std::fflush(stdout);
    while (!session.finished(options) && !(toOutcome && session.outcome().decided())) {
        // The count of frames already done is the index of the next one: at frame 0 the step uses
        // recorded[0], the time of frame 1. Past the recording's end the fixed frame time takes
        // over.
        const size_t next = static_cast<size_t>(session.world().frame());
        session.step(next < recorded.size() ? recorded[next] : options.frameSeconds);
        long frame = static_cast<long>(session.world().frame());
        if (!options.quiet && frame % options.progressEvery == 0) {
            std::printf("kx_game: %s\n", session.summary().c_str());
            std::fflush(stdout);
        }
    }
    std::printf("kx_game: done, %s\n", session.summary().c_str());
    std::printf("kx_game: %s\n", session.outcome().text(session.world().time().time).c_str());
    if (!options.summaryJsonPath.empty() &&
        !writeSummaryJson(options.summaryJsonPath, session.summaryJson())) {
        // The run itself has finished by now, but a missing summary file still makes the exit code
        // 1.
        std::fprintf(stderr, "kx_game: cannot write the summary file \"%s\"\n",
                     options.summaryJsonPath.c_str());
        return 1;
    }
    return 0;
}

} // namespace kx
