/*
 * Checks what the game makes of its command line: unusable values end the run with an exit code
 * and a message, valid ones arrive in the options unchanged. The refused values and the unusable
 * timelines go through the whole runner, which is called inside the test process with a made-up
 * argument list while its output streams are captured. The accepted values go to the parser alone,
 * so no game is started for them. Exit code 2 stands for a bad command line, 1 for a timeline that
 * fails although the options are well formed.
 */
#include "app/game_runner.h"
#include "app/run_options.h"
#include "support/test_world.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

// The errors are the captured stderr text; what the run prints to stdout is dropped.
struct RunResult {
    int exitCode;
    std::string errors;
};

// The arguments are taken by value because argv needs writable characters that this function owns.
// The program name goes in first: inserting it after the pointers were collected could leave them
// dangling. {"--frames", "nan"} thus becomes an argc of 3.
RunResult runGameWith(std::vector<std::string> args) {
    args.insert(args.begin(), "kx_game");
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    ::testing::internal::CaptureStderr();
    ::testing::internal::CaptureStdout();
    // Both captures begin before the run and end after it. GoogleTest allows one capture per
    // stream at a time, so each must be ended before the next call can begin its own.
    const int code = kx::runGame(static_cast<int>(argv.size()), argv.data());
    ::testing::internal::GetCapturedStdout();
    return {code, ::testing::internal::GetCapturedStderr()};
}

TEST(RunOptionsLimits, BadNumbersAndEmptyValuesExitWithTwoNamingOptionAndReason) {
    // Each message is the start of the expected error, so later entries for an option may leave
    // out the range. Several values lie just past a limit or a type: 4294967297 is 2^32 + 1 and
    // would become 1 if cut to 32 bits, 99999999999999999999 exceeds the largest signed 64-bit
    // number, and 1e-400 is too small for a double. The last two entries are options that cannot
    // be combined.
    struct Case {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"--frames", "nan"}, "--frames: \"nan\" is not a whole number in decimal digits"},
        {{"--frames", "inf"}, "--frames: \"inf\" is not a whole number"},
        {{"--frames", "1e30"}, "--frames: \"1e30\" is not a whole number"},
        {{"--frames", "1.7"}, "--frames: \"1.7\" is not a whole number"},
        {{"--frames", "0x10"}, "--frames: \"0x10\" is not a whole number"},
        {{"--frames", " 5"}, "--frames: \" 5\" is not a whole number"},
        {{"--frames", "-1"},
         "--frames: \"-1\" is out of range; expected a number of at least 0 and at most "
         "9223372036854775807"},
        {{"--frames", "99999999999999999999"}, "--frames: \"99999999999999999999\" is out of range"},
        {{"--seed", "nan"}, "--seed: \"nan\" is not a whole number"},
        {{"--seed", "1e12"}, "--seed: \"1e12\" is not a whole number"},
        {{"--seed", "4294967297"},
         "--seed: \"4294967297\" is out of range; expected a number of at least 0 and "
         "at most 4294967295"},
        {{"--seed", "-1"}, "--seed: \"-1\" is out of range"},
        {{"--dt", "nan"}, "--dt: \"nan\" is not finite"},
        {{"--dt", "1e9"},
         "--dt: \"1e9\" is out of range; expected a number of at least 0.0001 and at most "
         "0.333333 (the game clamps longer frames)"},
        {{"--dt", "0.34"}, "--dt: \"0.34\" is out of range"},
        {{"--dt", "1e-400"}, "--dt: \"1e-400\" is out of range"},
        {{"--dt", "0x10"}, "--dt: \"0x10\" is not a number"},
        {{"--seconds", "nan"}, "--seconds: \"nan\" is not finite"},
        {{"--seconds", "inf"}, "--seconds: \"inf\" is not finite"},
        {{"--seconds", "-1"},
         "--seconds: \"-1\" is out of range; expected a number of at least 0 and at most 1e+09"},
        {{"--seconds", "1e30"}, "--seconds: \"1e30\" is out of range"},
        {{"--players", "0"},
         "--players: \"0\" is out of range; expected a number of at least 1 and at most 4"},
        {{"--players", "5"}, "--players: \"5\" is out of range"},
        {{"--bots", "0"}, "--bots: \"0\" is out of range; expected a number of at least 1 and at most 4"},
        {{"--bots", "5"}, "--bots: \"5\" is out of range"},
        {{"--summary-json", ""}, "--summary-json: the value is empty"},
        {{"--progress-every", "0"}, "--progress-every: \"0\" is out of range; expected a number of at least 1"},
        {{"--screenshot-frame", "0"},
         "--screenshot-frame: \"0\" is out of range; expected a number of at least 1"},
        {{"--scene", ""}, "--scene: the value is empty"},
        {{"--input", ""}, "--input: the value is empty"},
        {{"--headless", "--content"}, "--content needs a value"},
        {{"--width", "239"},
         "--width: \"239\" is out of range; expected a number of at least 240 and at most 8192"},
        {{"--height", "8193"}, "--height: \"8193\" is out of range"},
        {{"--hash-every", "0"}, "--hash-every: \"0\" is out of range; expected a number of at least 1"},
        {{"--record", "a.json", "--input", "b.json"}, "--record records a window session's own devices"},
        {{"--headless", "--record", "a.json"}, "--record records a window session; it cannot be combined"},
    };
    for (const Case& c : cases) {
        // The first and last argument name the case, which for a pair is the option and its value.
        SCOPED_TRACE(c.args.front() + " " + c.args.back());
        RunResult result = runGameWith(c.args);
        EXPECT_EQ(result.exitCode, 2);
        // The match must be at position 0, so nothing may be printed to stderr ahead of this
        // message.
        EXPECT_EQ(result.errors.rfind(std::string("kx_game: ") + c.message, 0), 0u) << result.errors;
    }
}

