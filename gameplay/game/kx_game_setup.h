#pragma once

// The level's game director: the top component of every playable level, on the object tagged
// "Game". It creates the player characters at the spawn points as its own children (so their
// "PlayerDied" and "NewFrag" reach it), gives them numbers, teams, colours, input names and
// split-screen viewports, creates the shared camera, counts lives, respawns, remembers where
// players died, and runs the match rules of each mode: frags and winners, survival waves, end
// zones, level complete, game over and the next level.
//
// Its source is split by concern: level start and players (kx_game_setup.cpp), lives, respawn
// and death positions (kx_game_setup_respawn.cpp), the shared camera and split screen
// (kx_game_setup_camera.cpp), match rules (kx_game_setup_rules.cpp), survival waves
// (kx_game_setup_survival.cpp) and the HUD texts (kx_game_setup_hud.cpp).
//
// Slots are 0 to 3 inside the director; the player number the rest of the game sees is the
// slot + 1. Every per-player list holds kPlayerSlots entries from the level start on.
//
// A level may also place its players under the director instead of spawning them (no
// character templates or no player settings): those take the slots of their numbers and are
// treated as spawned players. A placed player character without a relay (KxNumberedPlayer, the
// older character) takes the slot of its number too, so its arrival at an end zone counts.

#include "engine/content/asset.h"
#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/object_ref.h"

#include <optional>
#include <string>
#include <vector>

namespace engine {
class Text;
}

namespace kx {

class KxCharacter;
class KxCharacterController;
class KxCharacterInventory;
class KxEnemySpawner;
class KxGameSetupObjectives;
class KxLevelSettings;
class KxPlayerSettings;
struct KxSurvivalWave;
class KxSurvivalWavesSetup;
class KxTopDownMutiplayerCam;
class KxWeaponList;

class KxGameSetup : public engine::Reflect<KxGameSetup, engine::Component> {
public:
    static constexpr const char* kTypeName = "KxGameSetup";
    static void describe(engine::TypeBuilder<KxGameSetup>& t);

    static constexpr int kPlayerSlots = 4;
    static constexpr int kTeams = 2;
    static constexpr int kUnlimitedLives = 99999; // stands for a negative livesPerPlayer

    enum class GameMode {
        SinglePlayer = 0,
        Coop = 1,
        DeathMatch = 2,
        TeamDeathMatch = 3,
        TowerDefense = 4,
        Survival = 5
    };
    enum class GameStage { inGame = 0, EndedMatch = 1, levelComplete = 2 };
    enum class SurvivalStage { Start = 0, InWave = 1, WaitingWave = 2, EndedMatch = 3 };

    // Co-operative slot states.
    static constexpr const char* kStateInGame = "InGame";
    static constexpr const char* kStateRespawning = "Respawning";
    static constexpr const char* kStateDead = "Dead";
    static constexpr const char* kStateNone = "None";

