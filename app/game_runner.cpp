#include "app/game_runner.h"

#include "app/headless_runner.h"
#include "app/run_options.h"
#include "app/window_runner.h"

#include <cstdio>
#include <string>
#include <vector>

namespace kx {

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
    if (!options->headless) {
        if (std::optional<int> code = runWindowed(*options)) return *code;
    }
    return runHeadless(*options);
}

} // namespace kx
