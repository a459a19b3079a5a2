#pragma once

// The level scenes of each kind of game, in play order, and the index of the level being
// played. Player selection picks the list by the main menu's choice and sets the index; the
// game director copies the index at level start and advances it when a level is done.

#include "engine/content/asset.h"

#include <string>
#include <vector>

namespace kx {

class KxLevelSettings : public engine::Reflect<KxLevelSettings, engine::Asset> {
public:
    static constexpr const char* kTypeName = "KxLevelSettings";
    static void describe(engine::TypeBuilder<KxLevelSettings>& t);

    bool selectRandomLevel = false; // player selection starts at a random entry of the list
    int actualLevel = 0;            // index in the current kind of game's list
    std::vector<std::string> availableSinglePlayerLevels;
    std::vector<std::string> availableCoopLevels;
    // Deathmatch levels; player selection loads no level while this list is empty.
    std::vector<std::string> availableMultiplayerLevels;
    std::vector<std::string> availableSurvivalLevels;
    std::vector<std::string> availableTowerDefenseLevels;
};

} // namespace kx
