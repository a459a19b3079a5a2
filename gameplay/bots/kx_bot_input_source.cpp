/*
 * Gathers input into one list per poll, the other source's events first, then the bots' in player
 * order.
 */
#include "gameplay/bots/kx_bot_input_source.h"

namespace kx {

KxBotInputSource::KxBotInputSource(engine::World& world, int botCount,
                                   std::unique_ptr<engine::InputSource> others)
    : world_(world), others_(std::move(others)) {
    // A botCount below 1 makes no bots; 2 makes players 1 and 2.
    for (int player = 1; player <= botCount; ++player)
        bots_.emplace_back(player);
}

void KxBotInputSource::poll(std::vector<engine::InputEvent>& out) {
    if (others_) others_->poll(out);
    for (KxBotPlayer& bot : bots_)
        bot.play(world_, out);
}

} // namespace kx