TEST(RunOptionsLimits, KeepsEveryValidFormAndItsEdges) {
    // The expected options name one field and leave the rest at their defaults. Since twelve
    // fields are compared for every case, "--players 4" must give 4 players and also leave the
    // seed and the others as they were. Many values are the limits themselves, such as 1 and 4
    // players, where the table above refuses 0 and 5.
    struct Case {
        std::vector<std::string> args;
        kx::RunOptions expected;
    } cases[] = {
        {{"--frames", "0"}, {.frames = 0}},
        {{"--frames", "9223372036854775807"}, {.frames = 9223372036854775807L}},
        {{"--seconds", "0"}, {.seconds = 0.0}},
        {{"--seconds", "2.5"}, {.seconds = 2.5}},
        {{"--seconds", "1e9"}, {.seconds = 1e9}},
        {{"--dt", "0.0001"}, {.frameSeconds = 0.0001f}},
        {{"--dt", "1e-2"}, {.frameSeconds = 0.01f}},
        {{"--dt", "0.3333"}, {.frameSeconds = 0.3333f}},
        {{"--seed", "0"}, {.seed = 0}},
        {{"--seed", "4294967295"}, {.seed = 4294967295u}},
        {{"--screenshot-frame", "1"}, {.screenshotFrame = 1}},
        {{"--screenshot-frame", "600"}, {.screenshotFrame = 600}},
        {{"--players", "1"}, {.players = 1}},
        {{"--players", "4"}, {.players = 4}},
        {{"--width", "844"}, {.windowWidth = 844}},
        {{"--height", "240"}, {.windowHeight = 240}},
        {{"--hash-every", "600"}, {.hashEvery = 600}},
        {{"--bots", "1"}, {.bots = 1}},
        {{"--bots", "4"}, {.bots = 4}},
        {{"--summary-json", "run.json"}, {.summaryJsonPath = "run.json"}},
        {{"--progress-every", "3600"}, {.progressEvery = 3600}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front() + " " + c.args.back());
        std::string error;
        // The parser takes the arguments without the program name, unlike the runner.
        std::optional<kx::RunOptions> options = kx::parseRunOptions(c.args, error);
        // ASSERT, because the comparisons below dereference the options.
        ASSERT_TRUE(options) << error;
        EXPECT_EQ(options->frames, c.expected.frames);
        EXPECT_EQ(options->seconds, c.expected.seconds);
        // 0.0001, 0.01 and 0.3333 have no exact binary form, so a few units in the last place are
        // allowed. The seconds in the table (0, 2.5 and 1e9) are exact and can be compared with
        // EXPECT_EQ.
        EXPECT_FLOAT_EQ(options->frameSeconds, c.expected.frameSeconds);
        EXPECT_EQ(options->seed, c.expected.seed);
        EXPECT_EQ(options->screenshotFrame, c.expected.screenshotFrame);
        EXPECT_EQ(options->players, c.expected.players);
        EXPECT_EQ(options->windowWidth, c.expected.windowWidth);
        EXPECT_EQ(options->windowHeight, c.expected.windowHeight);
        EXPECT_EQ(options->hashEvery, c.expected.hashEvery);
        EXPECT_EQ(options->bots, c.expected.bots);
        EXPECT_EQ(options->summaryJsonPath, c.expected.summaryJsonPath);
        EXPECT_EQ(options->progressEvery, c.expected.progressEvery);
    }
}

// A timeline that cannot be used stops the run before the first frame with exit code 1.
TEST(RunOptionsLimits, UnusableInputTimelineStopsTheRunNamingFileAndReason) {
    // GoogleTest's temporary directory ends with a separator, so file names are appended to it
    // directly.
    const std::string directory = ::testing::TempDir();
    const std::string unordered = directory + "kx_unordered_timeline.json";
    // The second event has an earlier frame than the first, 4 after 5. Entries count from 0, hence
    // the "[1].frame" in the expected message.
    std::ofstream(unordered) << R"([{"frame": 5, "type": "keyDown", "key": "W"},
                                    {"frame": 4, "type": "keyUp", "key": "W"}])";
    // The first two paths fail on opening, the third opens and fails on its content.
    const std::pair<std::string, std::string> cases[] = {
        {directory, directory + ": cannot open: a directory, not a timeline file"},
        {directory + "kx_missing_timeline.json",
         directory + "kx_missing_timeline.json: cannot open: no such file"},
        {unordered, unordered + ": [1].frame: 4 comes after frame 5"},
    };
    for (const auto& [path, message] : cases) {
        SCOPED_TRACE(path);
        // All the other options are valid, so the timeline is the one reason to stop. Should it be
        // accepted after all, "--frames 1" keeps the run to a single frame.
        RunResult result = runGameWith(
            {"--headless", "--quiet", "--frames", "1", "--content", test::contentDir(), "--input", path});
        EXPECT_EQ(result.exitCode, 1);
        // Here the message may stand anywhere in the error output, not just at its start.
        EXPECT_NE(result.errors.find("kx_game: " + message), std::string::npos) << result.errors;
    }
    // This is the only file the test created; the other two paths are the directory itself and a
    // name that was never written.
    std::filesystem::remove(unordered);
}

} // namespace
