/*
 * Registers the level asset's fields by name, linking each name to its member.
 */
#include "gameplay/game/kx_level_settings.h"

namespace kx {

using namespace engine;

void KxLevelSettings::describe(TypeBuilder<KxLevelSettings>& t) {
    using L = KxLevelSettings;
    t.field("selectRandomLevel", &L::selectRandomLevel);
    // The bound is a floor without a ceiling: after the last level LoadNextLevel stores an index
    // past the list's end.
    t.field("actualLevel", &L::actualLevel, engine::atLeast(0));
    t.field("availableSinglePlayerLevels", &L::availableSinglePlayerLevels);
    t.field("availableCoopLevels", &L::availableCoopLevels);
    t.field("availableMultiplayerLevels", &L::availableMultiplayerLevels);
    t.field("availableSurvivalLevels", &L::availableSurvivalLevels);
    t.field("availableTowerDefenseLevels", &L::availableTowerDefenseLevels);
}

} // namespace kx
