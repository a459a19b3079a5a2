#pragma once

// A level for the game director's tests: a floor, four spawn points, the director with the
// fields a case gives, and the real player template (armed with a rifle), all in a content
// folder that links the shipped content and adds the test's settings, screens and scenes.

#include "engine/content/content_store.h"
#include "engine/content/scene_manager.h"
#include "engine/scene/world.h"
#include "gameplay/actors/kx_collision_matrix.h"
#include "gameplay/characters/kx_character.h"
#include "gameplay/characters/kx_character_controller.h"
#include "gameplay/game/kx_game_setup.h"
#include "gameplay/game/kx_game_setup_objectives.h"
#include "gameplay/game/kx_game_setup_spawn_point.h"
#include "gameplay/game/kx_player_info.h"
#include "gameplay/gameplay_types.h"
#include "support/input_driver.h"
#include "support/linked_content.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace test {

// The shipped player with a rifle, so that experience shows in a weapon's damage.
inline constexpr const char* kArmedPlayer = R"({"version": 1, "root": {
  "name": "Player",
  "components": [
    {"component": "KxCharacter", "type": "player", "Name": "Player", "actorPrefab": ["templates/characters/soldier_model.json"],
     "actorAnimController": "animation/humanoid.json", "HUD": "templates/hud/actor_hud.json", "useRagdollDeath": false},
    {"type": "KxCharacterController", "playerSettings": "settings/player_settings.json",
     "PlayerSelection": "templates/characters/player_marker.json", "playerExtras": "@extras", "cameraTarget": "@extras"},
    {"type": "KxCharacterInventory", "WeaponListObject": "settings/weapon_list.json",
     "InitialWeapons": ["templates/weapons/rifle.json"]}
  ],
  "children": [{"name": "PlayerExtras", "id": "extras", "components": [{"type": "KxCopyPosition"}]}]
}})";

// A screen template (game over, level complete): an empty object is enough to be seen.
inline constexpr const char* kScreen = R"({"version": 1, "root": {"name": "Screen"}})";

// The scene's fixed part: floor, spawn points (x = -6, -2, 2, 6) and HUD texts.
inline constexpr const char* kLevelObjects = R"(
    {"name": "Ground", "layer": "Floor", "position": [0, -0.5, 0], "scale": [60, 1, 60],
     "components": [{"type": "BoxCollider"}]},
    {"name": "Spawn0", "id": "sp0", "position": [-6, 0, 0]},
    {"name": "Spawn1", "id": "sp1", "position": [-2, 0, 0]},
    {"name": "Spawn2", "id": "sp2", "position": [2, 0, 0]},
    {"name": "Spawn3", "id": "sp3", "position": [6, 0, 0]},
    {"name": "FragCounters", "children": [
      {"name": "Frags1", "id": "f1", "components": [{"type": "Text"}]},
      {"name": "Frags2", "id": "f2", "components": [{"type": "Text"}]},
      {"name": "Frags3", "id": "f3", "components": [{"type": "Text"}]},
      {"name": "Frags4", "id": "f4", "components": [{"type": "Text"}]}]},
    {"name": "TeamCounters", "children": [
      {"name": "Team1", "id": "t1", "components": [{"type": "Text"}]},
      {"name": "Team2", "id": "t2", "components": [{"type": "Text"}]}]},
    {"name": "WinsText", "id": "wins", "components": [{"type": "Text"}]},
    {"name": "SurvivalTimer", "id": "timer", "components": [{"type": "Text"}]},
    {"name": "SurvivalWave", "id": "wave", "components": [{"type": "Text"}]}
)";

// Director fields every level shares; a case adds its own.
inline constexpr const char* kDirectorBase = R"(
    "playersSpawnPos": ["@sp0", "@sp1", "@sp2", "@sp3"],
    "playersPrefabs": ["test/player.json", "test/player.json", "test/player.json", "test/player.json"],
    "playersSettings": "test/players.json", "playerSettings": "test/players.json",
    "levelSettings": "test/levels.json",
    "fragCounter": ["@f1", "@f2", "@f3", "@f4"], "teamfragCounter": ["@t1", "@t2"], "playerWinsText": "@wins",
    "HUDSurvivalTimer": "@timer", "HUDSurvivalActualWave": "@wave")";

// The player settings every level shares; a case adds or overrides keys after these.
inline constexpr const char* kPlayersBase = R"(
    "multiplayerCamera": "templates/cameras/multiplayer_camera.json",
    "singlePlayerCamera": "templates/cameras/top_down_camera.json",
    "playerColor": [[1, 0, 0, 1], [0, 1, 0, 1], [0, 0, 1, 1], [1, 1, 0, 1]],
    "teamColor": [[0.9, 0.1, 0.1, 1], [0.1, 0.1, 0.9, 1]],
    "useCoopPlayerColor": true,
    "coopPlayerColor": [[0.1, 0.2, 0.3, 1], [0.4, 0.5, 0.6, 1], [0.7, 0.8, 0.9, 1], [0.3, 0.3, 0.3, 1]])";

inline constexpr const char* kLevelName = "GameTest";

