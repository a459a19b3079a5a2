/*
 * Checks the settings assets shipped as JSON, the values that omitted fields take, and the refusal
 * of broken files. The tests on the fixture load each asset through the content store of a test
 * world, then compare its fields with fixed bounds or with other content: the scenes of the build,
 * the weapon templates on disk, the characters that the waves name. The test of broken files
 * stands apart from the fixture, because it writes a file and makes a new world for each case.
 * Both ways register the gameplay types before the first asset is loaded.
 */
#include "engine/content/content_store.h"
#include "engine/content/scene_manager.h"
#include "gameplay/characters/kx_character.h"
#include "gameplay/game/kx_level_settings.h"
#include "gameplay/game/kx_player_settings.h"
#include "gameplay/game/kx_survival_waves_setup.h"
#include "gameplay/game/kx_weapon_list.h"
#include "gameplay/gameplay_types.h"
#include "gameplay/weapons/kx_weapon.h"
#include "support/linked_content.h"
#include "support/test_world.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

using namespace engine;
using kx::KxLevelSettings;
using kx::KxPlayerSettings;
using kx::KxSurvivalWavesSetup;
using kx::KxWeaponList;

namespace {

// GoogleTest builds a new fixture object for each test, so a test counts only the errors logged in
// its own world.
class SettingsAssetsTest : public ::testing::Test {
protected:
    // The world member is constructed before this body runs, so the types are registered after the
    // world exists but before a test body asks for an asset.
    SettingsAssetsTest() { registerGameplayTypes(); }

    // Compares whole names, case included. The test that calls it loads the project settings
    // first.
    bool inBuildList(const std::string& scene) {
        const std::vector<std::string>& scenes = world->scenes().buildList();
        return std::find(scenes.begin(), scenes.end(), scene) != scenes.end();
    }