    // ---- fields, in declaration order (describe() lists them all) ---------------------------
    GameMode mode = GameMode::Coop;
    int actualPlayerCount = 4; // from the player selection at start; always 4 in team deathmatch
    std::vector<engine::TemplateRef> playersPrefabs; // character template of each slot
    // The players of each slot (run time).
    std::vector<engine::ObjectRef> actualPlayerPrefabs = std::vector<engine::ObjectRef>(kPlayerSlots);
    std::vector<engine::Ref<KxCharacter>> playerCharacters =
        std::vector<engine::Ref<KxCharacter>>(kPlayerSlots);
    std::vector<engine::Ref<KxCharacterController>> playersControllers =
        std::vector<engine::Ref<KxCharacterController>>(kPlayerSlots);
    std::vector<engine::Ref<KxCharacterInventory>> playersInventorys =
        std::vector<engine::Ref<KxCharacterInventory>>(kPlayerSlots);
    std::vector<engine::ObjectRef> playersForCamera; // the living players the shared camera frames
    std::vector<engine::ObjectRef> playersSpawnPos;  // spawn point n is slot n's own
    std::vector<bool> spawnPointFull;                // occupancy of each spawn point, copied every frame
    // Read for the selected characters, the player count and the slots in play.
    engine::AssetRef<KxPlayerSettings> playersSettings;
    engine::AssetRef<KxLevelSettings> levelSettings;
    engine::AssetRef<KxWeaponList> weaponList;
    // The objectives manager on the director's own object (single-player and co-operative).
    engine::Ref<engine::Component> objectivesManager;
    std::vector<std::string> weaponNames; // weapon name of each weapon-table entry
    GameStage stage = GameStage::inGame;
    int actualLevel = 0; // index of this level in its level list
    std::vector<engine::ObjectRef> pickups;
    std::vector<engine::Vec3> playersDeathPos = std::vector<engine::Vec3>(kPlayerSlots, engine::Vec3(0.0f));
    bool useLives = false;
    std::vector<int> livesPerPlayer = std::vector<int>(kPlayerSlots, 0);
    std::vector<bool> playerReachedEndZone = std::vector<bool>(kPlayerSlots, false);
    engine::TemplateRef LevelCompleteUI;
    engine::TemplateRef GameOverUI;
    engine::ObjectRef actualGameOverUI;
    std::vector<std::string> coopPlayerStates = std::vector<std::string>(kPlayerSlots);
    std::vector<float> respawnTimers = std::vector<float>(kPlayerSlots, 0.0f); // seconds
    int fragsToWin = 10;
    std::vector<engine::Ref<engine::Text>> fragCounter; // one per player, under one parent
    std::vector<int> playersFrags = std::vector<int>(kPlayerSlots, 0);
    engine::Ref<engine::Text> playerWinsText;
    // Read for lives, respawn delay, split screen, the shared camera template and the colours.
    engine::AssetRef<KxPlayerSettings> playerSettings;
    std::vector<engine::Ref<engine::Text>> teamfragCounter;   // two, under one parent
    std::vector<int> teamFrags = std::vector<int>(kTeams, 0); // index 0 team 1, index 1 team 2
    SurvivalStage survivalStage = SurvivalStage::Start;
    engine::AssetRef<KxSurvivalWavesSetup> survivalSetup;
    std::vector<engine::Ref<KxEnemySpawner>> enemySpawners;
    int actualWave = -1;   // index of the current wave; -1 before the first
    int actualWaveHUD = 0; // number of the current wave as shown
    int waveEnemiesSpawned = 0;
    int waveEnemiesDeath = 0;
    int totalEnemiesSpawned = 0;
    bool displayTimer = true; // kept as content data; nothing reads it
    engine::Ref<engine::Text> HUDSurvivalTimer;
    engine::Ref<engine::Text> HUDSurvivalActualWave;
    float survivalTimer = 0.0f;    // seconds since the survival match started
    float interWavesTimer = 0.0f;  // seconds since the last wave ended
    float actualWaveTimer = 0.0f;  // seconds since the current wave started
    float waveSpawnTimer = 0.0f;   // seconds since the last survival spawn
    float timeBetweenSpawn = 0.0f; // seconds; the current wave's spawn interval
    bool useSplitScreen = false;   // each player has an own camera and viewport
    bool useSingleScreenCameraLimits = false;
    engine::Vec2 targetHeightVariation{8.0f, 50.0f};
    float targetHeightDistanceFactor = 1.0f;
    float targetHeightCorrection = -3.0f;
    engine::Ref<KxTopDownMutiplayerCam> actualCameraScript; // the shared camera

    // ---- level start and players (kx_game_setup.cpp) ----------------------------------------
    void onStart() override;
    void update() override; // test keys, start buttons, respawn timers, spawn points, survival
    void StartGame();
    void initializeEndzones();
    void NewMultiplayerMatch(int playerCount);
    void SpawnPlayer(int playerNumber, bool randomPos); // the argument is a slot
    void DestroyPlayer(int playerNumber);               // the argument is a slot
    // Credits experience to a player and updates his weapon levels; numbers outside 1..4 and
    // empty slots are ignored.
    void SetXP(int plyrNmb, int XpPoints);
    // Uniform index among the spawn points.
    int RandomNum();

