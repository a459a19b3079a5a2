#include "gameplay/game/kx_player_settings.h"

namespace kx {

using namespace engine;

void KxPlayerSettings::describe(TypeBuilder<KxPlayerSettings>& t) {
    t.field("useSinglePlayerColor", &KxPlayerSettings::useSinglePlayerColor);
    t.field("singlePlayerColor", &KxPlayerSettings::singlePlayerColor);
    t.field("useCoopPlayerColor", &KxPlayerSettings::useCoopPlayerColor);
    t.field("coopPlayerColor", &KxPlayerSettings::coopPlayerColor);
    t.field("playerColor", &KxPlayerSettings::playerColor);
    t.field("teamColor", &KxPlayerSettings::teamColor);
}

} // namespace kx