    test::TestWorld world;
};

TEST_F(SettingsAssetsTest, ShippedAssetsLoadWithoutErrors) {
    world->content().loadProjectSettings();
    // These checks are not fatal, so one missing asset does not hide the state of the others.
    EXPECT_NE(world->content().asset<KxPlayerSettings>("settings/player_settings.json"), nullptr);
    EXPECT_NE(world->content().asset<KxLevelSettings>("settings/level_settings.json"), nullptr);
    EXPECT_NE(world->content().asset<KxSurvivalWavesSetup>("settings/survival_waves.json"), nullptr);
    EXPECT_NE(world->content().asset<KxWeaponList>("settings/weapon_list.json"), nullptr);
    // Also covers the project settings loaded above, and catches an asset that comes back non-null
    // but logged an error on the way.
    EXPECT_EQ(world.log().errorCount(), 0);
}

// The shipped player settings index four player colours and two team colours, and let player 1
// create the persistent record (single player).
TEST_F(SettingsAssetsTest, ShippedPlayerSettingsCoverEveryIndexedSlot) {
    const auto* settings = world->content().asset<KxPlayerSettings>("settings/player_settings.json");
    ASSERT_NE(settings, nullptr);
    // The colour lists have lower bounds only, so a designer may add colours. The control map must
    // have exactly 18 names, because input names are found by their index in it.
    EXPECT_GE(settings->playerColor.size(), 4u);
    EXPECT_GE(settings->coopPlayerColor.size(), 4u);
    EXPECT_GE(settings->teamColor.size(), 2u);
    EXPECT_EQ(settings->playerCtrlMap.size(), 18u);
    EXPECT_EQ(settings->TypeSelected, KxPlayerSettings::GameMode::SinglePlayer);
    // Fatal, because reading entry 0 of an empty list would be undefined behaviour.
    ASSERT_EQ(settings->playersInGame.size(), 4u);
    EXPECT_TRUE(settings->playersInGame[0]);
}

// Every list names scenes of the build, so whichever kind of game the menu picks has a level.
TEST_F(SettingsAssetsTest, ShippedLevelListsNameBuiltScenes) {
    world->content().loadProjectSettings();
    const auto* levels = world->content().asset<KxLevelSettings>("settings/level_settings.json");
    ASSERT_NE(levels, nullptr);
    // Pointers, so the lists are not copied. A list added to the level settings is covered only
    // once it is added here too.
    const std::vector<std::string>* lists[] = {
        &levels->availableSinglePlayerLevels, &levels->availableCoopLevels,
        &levels->availableMultiplayerLevels,  &levels->availableSurvivalLevels,
        &levels->availableTowerDefenseLevels,
    };
    for (const std::vector<std::string>* list : lists) {
        // Without this check an empty list would pass, since the loop below would have nothing to
        // test.
        EXPECT_FALSE(list->empty());
        for (const std::string& scene : *list)
            EXPECT_TRUE(inBuildList(scene)) << scene;
    }
    // Order counts here, not just membership: moving Mission1 away from the front of the list
    // fails the test.
    EXPECT_EQ(levels->availableSinglePlayerLevels.front(), "Mission1");
}

// The catalogue holds every shipped weapon once, each under its own weapon name, so the names the
// director hands to pickups tell the weapon-type numbers apart.
TEST_F(SettingsAssetsTest, ShippedWeaponListHoldsEveryWeaponOnce) {
    const auto* list = world->content().asset<KxWeaponList>("settings/weapon_list.json");
    ASSERT_NE(list, nullptr);
    std::vector<std::string> files;
    std::vector<std::string> names;
    for (const TemplateRef& entry : list->weapons) {
        files.push_back(world->content().templateName(*entry.get()));
        // The component is used without a null check because the loader refuses a list with an
        // entry that carries no KxWeapon; the broken-file cases below hold that rule.
        names.push_back(entry->getComponent<kx::KxWeapon>()->WeaponName);
    }
    // Walks the folder rather than the list, so a new weapon file fails here until the catalogue
    // names it. A count of 0 means it is missing, 2 that it is listed twice. The iterator does not
    // descend into subfolders.
    for (const auto& file : std::filesystem::directory_iterator(test::contentDir() + "/templates/weapons")) {
        const std::string path = "templates/weapons/" + file.path().filename().string();
        EXPECT_EQ(std::count(files.begin(), files.end(), path), 1) << path;
    }
    // adjacent_find compares neighbours only, so equal names must first be brought together: A, B,
    // A becomes A, A, B.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end()) << "two weapons share a name";
    EXPECT_FALSE(list->AIWeapons.empty());
}

TEST_F(SettingsAssetsTest, ShippedSurvivalWavesSpawnEnemyCharacters) {
    const auto* setup = world->content().asset<KxSurvivalWavesSetup>("settings/survival_waves.json");
    ASSERT_NE(setup, nullptr);
    ASSERT_FALSE(setup->waves.empty());
    // The number of waves to repeat runs from 1 to the number of waves: with two waves 1 and 2 are
    // valid, 3 is not.
    EXPECT_GE(setup->repeatLastWaves, 1);
    EXPECT_LE(setup->repeatLastWaves, static_cast<int>(setup->waves.size()));
    for (const kx::KxSurvivalWave& wave : setup->waves) {
        // x is the shortest and y the longest interval; equal values are allowed and give a fixed
        // interval.
        EXPECT_LE(wave.timeBetweenSpawn.x, wave.timeBetweenSpawn.y);
        for (const TemplateRef& enemy : wave.Enemies) {
            // Read from the template itself, so nothing has to be spawned to learn the type.
            const auto* character = enemy->getComponent<kx::KxCharacter>();
            ASSERT_NE(character, nullptr) << enemy->name();
            EXPECT_EQ(character->type, kx::KxActor::CHT::enemy) << enemy->name();
        }
    }
}

// Values a designer leaves out and the director depends on: lives, respawn delay and the menu's
// choice; the pause before the first wave, the repeat, the wave size and its spawn interval.
TEST_F(SettingsAssetsTest, OmittedFieldsTakeTheirDefaults) {
    ContentStore& content = world->content();
    // The JSON is passed in directly under a path used as its name. The cast matches the type
    // given both in the JSON and as the last argument.
    const auto* settings = static_cast<KxPlayerSettings*>(content.loadAssetFromJson(
        "test/bare_settings.json", nlohmann::json::parse(R"({"type": "KxPlayerSettings"})"),
        KxPlayerSettings::staticType()));
    ASSERT_NE(settings, nullptr);
    EXPECT_FALSE(settings->useLives);
    EXPECT_EQ(settings->livesPerPlayer, 3);
    EXPECT_FLOAT_EQ(settings->respawnAfterDeathTimer, 3.0f);
    EXPECT_EQ(settings->TypeSelected, KxPlayerSettings::GameMode::SinglePlayer);
    EXPECT_EQ(settings->playerCtrlMap, KxPlayerSettings::defaultControlMap());
    EXPECT_TRUE(settings->selectedCharacters.empty()) << "an empty selection means: no player selection ran";

    // One wave with one enemy has to be given, since an empty wave list or an empty enemy list is
    // refused. All other fields are left out.
    const auto* setup = static_cast<KxSurvivalWavesSetup*>(content.loadAssetFromJson(
        "test/bare_waves.json", nlohmann::json::parse(R"({"type": "KxSurvivalWavesSetup",
            "waves": [{"Enemies": ["templates/characters/enemy_soldier.json"]}]})"),
        KxSurvivalWavesSetup::staticType()));
    ASSERT_NE(setup, nullptr);
    EXPECT_FLOAT_EQ(setup->initialTimer, 5.0f);
    // The default of 1 stays in range even for a setup with a single wave.
    EXPECT_EQ(setup->repeatLastWaves, 1);
    EXPECT_FLOAT_EQ(setup->timeBetweenWaves, 5.0f);
    EXPECT_EQ(setup->waves[0].enemiesCount, 10);
    EXPECT_EQ(setup->waves[0].timeBetweenSpawn, Vec2(0.0f, 3.0f));
    EXPECT_EQ(world.log().errorCount(), 0);
}

