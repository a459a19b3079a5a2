#pragma once

// The input of a run with bots: what another source delivers (a timeline, the devices, or
// nothing), then the pad events of each bot, player n on pad n. Bots act only through these
// events and the input map, as a person at a pad does.

#include "engine/input/input_event.h"
#include "gameplay/bots/kx_bot_player.h"

#include <memory>
#include <vector>

namespace engine {
class World;
}

namespace kx {

class KxBotInputSource final : public engine::InputSource {
public:
    // Bots for players 1..botCount; `others` may be null.
    KxBotInputSource(engine::World& world, int botCount, std::unique_ptr<engine::InputSource> others);

    void poll(std::vector<engine::InputEvent>& out) override;
    // Replaces the other source (a window's devices, once the window is up).
    void setOthers(std::unique_ptr<engine::InputSource> others) { others_ = std::move(others); }

private:
    engine::World& world_;
    std::vector<KxBotPlayer> bots_;
    std::unique_ptr<engine::InputSource> others_;
};

} // namespace kx
