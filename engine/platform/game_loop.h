#pragma once

// The windowed frame loop: pump events, step the world by the real (clamped) frame time,
// draw, optionally screenshot, swap. The world splits each frame into its fixed physics steps.

#include <cstdint>
#include <functional>
#include <string>

namespace engine {

class GameWindow;
class World;

struct GameLoopOptions {
    float maxFrameSeconds = 0.1f;   // longer frames are shortened to this
    float fixedFrameSeconds = 0.0f; // > 0: every frame advances exactly this (reproducible runs)
    int64_t frameLimit = 0;         // > 0: stop after this many frames
    int64_t screenshotFrame = -1;   // >= 0: after drawing this frame (counted from 0), save...
    std::string screenshotPath;     // ...the picture here
    // Called at the start of every frame, before the world steps (scripted input, the lead's
    // own per-frame work); returning false ends the loop.
    std::function<bool(int64_t frame)> beforeFrame;
    // Called after the world has stepped, with the frame time it stepped by (a recording).
    std::function<void(float seconds)> afterStep;
};

struct GameLoopResult {
    int64_t frames = 0;
    bool quitByUser = false;
    bool screenshotSaved = false;
};

GameLoopResult runGameLoop(GameWindow& window, World& world, const GameLoopOptions& options);

} // namespace engine
