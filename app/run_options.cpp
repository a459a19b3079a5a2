#include "app/run_options.h"

#include <cstdlib>

namespace kx {

namespace {

bool parseNumber(const std::string& text, double& out) {
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return !text.empty() && end && *end == '\0';
}

} // namespace

std::string runOptionsUsage() {
    return "usage: kx_game [options]\n"
           "  --scene NAME          scene to load (default: first of the build list)\n"
           "  --frames N            stop after N frames\n"
           "  --seconds S           stop after S seconds of game time\n"
           "  --dt SECONDS          fixed frame time of headless runs (default 1/60)\n"
           "  --seed N              seed of the world's random generator (default 1)\n"
           "  --trace FILE          write a JSON-lines trace of the run\n"
           "  --input FILE          feed a scripted input timeline\n"
           "  --content DIR         content folder\n"
           "  --headless            run without a window even when a display is present\n"
           "  --screenshot FILE     (window) write a PNG of the frame given by --screenshot-frame\n"
           "  --screenshot-frame N  frame to capture (default 1)\n"
           "  --quiet               no progress lines\n";
}

std::optional<RunOptions> parseRunOptions(const std::vector<std::string>& args, std::string& error) {
    RunOptions options;
    if (const char* dir = std::getenv("KX_CONTENT_DIR")) options.contentDir = dir;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = arg + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        auto number = [&](double& out, double min) {
            std::string text;
            if (!value(text)) return false;
            if (!parseNumber(text, out) || out < min) {
                error =
                    arg + ": expected a number of at least " + std::to_string(min) + ", got \"" + text + "\"";
                return false;
            }
            return true;
        };
        double n = 0;
        if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--scene") {
            if (!value(options.scene)) return std::nullopt;
        } else if (arg == "--frames") {
            if (!number(n, 0)) return std::nullopt;
            options.frames = static_cast<long>(n);
        } else if (arg == "--seconds") {
            if (!number(n, 0)) return std::nullopt;
            options.seconds = n;
        } else if (arg == "--dt") {
            if (!number(n, 0.0001)) return std::nullopt;
            options.frameSeconds = static_cast<float>(n);
        } else if (arg == "--seed") {
            if (!number(n, 0)) return std::nullopt;
            options.seed = static_cast<unsigned>(n);
        } else if (arg == "--trace") {
            if (!value(options.tracePath)) return std::nullopt;
        } else if (arg == "--input") {
            if (!value(options.inputPath)) return std::nullopt;
        } else if (arg == "--content") {
            if (!value(options.contentDir)) return std::nullopt;
        } else if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--screenshot") {
            if (!value(options.screenshotPath)) return std::nullopt;
        } else if (arg == "--screenshot-frame") {
            if (!number(n, 1)) return std::nullopt;
            options.screenshotFrame = static_cast<long>(n);
        } else if (arg == "--quiet") {
            options.quiet = true;
        } else {
            error = "unknown option \"" + arg + "\"";
            return std::nullopt;
        }
    }
    return options;
}

} // namespace kx
