#pragma once

// Who plays and how players look: a shared settings asset read by the director, the menus and
// the characters.

#include "engine/content/asset.h"
#include "engine/core/math.h"
#include "engine/scene/object_ref.h"

#include <string>
#include <vector>

namespace kx {

class KxPlayerSettings : public engine::Reflect<KxPlayerSettings, engine::Asset> {
public:
    static constexpr const char* kTypeName = "KxPlayerSettings";
    static void describe(engine::TypeBuilder<KxPlayerSettings>& t);
    // The 18 input names of the map, "Horizontal" (0) to "Melee" (17).
    static std::vector<std::string> defaultControlMap();
    static constexpr int kPlayerSlots = 4;
    // The settings the menus, the director and the characters share.
    static constexpr const char* kSharedPath = "settings/player_settings.json";

    // The main menu's choice of game; it picks the level list.
    enum class GameMode { SinglePlayer = 0, Cooperative = 1, DeathMatch = 2, Survival = 3, TowerDefense = 4 };

    std::vector<std::string> playerName{"Player 1", "Player 2", "Player 3", "Player 4"}; // display names
    // Input names by action index; players 2 to 4 append their number (KxUtils::SetMultiplayerInputs).
    std::vector<std::string> playerCtrlMap = defaultControlMap();
    bool useLives = false;
    int livesPerPlayer = 3;              // negative: unlimited
    float respawnAfterDeathTimer = 3.0f; // seconds
    bool useSplitScreenForMultiplayer = false;
    bool singlePlayerThirdPerson = false;   // a player's own camera is the third-person rig
    engine::TemplateRef singlePlayerCamera; // top-down rig of a player's own camera
    engine::TemplateRef thirdPersonCamera;
    engine::TemplateRef multiplayerCamera; // the shared rig the director creates
    engine::Color UnselectedTextColor{0.2f, 0.2f, 0.8f, 1.0f};
    engine::Color SelectedTextColor{0.3f, 0.8f, 0.3f, 1.0f};
    // SinglePlayer and Cooperative make player 1 create the persistent player record.
    GameMode TypeSelected = GameMode::SinglePlayer;
    std::vector<engine::TemplateRef> availableCharacters; // offered in player selection
    // Written by player selection: the character of each slot and the slots that take part.
    std::vector<engine::TemplateRef> selectedCharacters;
    std::vector<bool> playersInGame;
    int finalPlayerCount = 0; // players that joined in player selection
    int GameType = 0;         // kept as content data; nothing reads it
    bool useSinglePlayerColor = false;
    engine::Color singlePlayerColor{0, 0, 0, 0};
    bool useCoopPlayerColor = false;
    std::vector<engine::Color> coopPlayerColor;
    std::vector<engine::Color> playerColor;
    std::vector<engine::Color> teamColor;
    bool AlwaysShowPickups = false; // pickups show their marker with nobody on them
    engine::Color ActivePickupColor{0.2f, 1.0f, 0.2f, 1.0f};
    engine::Color InactivePickupColor{0.3f, 0.3f, 0.3f, 0.4f};
    bool showPickupText = false; // pickups show their name while a player stands on them
    engine::Color PickupTextColor{0.2f, 1.0f, 0.2f, 1.0f};

    // As player selection leaves the settings when the first `count` players (1 to 4) joined
    // and kept the characters of the level: a level started on its own plays that many.
    void JoinFirstPlayers(int count);
    // Slots marked in playersInGame.
    int playersMarkedInGame() const;
};

} // namespace kx
