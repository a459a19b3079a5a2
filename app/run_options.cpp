/*
 * Turns the command line into RunOptions. One pass walks the arguments; small lambdas fetch an
 * option's value and check numbers against inclusive limits, and the first problem ends the parse
 * with a message and no options. Combinations that exclude each other are checked after the pass,
 * so the order of the options does not matter there. An option given twice keeps its last value.
 */
#include "app/run_options.h"

#include "engine/scene/time.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <sstream>

namespace kx {

namespace {

// Limits of the numeric options. Frame times past the world's clamp would be printed and
// counted as given while the game advances only by the clamp, so they are refused.
constexpr double kMinFrameSeconds = 0.0001;
// Taken from a default Time so that it follows the engine's clamp. The usage text spells the limit
// out as 1/3 and has to be changed by hand along with it.
const double kMaxFrameSeconds = engine::Time{}.maximumDeltaTime;
// The worst case is 1e9 / 0.0001 = 1e13 frames, far below the 64-bit maximum of about 9.2e18.
constexpr double kMaxRunSeconds = 1e9; // keeps seconds / frame time within a 64-bit frame count
constexpr long kMaxFrames = std::numeric_limits<long>::max();
constexpr long kMaxSeed = std::numeric_limits<uint32_t>::max();
constexpr long kMaxPlayers = 4;      // local players: one screen, up to four pads
constexpr long kMinWindowSide = 240; // a small phone held sideways is about 390 points tall
constexpr long kMaxWindowSide = 8192;

// Both ends are allowed values: with {1, 4}, 1 and 4 pass while 0 and 5 are refused.
template <class T> struct Limits {
    T min, max;
    const char* note = ""; // appended to the range in errors
};

template <class T> std::string formatNumber(T value) {
    std::ostringstream text;
    text << value;
    return text.str();
}

// Why `text` is not a whole number within `limits` in plain decimal digits, or empty.
std::string integerProblem(const std::string& text, const Limits<long>& limits, long& out) {
    // from_chars skips no spaces and takes no plus sign, and it stops at the first character that
    // does not fit. "12x" therefore parses as 12 with `stop` short of the end and is refused.
    // `out` may already be written when a problem is returned, so use it only after an empty
    // result.
    const char* end = text.data() + text.size();
    auto [stop, failure] = std::from_chars(text.data(), end, out);
    if (failure == std::errc::result_out_of_range) return "out of range";
    if (failure != std::errc() || stop != end) return "not a whole number in decimal digits";
    if (out < limits.min || out > limits.max) return "out of range";
    return {};
}

// Why `text` is not a finite decimal number within `limits`, or empty.
std::string decimalProblem(const std::string& text, const Limits<double>& limits, double& out) {
    // Both 0.5 and 5e-1 are accepted, while "1/60" stops at the slash and is not a number.
    const char* end = text.data() + text.size();
    auto [stop, failure] = std::from_chars(text.data(), end, out, std::chars_format::general);
    if (failure == std::errc::result_out_of_range) return "out of range";
    if (failure != std::errc() || stop != end) return "not a number";
    // from_chars also reads "inf" and "nan". NaN has to be caught here, because both comparisons
    // below are false for it and it would pass as within range.
    if (!std::isfinite(out)) return "not finite";
    if (out < limits.min || out > limits.max) return "out of range";
    return {};
}

// For --players 9 this gives: --players: "9" is out of range; expected a number of at least 1 and
// at most 4.
template <class T>
std::string rangeError(const std::string& option, const std::string& text, const std::string& problem,
                       const Limits<T>& limits) {
    return option + ": \"" + text + "\" is " + problem + "; expected a number of at least " +
           formatNumber(limits.min) + " and at most " + formatNumber(limits.max) + limits.note;
}

} // namespace

// The defaults and ranges in this text are typed by hand; keep them in step with RunOptions and
// the limits above.
std::string runOptionsUsage() {
    return "usage: kx_game [options]\n"
           "  --scene NAME          scene to load (default: first of the build list)\n"
           "  --edit NAME           open the scene in the level editor (Play runs it, F10 returns)\n"
           "  --frames N            stop after N frames\n"
           "  --seconds S           stop after S seconds of game time\n"
           "  --dt SECONDS          fixed frame time of headless runs (default 1/60, at most 1/3)\n"
           "  --seed N              seed of the world's random generator, 0..4294967295 (default 1)\n"
           "  --players N           players 1..N join, as the player selection leaves them (1..4)\n"
           "  --bots N              players 1..N are bots (1..4), the rest of --players are people;\n"
           "                        without --frames or --seconds the run ends when the level does\n"
           "  --summary-json FILE   write the run's summary and outcome as JSON\n"
           "  --trace FILE          write a JSON-lines trace of the run\n"
           "  --input FILE          feed a scripted input timeline, or replay a recorded session\n"
           "  --record FILE         (window) record the session's input and frame times for --input\n"
           "  --hash-every N        print the digest of the world's state every N frames\n"
           "  --content DIR         content folder\n"
           "  --headless            run without a window even when a display is present\n"
           "  --screenshot FILE     (window) write a PNG of the frame given by --screenshot-frame\n"
           "  --screenshot-frame N  frame to capture (default 1)\n"
           "  --width N, --height N (window) size in screen coordinates, 240..8192 (default 1280x720)\n"
           "  --progress-every N    frames between two progress lines (default 1000)\n"
           "  --quiet               no progress lines\n";
}

std::optional<RunOptions> parseRunOptions(const std::vector<std::string>& args, std::string& error) {
    RunOptions options;
    // Read before the arguments, so --content overrides the environment variable.
    if (const char* dir = std::getenv("KX_CONTENT_DIR")) options.contentDir = dir;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Takes the next argument as the value and moves `i` onto it, so the loop does not read it
        // as an option. `arg` still refers to the option itself, which keeps the messages right.
        // The next argument is taken whatever it looks like: "--scene --quiet" names a scene
        // "--quiet".
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = arg + " needs a value";
                return false;
            }
            out = args[++i];
            if (out.empty()) error = arg + ": the value is empty";
            return !out.empty();
        };
        // A missing or empty value has already set its own error in `value`; only a bad number
        // gets the message with the range.
        auto integer = [&](long& out, const Limits<long>& limits) {
            std::string text;
            if (!value(text)) return false;
            std::string problem = integerProblem(text, limits, out);
            if (!problem.empty()) error = rangeError(arg, text, problem, limits);
            return problem.empty();
        };
        auto decimal = [&](double& out, const Limits<double>& limits) {
            std::string text;
            if (!value(text)) return false;
            std::string problem = decimalProblem(text, limits, out);
            if (!problem.empty()) error = rangeError(arg, text, problem, limits);
            return problem.empty();
        };
        // Holders for numbers whose field has another type, such as an optional, an int or a
        // float. Fields of type long are filled directly by `integer`.
        long whole = 0;
        double n = 0;
        if (arg == "--help" || arg == "-h") {
            // Parsing goes on after --help, so a bad option elsewhere on the line is still
            // reported as an error.
            options.help = true;
        } else if (arg == "--scene") {
            if (!value(options.scene)) return std::nullopt;
        } else if (arg == "--edit") {
            if (!value(options.editScene)) return std::nullopt;
        } else if (arg == "--frames") {
            // Zero is accepted and is stored as a limit, unlike leaving the option out, which
            // stores none.
            if (!integer(whole, {0, kMaxFrames})) return std::nullopt;
            options.frames = whole;
        } else if (arg == "--seconds") {
            if (!decimal(n, {0, kMaxRunSeconds})) return std::nullopt;
            options.seconds = n;
        } else if (arg == "--dt") {
            if (!decimal(n, {kMinFrameSeconds, kMaxFrameSeconds, " (the game clamps longer frames)"}))
                return std::nullopt;
            options.frameSeconds = static_cast<float>(n);
        } else if (arg == "--seed") {
            if (!integer(whole, {0, kMaxSeed})) return std::nullopt;
            // The limits keep the number within 32 unsigned bits, so the cast loses nothing.
            options.seed = static_cast<unsigned>(whole);
            options.seedGiven = true;
        } else if (arg == "--players") {
            if (!integer(whole, {1, kMaxPlayers})) return std::nullopt;
            options.players = static_cast<int>(whole);
        } else if (arg == "--bots") {
            if (!integer(whole, {1, kMaxPlayers})) return std::nullopt;
            options.bots = static_cast<int>(whole);
        } else if (arg == "--summary-json") {
            if (!value(options.summaryJsonPath)) return std::nullopt;
        } else if (arg == "--trace") {
            if (!value(options.tracePath)) return std::nullopt;
        } else if (arg == "--input") {
            if (!value(options.inputPath)) return std::nullopt;
        } else if (arg == "--record") {
            if (!value(options.recordPath)) return std::nullopt;
        } else if (arg == "--hash-every") {
            // The number is used as a divisor of the frame count, so 0 is refused; printing stays
            // off by leaving the option out.
            if (!integer(options.hashEvery, {1, kMaxFrames})) return std::nullopt;
        } else if (arg == "--content") {
            if (!value(options.contentDir)) return std::nullopt;
        } else if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--screenshot") {
            if (!value(options.screenshotPath)) return std::nullopt;
        } else if (arg == "--screenshot-frame") {
            // Frames are counted from 1 here, so 0 would name no frame.
            if (!integer(options.screenshotFrame, {1, kMaxFrames})) return std::nullopt;
        } else if (arg == "--width" || arg == "--height") {
            // Both sides share one range, and the conditional below picks the field to assign.
            if (!integer(whole, {kMinWindowSide, kMaxWindowSide})) return std::nullopt;
            (arg == "--width" ? options.windowWidth : options.windowHeight) = static_cast<int>(whole);
        } else if (arg == "--progress-every") {
            // The headless loop takes the frame number modulo this value, so it must not be 0.
            if (!integer(options.progressEvery, {1, kMaxFrames})) return std::nullopt;
        } else if (arg == "--quiet") {
            options.quiet = true;
        } else {
            // An argument without leading dashes ends up here too, as there are no positional
            // arguments.
            error = "unknown option \"" + arg + "\"";
            return std::nullopt;
        }
    }
    // A timeline would take the place of the devices whose input is to be recorded.
    if (!options.recordPath.empty() && !options.inputPath.empty()) {
        error = "--record records a window session's own devices; it cannot be combined with --input";
        return std::nullopt;
    }
    if (!options.recordPath.empty() && options.headless) {
        error = "--record records a window session; it cannot be combined with --headless";
        return std::nullopt;
    }
    return options;
}

} // namespace kx
