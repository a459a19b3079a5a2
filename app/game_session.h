#pragma once

// One game run: the world, its content, the first scene, the trace file and scripted input.
// Shared by the headless runner and the window.

#include "app/run_options.h"
#include "app/run_outcome.h"
#include "engine/scene/world.h"

#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace engine {
class InputSource;
}

namespace kx {

class KxBotInputSource;

class GameSession {
public:
    GameSession() = default;
    ~GameSession();

    // Loads content and the scene; false with `error` set when the run cannot start. A recorded
    // session given as input brings its own scene, seed, players and screen.
    bool start(const RunOptions& options, std::string& error);

    engine::World& world() { return *world_; }
    // The devices of a window run without a scripted timeline (which replaces them): the input
    // source, and with bots the source they play beside.
    void useDevices(std::unique_ptr<engine::InputSource> devices);
    // One frame; the trace file is flushed after it so a crash loses at most one frame.
    void step(float frameSeconds);
    // What follows each frame however it was stepped (here or by the window's loop): the trace
    // flushed, the state digest printed on the frames --hash-every asks for.
    void frameDone();
    // The replayed recording's frame times (frame 1 first); empty for other runs.
    const std::vector<float>& recordedFrameSeconds() const { return recordedFrameSeconds_; }
    // Whether the run has reached its frame or time limit, or the game asked to quit.
    bool finished(const RunOptions& options) const;
    bool quitRequested() const;
    // The scene the run started in.
    const std::string& firstScene() const { return firstScene_; }
    // "scene Sandbox: 600 frames, 10.00 s game time, 42 objects alive, 0 warnings, 0 errors,
    // hash 0123456789abcdef"
    std::string summary() const;
    // The same figures and the outcome, for --summary-json.
    nlohmann::json summaryJson() const;
    // How the play has gone so far (counted after every frame).
    const RunOutcome& outcome() const { return outcome_->outcome(); }

private:
    bool joinPlayers(int count, std::string& error);
    std::unique_ptr<engine::World> world_;
    std::unique_ptr<RunOutcomeTracker> outcome_;
    KxBotInputSource* bots_ = nullptr; // owned by the input system
    std::vector<float> recordedFrameSeconds_;
    long hashEvery_ = 0;
    std::ofstream trace_;
    std::string firstScene_;
};

} // namespace kx
