#include "app/headless_runner.h"

#include "app/game_session.h"
#include "engine/content/scene_manager.h"

#include <cstdio>

namespace kx {

namespace {
constexpr double kDefaultSeconds = 10.0;
constexpr long kProgressEveryFrames = 1000;
} // namespace

int runHeadless(const RunOptions& given) {
    RunOptions options = given;
    if (!options.frames && !options.seconds) options.seconds = kDefaultSeconds;
    GameSession session;
    std::string error;
    if (!session.start(options, error)) {
        std::fprintf(stderr, "kx_game: %s\n", error.c_str());
        return 1;
    }
    std::printf("kx_game: headless, scene %s, seed %u, frame time %.4f s\n",
                session.world().scenes().activeSceneName().c_str(), options.seed, options.frameSeconds);
    std::fflush(stdout);
    while (!session.finished(options)) {
        session.step(options.frameSeconds);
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
