/*
 * Supplies the default input map, registers the settings' fields and keeps the record of who takes
 * part. JoinFirstPlayers writes that record without the selection screen, and playersMarkedInGame
 * reads it back as a number. The record is a list of flags by slot, so the slots taking part need
 * not be the first ones.
 */
#include "gameplay/game/kx_player_settings.h"

#include <algorithm>

namespace kx {

using namespace engine;

// The position of each name matters, as code looks names up by index: the selection screen reads
// 0, 11 and 13. A name inserted in the middle would shift all that follow it.
std::vector<std::string> KxPlayerSettings::defaultControlMap() {
    return {"Horizontal",
            "Vertical",
            "LookX",
            "LookY",
            "FireTrigger",
            "Reload",
            "EquipWeapon",
            "Sprint",
            "Aim",
            "ChangeWTrigger",
            "Roll",
            "Use",
            "Crouch",
            "ChangeWeapon",
            "Throw",
            "Fire",
            "Mouse ScrollWheel",
            "Melee"};
}

void KxPlayerSettings::describe(TypeBuilder<KxPlayerSettings>& t) {
    using S = KxPlayerSettings;
    t.field("playerName", &S::playerName);
    t.field("playerCtrlMap", &S::playerCtrlMap);
    t.field("useLives", &S::useLives);
    t.field("livesPerPlayer", &S::livesPerPlayer);
    t.field("respawnAfterDeathTimer", &S::respawnAfterDeathTimer, engine::atLeast(0));
    t.field("useSplitScreenForMultiplayer", &S::useSplitScreenForMultiplayer);
    t.field("singlePlayerThirdPerson", &S::singlePlayerThirdPerson);
    t.field("singlePlayerCamera", &S::singlePlayerCamera);
    t.field("thirdPersonCamera", &S::thirdPersonCamera);
    t.field("multiplayerCamera", &S::multiplayerCamera);
    t.field("UnselectedTextColor", &S::UnselectedTextColor);
    t.field("SelectedTextColor", &S::SelectedTextColor);
    // The names stand in the order of the GameMode values, from 0 to 4.
    t.enumField("TypeSelected", &S::TypeSelected,
                {"SinglePlayer", "Cooperative", "DeathMatch", "Survival", "TowerDefense"});
    t.field("availableCharacters", &S::availableCharacters);
    t.field("selectedCharacters", &S::selectedCharacters);
    t.field("playersInGame", &S::playersInGame);
    t.field("finalPlayerCount", &S::finalPlayerCount, engine::between(0, kPlayerSlots));
    t.field("GameType", &S::GameType);
    t.field("useSinglePlayerColor", &S::useSinglePlayerColor);
    t.field("singlePlayerColor", &S::singlePlayerColor);
    t.field("useCoopPlayerColor", &S::useCoopPlayerColor);
    t.field("coopPlayerColor", &S::coopPlayerColor);
    t.field("playerColor", &S::playerColor);
    t.field("teamColor", &S::teamColor);
    t.field("AlwaysShowPickups", &S::AlwaysShowPickups);
    t.field("ActivePickupColor", &S::ActivePickupColor);
    t.field("InactivePickupColor", &S::InactivePickupColor);
    t.field("showPickupText", &S::showPickupText);
    t.field("PickupTextColor", &S::PickupTextColor);
}

void KxPlayerSettings::JoinFirstPlayers(int count) {
    // Clamped first because fill_n below writes that many flags into a list of four: 6 becomes 4
    // and -1 becomes 0. A count of 2 marks slots 0 and 1 and leaves 2 and 3 unmarked.
    finalPlayerCount = std::clamp(count, 0, kPlayerSlots);
    playersInGame.assign(kPlayerSlots, false);
    std::fill_n(playersInGame.begin(), finalPlayerCount, true);
    selectedCharacters.clear();
}

int KxPlayerSettings::playersMarkedInGame() const {
    const auto marked = std::count(playersInGame.begin(), playersInGame.end(), true);
    // The list is a registered field and may hold more than four entries, hence the cap: six
    // marked slots give 4, while true, false, true, false gives 2.
    return std::min(static_cast<int>(marked), kPlayerSlots);
}

} // namespace kx
