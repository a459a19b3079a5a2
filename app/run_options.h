#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kx {

// What one run of the game does, from the command line.
struct RunOptions {
    std::string contentDir;            // default: the build's content folder, or KX_CONTENT_DIR
    std::string scene;                 // default: the first scene of the build list
    std::string editScene;             // --edit: open this scene in the level editor
    std::optional<long> frames;        // stop after this many frames
    std::optional<double> seconds;     // or after this much game time
    float frameSeconds = 1.0f / 60.0f; // fixed frame time of headless runs
    unsigned seed = 1;
    bool seedGiven = false;     // --seed was on the command line (a recording brings its own)
    std::optional<int> players; // players joined, as player selection leaves them (1 to 4)
    int bots = 0;               // players 1..bots are played by bots (joined with the others)
    // Write the run's summary and outcome as JSON here.
    std::string summaryJsonPath;
    std::string tracePath;      // JSON lines of messages, log lines, objects and scene loads
    std::string inputPath;      // scripted input timeline, or a recorded session
    std::string recordPath;     // window runs: write the session's input and frame times here
    long hashEvery = 0;         // > 0: print the world's state digest every this many frames
    bool headless = false;      // force headless even with a display
    std::string screenshotPath; // window runs: write this frame to PNG ...
    long screenshotFrame = 1;   // ... after drawing this frame
    int windowWidth = 1280;     // window runs: the window's size in screen coordinates
    int windowHeight = 720;
    bool quiet = false;        // no progress lines
    long progressEvery = 1000; // frames between two progress lines
    bool help = false;
};

// Returns the options, or an error message for an unknown or malformed option.
std::optional<RunOptions> parseRunOptions(const std::vector<std::string>& args, std::string& error);
std::string runOptionsUsage();

} // namespace kx
