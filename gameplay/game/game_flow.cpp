/*
 * Drops the persistent player record, and records the level index before starting a background
 * scene load, so that the index is already right when the new scene starts.
 */
#include "gameplay/game/game_flow.h"

#include "engine/content/scene_manager.h"
#include "engine/scene/world.h"
#include "gameplay/game/kx_level_settings.h"
#include "gameplay/game/kx_player_info.h"

#include <algorithm>

namespace kx {

using namespace engine;

void ForgetPlayerRecord(World& world) {
    if (KxPlayerInfo* record = KxPlayerInfo::player1(world)) world.destroy(record->object());
}

void LoadMission(World& world, const std::string& scene, KxLevelSettings* levels) {
    if (levels) {
        // A scene found third in the list sets the index to 2.
        const std::vector<std::string>& list = levels->availableSinglePlayerLevels;
        auto found = std::find(list.begin(), list.end(), scene);
        if (found != list.end()) levels->actualLevel = static_cast<int>(found - list.begin());
    }
    world.scenes().loadSceneAsync(scene);
}

} // namespace kx
