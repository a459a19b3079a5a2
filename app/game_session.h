#pragma once

// One game run: the world, its content, the first scene, the trace file and scripted input.
// Shared by the headless runner and the window.

#include "app/run_options.h"
#include "engine/scene/world.h"

#include <fstream>
#include <memory>
#include <string>

namespace kx {

class GameSession {
public:
    GameSession() = default;
    ~GameSession();

    // Loads content and the scene; false with `error` set when the run cannot start.
    bool start(const RunOptions& options, std::string& error);

    engine::World& world() { return *world_; }
    // One frame; the trace file is flushed after it so a crash loses at most one frame.
    void step(float frameSeconds);
    // Whether the run has reached its frame or time limit, or the game asked to quit.
    bool finished(const RunOptions& options) const;
    bool quitRequested() const;
    // "scene Sandbox: 600 frames, 10.00 s game time, 42 objects alive, 0 warnings, 0 errors"
    std::string summary() const;

private:
    bool joinPlayers(int count, std::string& error);
    std::unique_ptr<engine::World> world_;
    std::ofstream trace_;
    std::string firstScene_;
};

} // namespace kx
