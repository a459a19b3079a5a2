#pragma once

// A quit request raised by gameplay (the demo's Escape key) for the application to act on:
// the main loop reads `world.findSystem<kx::ApplicationQuit>()` and ends the run when it
// reports `quitRequested()`. Gameplay never ends the process itself.

#include "engine/scene/world_system.h"

namespace kx {

class ApplicationQuit : public engine::WorldSystem {
public:
    explicit ApplicationQuit(engine::World& world) : WorldSystem(world) {}

    void requestQuit() { requested_ = true; }
    bool quitRequested() const { return requested_; }

private:
    bool requested_ = false;
};

} // namespace kx