// An objectives manager as the director sees it, with its state set by the test.
class TestObjectives : public engine::Reflect<TestObjectives, engine::Component>,
                       public kx::KxGameSetupObjectives {
public:
    static constexpr const char* kTypeName = "TestObjectives";
    static void describe(engine::TypeBuilder<TestObjectives>&) {}

    void StartDelay() override { ++startDelays; }
    void ResumeAt(int objective) override { resumedAt = objective; }
    int ActualObjective() const override { return actualObjective; }
    int ObjectiveCount() const override { return objectiveCount; }
    bool AllObjectivesClear() const override { return allClear; }

    int startDelays = 0;
    int resumedAt = -100;
    int actualObjective = 1;
    int objectiveCount = 3;
    bool allClear = false;
};

// A spawn point sensor whose occupancy the test sets.
class TestSpawnPoint : public engine::Reflect<TestSpawnPoint, engine::Component>,
                       public kx::KxGameSetupSpawnPoint {
public:
    static constexpr const char* kTypeName = "TestSpawnPoint";
    static void describe(engine::TypeBuilder<TestSpawnPoint>&) {}
    bool IsFull() const override { return full; }
    bool full = true;
};

// Its helpers are public so that the tables' event functions can drive the level.
class GameSetupLevel : public ::testing::Test {
public:
    static constexpr float kFrame = 0.02f; // seconds

    GameSetupLevel() {
        registerGameplayTypes();
        engine::registerType<TestObjectives>();
        engine::registerType<TestSpawnPoint>();
        content.write("test/player.json", kArmedPlayer);
        content.write("test/screen.json", kScreen);
        content.write("test/levels.json", R"({"version": 1, "type": "KxLevelSettings", "actualLevel": 0,
            "availableSinglePlayerLevels": ["GameTest", "NextSolo"], "availableCoopLevels": ["GameTest", "NextCoop"]})");
        content.write("test/last_level.json", R"({"version": 1, "type": "KxLevelSettings", "actualLevel": 1,
            "availableSinglePlayerLevels": ["Training", "GameTest"]})");
        for (const char* next : {"NextSolo", "NextCoop"})
            content.write(
                std::string("scenes/") + next + ".json",
                R"({"version": 1, "objects": [{"name": "Director", "components": [{"type": "KxGameSetup"}]}]})");
    }

    // `players`: extra keys of the player settings; `director`: extra director fields;
    // `objects`: extra scene objects (each followed by a comma); `components`: extra components
    // of the director's object (each preceded by a comma).
    void start(const std::string& players, const std::string& directorFields, const std::string& objects = "",
               const std::string& components = "") {
        content.write("test/players.json", std::string(R"({"version": 1, "type": "KxPlayerSettings",)") +
                                               kPlayersBase + (players.empty() ? "" : ", " + players) + "}");
        content.write(std::string("scenes/") + kLevelName + ".json",
                      std::string(R"({"version": 1, "objects": [)") + objects + kLevelObjects +
                          R"(, {"name": "Director", "components": [{"type": "KxGameSetup", )" +
                          kDirectorBase + (directorFields.empty() ? "" : ", " + directorFields) + "}" +
                          components + "]}]}");
        world = content.makeWorld();
        kx::applyCollisionMatrix(*world);
        input = std::make_unique<InputDriver>(*world);
        ASSERT_TRUE(world->scenes().loadSceneNow(kLevelName));
        if (beforeStart) beforeStart(*world->find("Director")->getComponent<kx::KxGameSetup>());
        // The director starts in the first frame; the players it spawns start in the next.
        step(2);
        ASSERT_NE(director(), nullptr);
    }

    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            world->step(kFrame);
    }
    void run(float seconds) { step(static_cast<int>(seconds / kFrame + 0.5f)); }
    // A key or start button pressed for one frame and released.
    void press(const std::string& key) {
        input->key(key, true);
        step();
        input->key(key, false);
        step();
    }

    // A scene object by name, active or not.
    engine::SceneObject* named(const std::string& name) const { return world->find(name, true); }
    kx::KxGameSetup* director() const {
        engine::SceneObject* game = world->findWithTag("Game");
        return game ? game->getComponent<kx::KxGameSetup>() : nullptr;
    }
    kx::KxCharacter* player(int slot) const { return director()->playerCharacters[slot].get(); }
    kx::KxCharacterController* controller(int slot) const {
        return director()->playersControllers[slot].get();
    }
    engine::SceneObject* model(int slot) const { return controller(slot)->model(); }
    // Kills the slot's player; `killerTeam` is the team the kill is credited to.
    void kill(int slot, int killerTeam = 99) {
        kx::KxCharacter* victim = player(slot);
        ASSERT_NE(victim, nullptr) << "slot " << slot;
        victim->ApplyDamage(100000, 0.0f, killerTeam, model(slot)->node().position(), false, 0.0f, 0);
        ASSERT_TRUE(victim->isDead);
    }
    kx::KxPlayerInfo* record() const { return kx::KxPlayerInfo::player1(*world); }
    std::string activeScene() const { return world->scenes().activeSceneName(); }
    int countNamed(const std::string& name) const {
        int count = 0;
        for (engine::SceneObject* root : world->rootObjects())
            count += root->name() == name && !root->pendingDestroy();
        return count;
    }
    int warnings(const std::string& text) const {
        return world->log().count(engine::LogLevel::Warning, text);
    }

    // Runs on the loaded director before its level start.
    std::function<void(kx::KxGameSetup&)> beforeStart;
    LinkedContent content;
    std::unique_ptr<engine::World> world;
    std::unique_ptr<InputDriver> input;
};

} // namespace test