    // ---- lives, respawn and death positions (kx_game_setup_respawn.cpp) --------------------
    void ResetLives();
    void RespawnPlayer(int plyNmb); // the argument is a slot
    void UpdateRespawnTimers();
    void PlayerSpawned();
    // Loads the active scene again; the level start then resumes when a game over asked for it.
    void RestartLvlFromLastObjective();
    void PlayerDied(int playerNumber);                // player number 1..4
    void UpdateLastPlayerPos(int thePlayer);          // slot
    void UpdateLastPlayerPosObjective(int thePlayer); // slot

    // ---- shared camera and split screen (kx_game_setup_camera.cpp) --------------------------
    void CreateCamera();
    void SetPlayersForCamera();
    // The centre of the players in play; the last centre when none is alive.
    engine::Vec3 GetCameraCenter();
    void SetCamSplitScreen(engine::SceneObject& camera, float x, float y, float width, float height);

    // ---- match rules (kx_game_setup_rules.cpp) ----------------------------------------------
    void NewFrag(int team);
    void SetPlayerWin(int playerToWin);          // slot
    void SetTeamWin(int teamToWin);              // 0 = team 1, 1 = team 2
    void PlayerReachedEndZone(int playerNumber); // player number 1..4
    void SetLevelComplete();
    void LevelDone();
    void LoadNextLevel();
    void CallEnemiesToStop();
    void GameOver();

    // ---- survival waves (kx_game_setup_survival.cpp) ----------------------------------------
    void StartSurvivalMode();
    void UpdateSurvivalGame();
    void SetSurvivalWave();
    void SurvivalSpawnEnemy();
    void InterWaveSetup();
    void EnemyDead();
    void SetSurvivalStage(SurvivalStage sStage) { survivalStage = sStage; }

    // ---- HUD texts (kx_game_setup_hud.cpp) --------------------------------------------------
    void ResetFragHUD();
    void UpdateFragHUD();
    void OrganizeFragHUD();
    // "00" pattern: at least two digits, the sign in front (7 -> "07", -1 -> "-01").
    static std::string fragText(int frags);

    // ---- queries shared by the halves -------------------------------------------------------
    static bool validSlot(int slot) { return slot >= 0 && slot < kPlayerSlots; }
    // The start button of a player number: "Player1Start" to "Player4Start".
    static std::string startButton(int playerNumber);
    // The slot's character exists and has died; never true for an empty or destroyed slot.
    bool slotDead(int slot) const;
    // The slot is marked in playersSettings.playersInGame.
    bool slotInGame(int slot) const;
    // Where the slot's player is: its model, which the controller moves (the actor object
    // stays where it was created). Empty when the slot has no player.
    std::optional<engine::Vec3> playerPosition(int slot) const;
    KxGameSetupObjectives* objectives() const;

private:
    // ---- level start steps ----------------------------------------------------------------
    void readPlayerSelection();
    void makePlayerArrays();
    void initializePickups();
    // Players that the scene places under the director take the slots of their numbers.
    void startPlacedPlayers();
    void startNumberedPlayer(engine::SceneObject& placed);
    void spawnPlayersInGame();
    void modeSetup();
    void resumeAfterGameOver();
    // ---- spawning steps -------------------------------------------------------------------
    int spawnPointIndex(int slot, bool randomPos);
    void findPlayerParts(int slot, engine::SceneObject& player);
    void setupPlayerHUD(int slot);
    void setupTeamAndColors(int slot);
    void setupPlayerCamera(int slot);
    // ---- frame steps ----------------------------------------------------------------------
    void multiplayerTestKeysStep();
    void levelStartButtonStep();
    void rejoinStep();
    void spawnPointsStep();
    // ---- death and game-over steps ---------------------------------------------------------
    void coopDeath(int slot);
    void startNewGame();
    // ---- helpers --------------------------------------------------------------------------
    void handCameraPlayers();
    void showGameOverScreen();
    void saveResumeState();
    int resumeObjective(int objective) const; // clamped into the manager's objectives
    const KxSurvivalWave* currentWave() const;
    bool endZoneAllowed() const;
    void colorText(engine::Text& text, const std::vector<engine::Color>& colors, int index) const;

    engine::Vec3 lastCameraCenter{0.0f};
    bool warnedBadWave = false; // the survival set-up fault is logged once
};

} // namespace kx
