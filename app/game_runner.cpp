#include "app/game_runner.h"

#include "app/editor_runner.h"
#include "app/headless_runner.h"
#include "app/run_options.h"
#include "app/window_runner.h"
#include "engine/platform/display_probe.h"

#include <cstdio>
#include <string>
#include <vector>

namespace kx {

namespace {
constexpr const char* kHeadlessDemoScene = "Mission1";
} // namespace

int runGame(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    std::optional<RunOptions> options = parseRunOptions(args, error);
    if (!options) {
        std::fprintf(stderr, "kx_game: %s\n%s", error.c_str(), runOptionsUsage().c_str());
        return 2;
    }
    if (options->help) {
        std::printf("%s", runOptionsUsage().c_str());
        return 0;
    }
    if (!options->editScene.empty()) return runEditor(*options);
    // Started without options where no window can show, the game shows itself playing: a bot
    // plays the first mission to its end and the summary tells how it went.
    if (args.empty() && !engine::displayAvailable()) {
        options->scene = kHeadlessDemoScene;
        options->bots = 1;
        options->headless = true;
    }
    if (!options->headless) {
        if (std::optional<int> code = runWindowed(*options)) return *code;
    }
    return runHeadless(*options);
}

} // namespace kx
