#pragma once

// A window session written out for replay: the scene, seed, players and bots it started with, the
// screen it was played on, the real time of every frame and every device event with its frame.
// `--input` replays such a file headless to the same state, frame by frame.

#include "app/run_options.h"
#include "engine/input/scripted_input_source.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace kx {

struct SessionRecording {
    static constexpr int kVersion = 1;

    std::string scene;
    unsigned seed = 1;
    std::optional<int> players;
    int bots = 0; // players 1..bots were played by bots, which play them again in the replay
    int screenWidth = 1280, screenHeight = 720;
    std::vector<float> frameSeconds;
    std::vector<engine::ScriptedInputSource::TimedEvent> events;

    nlohmann::json toJson() const;
    // False with `error` when the file cannot be written.
    bool write(const std::string& path, std::string& error) const;

    // The start of a recorded session (scene, seed, players, bots, screen; its events and frame times
    // are the scripted input source's to read): nothing for a plain timeline (a list), false
    // with `error` when the start is malformed.
    static bool readStart(const nlohmann::json& json, std::optional<SessionRecording>& out,
                          std::string& error);
    // The replay runs the recorded scene, seed, players and bots; false with `error` when the command
    // line asks for other ones (that would not be the recorded run).
    bool applyStart(RunOptions& options, std::string& error) const;
};

} // namespace kx