// A broken settings file is refused with one error line that names the file and the field.
TEST(SettingsAssetsBrokenTest, BrokenFileGivesOneErrorNamingFileAndField) {
    struct Case {
        const char* what;
        const char* type;
        const char* body; // the asset's fields, after its type
        // The message after the file path and colon, so it starts with the field's name.
        const char* expected;
    };
    const char* kWave = R"({"Enemies": ["templates/characters/enemy_soldier.json"]})";
    // With two waves, a repeat of 3 is one above the allowed range and a repeat of 0 one below it.
    // These strings must outlive the table, which keeps only pointers to their text.
    const std::string twoWaves = std::string(R"("waves": [)") + kWave + "," + kWave + "]";
    const std::string repeatTooFar = twoWaves + R"(, "repeatLastWaves": 3)";
    const std::string repeatNone = twoWaves + R"(, "repeatLastWaves": 0)";
    // The fault sits in the second wave, so the message must say waves[1]; a loader that always
    // named the first wave would fail.
    const std::string secondWaveEmpty = std::string(R"("waves": [)") + kWave + R"(, {"Enemies": []}])";
    // Each row gives the body of one file and the message it must cause. Where a list is at fault,
    // the expected text carries the index of the bad entry, counted from 0.
    const Case cases[] = {
        {"no waves", "KxSurvivalWavesSetup", R"("waves": [])", "waves: expected at least one wave"},
        {"repeat past the first wave", "KxSurvivalWavesSetup", repeatTooFar.c_str(),
         "repeatLastWaves: expected at most the number of waves (2), got 3"},
        {"repeat of no wave", "KxSurvivalWavesSetup", repeatNone.c_str(),
         "repeatLastWaves: expected at least 1, got 0"},
        {"wave without enemies", "KxSurvivalWavesSetup", secondWaveEmpty.c_str(),
         "waves[1].Enemies: expected at least one enemy template"},
        {"empty enemy entry", "KxSurvivalWavesSetup", R"("waves": [{"Enemies": [null]}])",
         "waves[0].Enemies[0]: expected an enemy template, got none"},
        {"spawn interval upside down", "KxSurvivalWavesSetup",
         R"("waves": [{"Enemies": ["templates/characters/robot.json"], "timeBetweenSpawn": [3, 1]}])",
         "waves[0].timeBetweenSpawn: expected the minimum (first) not above the maximum (second)"},
        {"wave of no enemies", "KxSurvivalWavesSetup",
         R"("waves": [{"Enemies": ["templates/characters/robot.json"], "enemiesCount": 0}])",
         "waves[0].enemiesCount: expected at least 1, got 0"},
        {"negative first-wave pause", "KxSurvivalWavesSetup", R"("initialTimer": -1, "waves": [{}])",
         "initialTimer: expected at least 0, got -1"},
        {"negative respawn delay", "KxPlayerSettings", R"("respawnAfterDeathTimer": -2)",
         "respawnAfterDeathTimer: expected at least 0, got -2"},
        {"more players than slots", "KxPlayerSettings", R"("finalPlayerCount": 5)",
         "finalPlayerCount: expected from 0 to 4, got 5"},
        {"slot flag not a flag", "KxPlayerSettings", R"("playersInGame": [true, 1])",
         "playersInGame[1]: expected true or false"},
        {"negative level index", "KxLevelSettings", R"("actualLevel": -1)",
         "actualLevel: expected at least 0, got -1"},
        {"level name not a name", "KxLevelSettings", R"("availableCoopLevels": ["Training", 2])",
         "availableCoopLevels[1]: expected a string"},
        {"catalogue entry without a weapon", "KxWeaponList",
         R"("weapons": ["templates/weapons/pistol.json", "templates/characters/robot.json"])",
         "weapons[1]: template Robot carries no KxWeapon"},
        {"empty AI catalogue entry", "KxWeaponList", R"("AIWeapons": [null])",
         "AIWeapons[0]: expected a weapon template, got none"},
    };
    registerGameplayTypes();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder and world for each case keep the error count at that case's own errors,
        // though all cases use the same path. The folder is declared before the world, so it is
        // destroyed after it.
        test::LinkedContent folder;
        // For the negative level index this writes {"version": 1, "type": "KxLevelSettings",
        // "actualLevel": -1}.
        folder.write("test/broken.json",
                     std::string(R"({"version": 1, "type": ")") + c.type + "\", " + c.body + "}");
        std::unique_ptr<World> world = folder.makeWorld();
        // The table holds type names, so the type is looked up at run time and checked before it
        // is dereferenced.
        const TypeInfo* type = TypeRegistry::instance().find(c.type);
        ASSERT_NE(type, nullptr);
        EXPECT_EQ(world->content().loadAsset("test/broken.json", *type), nullptr);
        // One error in total, and the next check finds the expected text once: together they rule
        // out both a wrong message and follow-on errors. On failure the last captured log line is
        // printed, if there is one.
        EXPECT_EQ(world->log().errorCount(), 1);
        EXPECT_EQ(world->log().count(LogLevel::Error, std::string("test/broken.json: ") + c.expected), 1)
            << (world->log().captured().empty() ? std::string("no log")
                                                : world->log().captured().back().text);
    }
}

} // namespace
