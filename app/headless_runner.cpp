#include "app/headless_runner.h"

#include "app/game_session.h"
#include "engine/content/scene_manager.h"

#include <cstdio>
#include <vector>

namespace kx {

namespace {
constexpr double kDefaultSeconds = 10.0;
constexpr long kProgressEveryFrames = 1000;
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
    if (!options.frames && !options.seconds) {
        if (recorded.empty()) {
            options.seconds = kDefaultSeconds;
        } else {
            options.frames = static_cast<long>(recorded.size());
        }
    }
    std::printf("kx_game: headless, scene %s, seed %u, frame time %.4f s\n",
                session.world().scenes().activeSceneName().c_str(), options.seed, options.frameSeconds);
    std::fflush(stdout);
    while (!session.finished(options)) {
        const size_t next = static_cast<size_t>(session.world().frame());
        session.step(next < recorded.size() ? recorded[next] : options.frameSeconds);
        long frame = static_cast<long>(session.world().frame());
        if (!options.quiet && frame % kProgressEveryFrames == 0) {
            std::printf("kx_game: %s\n", session.summary().c_str());
            std::fflush(stdout);
        }
    }
    std::printf("kx_game: done, %s\n", session.summary().c_str());
    return 0;
}

} // namespace kx
