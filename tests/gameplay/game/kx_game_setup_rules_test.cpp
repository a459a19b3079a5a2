// The game director's match rules: what each mode does on a death, a frag, the end zone and a
// game over, and the survival waves.

#include "engine/ui/text.h"
#include "gameplay/actors/kx_constants.h"
#include "gameplay/ai/kx_ai_controller.h"
#include "gameplay/ai/kx_enemy_spawner.h"
#include "gameplay/game/kx_survival_waves_setup.h"
#include "kx_game_setup_fixture.h"

#include <functional>
#include <optional>

namespace {

using namespace engine;
using kx::KxGameSetup;
using Stage = KxGameSetup::GameStage;
using SurvivalStage = KxGameSetup::SurvivalStage;
using Level = test::GameSetupLevel;
using GameSetupRules = test::GameSetupLevel;

// Begins with a comma because it is appended to the components already listed on the director's
// object.
constexpr const char* kObjectives = R"(, {"type": "TestObjectives"})";

// The named object must exist and carry a Text, since both lookups are used without a check.
std::string text(const Level& level, const char* name) {
    return level.named(name)->getComponent<Text>()->text;
}

// Needs a level started with kObjectives; otherwise the director's object has no such component to
// set.
void setObjectivesClear(Level& level, bool clear) {
    level.director()->object().getComponent<test::TestObjectives>()->allClear = clear;
}

// The message carries the player's number, counted from 1, not his slot: 2 stands for the player
// in slot 1.
void reachEndZone(Level& level, int playerNumber) {
    level.world->send(level.director()->object(), kx::msg::PlayerReachedEndZone, playerNumber);
}

// ---- modes x events ----------------------------------------------------------------------------

struct ModeEventCase {
    // One row of the table: the level to start, the event to fire, what must hold right after it,
    // and the scene that must be active after an optional press of Return.
    const char* name;
    const char* players;    // player settings keys
    const char* director;   // director fields besides the screens
    const char* components; // extra components of the director's object
    // Runs on the started level and may hold several actions. Their order counts where one depends
    // on another, as with clearing the objectives before reaching the end zone.
    std::function<void(Level&)> event;
    Stage stage;                // after the event
    // Either kind of screen counts, since the rows use the same screen asset for both.
    bool screen;                // a game-over or level-complete screen is up
    const char* textName;       // a HUD text to check, or null
    const char* expectText;     //   and what it reads
    // Looked at only when textName is set too.
    std::optional<Color> color; //   and its colour
    bool pressStart;            // then "Player1Start" (Return) is pressed
    const char* scene;          // the scene afterwards
    bool reloaded;              //   loaded afresh
};

// Expected colour of the winner's text when player 3 wins a deathmatch.
const Color kThirdPlayer{0, 0, 1, 1};
// Expected colour of the winner's text when team 1 wins.
const Color kRedTeam{0.9f, 0.1f, 0.1f, 1};

// Rows differ in one condition where they can. A single-player death with lives shows the screen
// and Return reloads the level; without useLives, or with livesPerPlayer -1, the title loads with
// no press. Return after a co-operative game over reloads nothing. In the team rows the second
// argument of kill is the killer's team: slots 2 and 3 give team 1 a frag, while slot 1 belongs to
// team 1 and gives none.
const ModeEventCase kModeEvents[] = {
    {"SinglePlayerDeathWithLives", R"("playersInGame": [true], "useLives": true, "livesPerPlayer": 2)",
     R"("GameOverUI": "test/screen.json", "LevelCompleteUI": "test/screen.json", "mode": "SinglePlayer", "actualPlayerCount": 1)",
     "", [](Level& l) { l.kill(0); }, Stage::inGame, true, nullptr, nullptr, std::nullopt, true, "GameTest",
     true},
    {"SinglePlayerDeathWithoutLives", R"("playersInGame": [true])",
     R"("GameOverUI": "test/screen.json", "LevelCompleteUI": "test/screen.json", "mode": "SinglePlayer", "actualPlayerCount": 1)",
     "", [](Level& l) { l.kill(0); }, Stage::inGame, false, nullptr, nullptr, std::nullopt, false, "Title",
     true},
    {"SinglePlayerUnlimitedLives", R"("playersInGame": [true], "useLives": true, "livesPerPlayer": -1)",
     R"("GameOverUI": "test/screen.json", "LevelCompleteUI": "test/screen.json", "mode": "SinglePlayer", "actualPlayerCount": 1)",
     "", [](Level& l) { l.kill(0); }, Stage::inGame, false, nullptr, nullptr, std::nullopt, false, "Title",
     true},
    {"CoopDeathWithLives", R"("playersInGame": [true, true], "useLives": true, "livesPerPlayer": 2)",
     R"("GameOverUI": "test/screen.json", "LevelCompleteUI": "test/screen.json", "mode": "Coop", "actualPlayerCount": 2)",
     "", [](Level& l) { l.kill(1); }, Stage::inGame, false, nullptr, nullptr, std::nullopt, false, "GameTest",
     false},
    {"CoopLastPlayerDead", R"("playersInGame": [true])",
     R"("GameOverUI": "test/screen.json", "LevelCompleteUI": "test/screen.json", "mode": "Coop", "actualPlayerCount": 1)",
     "", [](Level& l) { l.kill(0); }, Stage::inGame, true, nullptr, nullptr, std::nullopt, true, "GameTest",
     false},
    {"DeathMatchFragToWin", R"("playersInGame": [true, true, true])",
     R"("mode": "DeathMatch", "actualPlayerCount": 3, "fragsToWin": 2)", "",
     [](Level& l) {
         // In a deathmatch the second argument is the killer's slot. Slot 2 is player 3, whose two
         // frags reach fragsToWin. Return then starts a new match in the same level, so no reload
         // is expected.
         l.kill(0, 2);
         l.kill(1, 2);
     },
     Stage::EndedMatch, false, "WinsText", "Player 3 Wins", kThirdPlayer, true, "GameTest", false},
    {"DeathMatchSuicide", R"("playersInGame": [true, true])",
     R"("mode": "DeathMatch", "actualPlayerCount": 2)", "", [](Level& l) { l.kill(0, 0); }, Stage::inGame,
     false, "Frags1", "P1 -01", std::nullopt, false, "GameTest", false},
    {"TeamFrag", R"("playersInGame": [true, true, true, true])",
     R"("mode": "TeamDeathMatch", "fragsToWin": 3)", "", [](Level& l) { l.kill(2, 1); }, Stage::inGame, false,
     "Team1", "01", std::nullopt, false, "GameTest", false},
    {"TeamFragToWin", R"("playersInGame": [true, true, true, true])",
     R"("mode": "TeamDeathMatch", "fragsToWin": 1)", "", [](Level& l) { l.kill(3, 1); }, Stage::EndedMatch,
     false, "WinsText", "RED TEAM WINS", kRedTeam, false, "GameTest", false},
    {"TeamMateFragIgnored", R"("playersInGame": [true, true, true, true])",
     R"("mode": "TeamDeathMatch", "fragsToWin": 1)", "", [](Level& l) { l.kill(1, 1); }, Stage::inGame, false,
     "Team1", "00", std::nullopt, false, "GameTest", false},
    {"SurvivalDeath", R"("playersInGame": [true])",
     R"("GameOverUI": "test/screen.json", "LevelCompleteUI": "test/screen.json", "mode": "Survival", "actualPlayerCount": 1)",
     "", [](Level& l) { l.kill(0); }, Stage::EndedMatch, true, nullptr, nullptr, std::nullopt, true,
     "GameTest", true},
    {"EndZoneBeforeObjectives", R"("playersInGame": [true])",
     R"("GameOverUI": "test/screen.json", "LevelCompleteUI": "test/screen.json", "mode": "Coop", "actualPlayerCount": 1)",
     kObjectives, [](Level& l) { reachEndZone(l, 1); }, Stage::inGame, false, nullptr, nullptr, std::nullopt,
     true, "GameTest", false},
    {"CoopEndZoneAfterObjectives", R"("playersInGame": [true, true])",
     R"("GameOverUI": "test/screen.json", "LevelCompleteUI": "test/screen.json", "mode": "Coop", "actualPlayerCount": 2)",
     kObjectives,
     [](Level& l) {
         // Has to come first: with objectives still open an arrival is ignored, as the
         // EndZoneBeforeObjectives row shows.
         setObjectivesClear(l, true);
         reachEndZone(l, 1);
         l.kill(0); // a player marked once stays marked
         // The second arrival completes the level even though player 1 has died since his own. One
         // arrival out of two is not enough, as CoopEndZoneOnePlayerOfTwo shows.
         reachEndZone(l, 2);
     },
     Stage::levelComplete, true, nullptr, nullptr, std::nullopt, true, "NextCoop", true},
    {"EndZoneWithObjectivesStopped", R"("playersInGame": [true])",
     R"("LevelCompleteUI": "test/screen.json", "mode": "Coop", "actualPlayerCount": 1)", kObjectives,
     [](Level& l) {
         // The objectives are not marked clear here. A disabled manager no longer holds the level
         // back, so the arrival alone completes it.
         l.director()->object().getComponent<test::TestObjectives>()->setEnabled(false);
         reachEndZone(l, 1);
     },
     Stage::levelComplete, true, nullptr, nullptr, std::nullopt, false, "GameTest", false},
    {"CoopEndZoneOnePlayerOfTwo", R"("playersInGame": [true, true])",
     R"("GameOverUI": "test/screen.json", "LevelCompleteUI": "test/screen.json", "mode": "Coop", "actualPlayerCount": 2)",
     "", [](Level& l) { reachEndZone(l, 2); }, Stage::inGame, false, nullptr, nullptr, std::nullopt, false,
     "GameTest", false},
    {"SinglePlayerEndZoneWithoutObjectives", R"("playersInGame": [true])",
     R"("GameOverUI": "test/screen.json", "LevelCompleteUI": "test/screen.json", "mode": "SinglePlayer", "actualPlayerCount": 1)",
     "", [](Level& l) { reachEndZone(l, 1); }, Stage::levelComplete, true, nullptr, nullptr, std::nullopt,
     true, "NextSolo", true},
    {"LastSinglePlayerLevelDone", R"("playersInGame": [true])",
     R"("LevelCompleteUI": "test/screen.json", "mode": "SinglePlayer", "actualPlayerCount": 1, "levelSettings": "test/last_level.json")",
     "", [](Level& l) { reachEndZone(l, 1); }, Stage::levelComplete, true, nullptr, nullptr, std::nullopt,
     true, "GameTest", false},
    {"ObjectiveFailedGameOver", R"("playersInGame": [true])",
     R"("GameOverUI": "test/screen.json", "LevelCompleteUI": "test/screen.json", "mode": "Coop", "actualPlayerCount": 1)",
     kObjectives, [](Level& l) { l.world->send(l.director()->object(), kx::msg::GameOver); }, Stage::inGame,
     true, nullptr, nullptr, std::nullopt, false, "GameTest", false},
    {"TowerDefenseDeath", R"("playersInGame": [true])",
     R"("GameOverUI": "test/screen.json", "LevelCompleteUI": "test/screen.json", "mode": "TowerDefense", "actualPlayerCount": 1)",
     "", [](Level& l) { l.kill(0); }, Stage::inGame, false, nullptr, nullptr, std::nullopt, true, "GameTest",
     false},
    {"TowerDefenseEndZone", R"("playersInGame": [true])",
     R"("GameOverUI": "test/screen.json", "LevelCompleteUI": "test/screen.json", "mode": "TowerDefense", "actualPlayerCount": 1)",
     "", [](Level& l) { reachEndZone(l, 1); }, Stage::levelComplete, true, nullptr, nullptr, std::nullopt,
     true, "GameTest", false},
};

// Gives each row of kModeEvents its own freshly started level.
class GameSetupModeEvents : public Level, public ::testing::WithParamInterface<ModeEventCase> {};

// The stage, screen and text are checked straight after the event, before a frame is stepped here,
// because some events lead to a scene load that replaces them.
TEST_P(GameSetupModeEvents, EventLeadsToTheStageScreenTextAndScene) {
    const ModeEventCase& c = GetParam();
    start(c.players, c.director, "", c.components);
    // Taken before the event, since the event itself may cause the load.
    const uint64_t first = director()->creationSerial();
    c.event(*this);
    EXPECT_EQ(director()->stage, c.stage);
    // An exact count, so a second screen opened by the same event would fail as well.
    EXPECT_EQ(countNamed("Screen"), c.screen ? 1 : 0);
    if (c.textName) {
        EXPECT_EQ(text(*this, c.textName), c.expectText);
        if (c.color) {
            EXPECT_EQ(named(c.textName)->getComponent<Text>()->color, *c.color);
        }
    }
    if (c.pressStart) press("Return");
    step(2); // a scene load ends the frame; its director starts in the next
    EXPECT_EQ(activeScene(), c.scene);
    // Must come before the checks below, which need a director. For these rows the reloaded field
    // is therefore not read.
    if (std::string(c.scene) == "Title") {
        EXPECT_EQ(director(), nullptr) << "the title screen has no director";
        return;
    }
    ASSERT_NE(director(), nullptr);
    // Tells a reloaded level from one that kept running when the scene name is the same:
    // SinglePlayerDeathWithLives and CoopLastPlayerDead both end in "GameTest", but only the first
    // has a new director.
    EXPECT_EQ(director()->creationSerial() != first, c.reloaded);
}

// Each row's name becomes the end of its test name, so names must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Rules, GameSetupModeEvents, ::testing::ValuesIn(kModeEvents),
                         [](const ::testing::TestParamInfo<ModeEventCase>& info) {
                             return std::string(info.param.name);
                         });

// ---- frags and winners ---------------------------------------------------------------------------

TEST_F(GameSetupRules, DeathMatchWinFreezesTheCountsUntilANewMatch) {
    // With fragsToWin 1 the first frag already ends the match, which leaves the second kill to
    // test the frozen counts.
    start(R"("playersInGame": [true, true, true])",
          R"("mode": "DeathMatch", "actualPlayerCount": 3, "fragsToWin": 1)");
    EXPECT_EQ(text(*this, "Frags1"), "P1 00");
    EXPECT_EQ(text(*this, "Frags3"), "P3 00");
    EXPECT_EQ(text(*this, "Frags4"), "") << "a slot not in play";
    EXPECT_TRUE(named("FragCounters")->activeSelf());
    EXPECT_FALSE(named("TeamCounters")->activeSelf());
    // Slot 1 kills slot 0, which gives player 2 the winning frag.
    kill(0, 1);
    ASSERT_EQ(director()->stage, Stage::EndedMatch);
    kill(2, 1);
    EXPECT_EQ(director()->playersFrags[1], 1) << "counts stop after the win";
    press("3"); // any player in play starts a new match
    EXPECT_EQ(director()->stage, Stage::inGame);
    // The winner's count starts again from 0, so the old frag cannot end the new match at once.
    EXPECT_EQ(director()->playersFrags[1], 0);
    EXPECT_FALSE(named("WinsText")->activeSelf());
    // Player 1 was dead when the match ended; the new match has to give him a living character
    // without a press of his own button.
    ASSERT_NE(player(0), nullptr);
    EXPECT_FALSE(player(0)->isDead);
}

TEST_F(GameSetupRules, TeamDeathMatchIgnoresFragsOfNoTeamWithAWarning) {
    start(R"("playersInGame": [true, true, true, true])", R"("mode": "TeamDeathMatch")");
    EXPECT_FALSE(named("FragCounters")->activeSelf());
    EXPECT_TRUE(named("TeamCounters")->activeSelf());
    // Teams are numbered 1 and 2. The values lie just below, just above and well below that range,
    // so using one as an index unchecked would reach outside the two counters.
    for (int team : {0, 3, -2})
        director()->NewFrag(team);
    EXPECT_EQ(director()->teamFrags, std::vector<int>({0, 0}));
    // One warning for each refused call, three in all.
    EXPECT_EQ(warnings("is not team 1 or 2"), 3);
    // Team 2 is the upper valid number and must still count after the refused ones.
    director()->NewFrag(2);
    EXPECT_EQ(text(*this, "Team2"), "01");
}

// Calls the formatter on the class itself, so no level is started.
TEST(GameSetupFragText, TwoDigitsWithTheSignInFront) {
    // The padding applies to the digits and not to the sign: -1 becomes "-01", three characters.
    // Numbers with more than two digits are kept whole, as 123 shows.
    const std::pair<int, const char*> cases[] = {{0, "00"},   {7, "07"},    {12, "12"},
                                                 {-1, "-01"}, {-15, "-15"}, {123, "123"}};
    for (const auto& [frags, expected] : cases)
        EXPECT_EQ(KxGameSetup::fragText(frags), expected) << frags;
}

// ---- game over stops the enemies ------------------------------------------------------------------

TEST_F(GameSetupRules, GameOverStopsEnemiesAndSpawnersAndThePlayers) {
    // The extra objects end in a comma because they are placed in front of the level's other
    // objects.
    start(
        R"("playersInGame": [true])",
        R"("GameOverUI": "test/screen.json", "LevelCompleteUI": "test/screen.json", "mode": "Coop", "actualPlayerCount": 1)",
        R"({"name": "Spawner", "components": [{"type": "KxEnemySpawner"}]},
             {"template": "templates/characters/enemy_soldier.json", "name": "Guard", "position": [0, 0, 12]},)");
    // The only co-operative player dies with no lives in use, so this single death is the game
    // over.
    kill(0);
    // The checks follow the kill without a step between, so enemies, spawners and players must be
    // stopped by the death itself and not by a later frame.
    EXPECT_TRUE(named("Guard")->getComponent<kx::KxAIController>()->stopPlaying);
    EXPECT_FALSE(named("Spawner")->getComponent<kx::KxEnemySpawner>()->SpawnerEnabled);
    EXPECT_FALSE(controller(0)->m_CanMove);
    // The co-operative game over sets the resume flag as well, though Return does not reload the
    // level in that mode.
    EXPECT_TRUE(record()->loadPrevSettings);
}

// ---- survival waves ---------------------------------------------------------------------------------

constexpr const char* kSpawner =
    R"({"name": "Spawner", "id": "spawner", "position": [0, 0, 15], "components": [{"type": "KxEnemySpawner", "SpawnStartDelay": 4}]},)";

// Starts a survival level around one spawner and lets a test wait for a stage instead of counting
// frames.
class GameSetupSurvival : public Level {
protected:
    // Takes the keys of the set-up asset as a JSON fragment without the outer braces, which are
    // added here.
    void startSurvival(const std::string& waves) {
        // Written before the start, because the director's settings refer to this path.
        content.write("test/waves.json", R"({"version": 1, "type": "KxSurvivalWavesSetup", )" + waves + "}");
        start(
            R"("playersInGame": [true])",
            R"("mode": "Survival", "actualPlayerCount": 1, "survivalSetup": "test/waves.json", "enemySpawners": ["@spawner"])",
            kSpawner);
    }
    // Spawned enemies are found as children of the spawner, so others placed in the level would
    // not be counted.
    std::vector<kx::KxCharacter*> spawnedEnemies() const {
        std::vector<kx::KxCharacter*> alive;
        for (kx::KxCharacter* enemy : named("Spawner")->getComponentsInChildren<kx::KxCharacter>()) {
            // The dead are left out, so characters remaining from earlier waves do not add to the
            // count of the present one.
            if (!enemy->isDead) alive.push_back(enemy);
        }
        return alive;
    }
    // Steps until the director is in `stage`, at most `seconds`.
    bool runUntil(SurvivalStage stage, float seconds) {
        // The stage is tested before each step, so a stage already reached returns at once without
        // letting a frame pass.
        for (float t = 0.0f; t < seconds; t += kFrame) {
            if (director()->survivalStage == stage) return true;
            step();
        }
        // Covers the last step of the loop, after which the time runs out before the stage is
        // tested again.
        return director()->survivalStage == stage;
    }
};

// Plays five waves from a list of three. In each pass the test waits for the wave, counts its
// living enemies, kills them one by one and checks that the pause begins with the last death.
TEST_F(GameSetupSurvival, LastWavesRepeatWhileTheShownNumberRises) {
    // The three entries have 1, 2 and 1 enemies, so the count shows which entry was used. The
    // short timers keep each pause well inside the 2 s limit below.
    startSurvival(R"("initialTimer": 0.5, "timeBetweenWaves": 0.5, "repeatLastWaves": 1, "waves": [
        {"Enemies": ["templates/characters/enemy_soldier.json"], "enemiesCount": 1, "timeBetweenSpawn": [0, 0]},
        {"Enemies": ["templates/characters/enemy_soldier.json"], "enemiesCount": 2, "timeBetweenSpawn": [0, 0]},
        {"Enemies": ["templates/characters/enemy_soldier.json"], "enemiesCount": 1, "timeBetweenSpawn": [0, 0.1]}])");
    KxGameSetup& game = *director();
    const kx::KxEnemySpawner& spawner = *named("Spawner")->getComponent<kx::KxEnemySpawner>();
    // The director takes over the spawner at the start: it becomes a child of the director's
    // object, is switched off until a wave needs it, and has its delay of 4 set to 0.
    EXPECT_EQ(spawner.node().parentObject(), &game.object());
    EXPECT_TRUE(spawner.SearchPlayerAfterSpawn);
    EXPECT_FALSE(spawner.SpawnerEnabled);
    EXPECT_EQ(spawner.SpawnStartDelay, 0.0f);
    EXPECT_EQ(text(*this, "SurvivalWave"), "") << "nothing before the first wave";

    // With repeatLastWaves 1 the list goes back one entry from its end, 3 - 1 = 2, so index 2 is
    // played again after the third wave while the shown number goes on to 5.
    const int expectedEntries[] = {0, 1, 2, 2, 2};
    const int expectedCounts[] = {1, 2, 1, 1, 1};
    for (int shown = 1; shown <= 5; ++shown) {
        SCOPED_TRACE("wave " + std::to_string(shown));
        ASSERT_TRUE(runUntil(SurvivalStage::InWave, 2.0f));
        EXPECT_EQ(game.actualWave, expectedEntries[shown - 1]);
        EXPECT_EQ(game.actualWaveHUD, shown);
        // Gives the spawner time to bring out the whole wave; the longest interval between spawns
        // is 0.1 s.
        run(0.5f);
        EXPECT_EQ(text(*this, "SurvivalWave"), "Wave " + std::to_string(shown));
        // Collected before the killing starts, so the loop does not depend on what a death changes
        // in the scene.
        std::vector<kx::KxCharacter*> enemies = spawnedEnemies();
        ASSERT_EQ(static_cast<int>(enemies.size()), expectedCounts[shown - 1]);
        for (kx::KxCharacter* enemy : enemies) {
            // Checked before each kill, so a wave of two must still be running after its first
            // enemy has died.
            EXPECT_EQ(game.survivalStage, SurvivalStage::InWave);
            enemy->Die(false, false);
        }
        EXPECT_EQ(game.survivalStage, SurvivalStage::WaitingWave);
        director()->EnemyDead(); // a late death does not start a second pause
        // The late death is still counted, one above the wave's size. The same sum holds in each
        // pass, so the count starts again from 0 with a new wave.
        EXPECT_EQ(game.waveEnemiesDeath, expectedCounts[shown - 1] + 1);
        // The stage changes at the death itself, but the text is checked after a further frame.
        step();
        EXPECT_EQ(text(*this, "SurvivalWave"), "");
    }
    EXPECT_NE(text(*this, "SurvivalTimer"), "");
    EXPECT_EQ(world->log().errorCount(), 0);
}

// Set-ups that the asset loader would refuse, built in code: no wave starts or nothing spawns,
// with one warning, and nothing reads outside the lists.
struct BadWavesCase {
    // Becomes the last part of the test's name.
    const char* name;
    std::vector<int> waveSizes; // enemiesCount of each wave; 0 entries: no waves
    // False leaves the Enemies list of each wave empty, so a wave can start with nothing to spawn.
    bool withEnemies;
    // How many entries the director goes back from the end of the list once it has been played
    // through.
    int repeatLastWaves;
    int wavesPlayed; // waves that start before the fault stops them
};

// Runs the same four rounds on each faulty set-up.
class GameSetupBadWaves : public Level, public ::testing::WithParamInterface<BadWavesCase> {};

// Lets each set-up run well past its fault, so a warning repeated in each frame or a wave started
// too many would show.
TEST_P(GameSetupBadWaves, FaultySetUpsStopWithOneWarning) {
    const BadWavesCase& c = GetParam();
    kx::KxSurvivalWavesSetup setup;
    // Both timers are shorter than the 0.3 s of a round below, so no round ends while a valid next
    // wave is still waiting for its time.
    setup.initialTimer = 0.1f;
    setup.timeBetweenWaves = 0.1f;
    setup.repeatLastWaves = c.repeatLastWaves;
    // Must be assigned before start, which runs it. The level's content already exists by then, so
    // the enemy template can be loaded inside it.
    beforeStart = [&](KxGameSetup& game) {
        for (int size : c.waveSizes) {
            kx::KxSurvivalWave wave;
            wave.enemiesCount = size;
            // No wait between spawns, so the round's 0.3 s is enough for the whole wave.
            wave.timeBetweenSpawn = Vec2(0.0f);
            if (c.withEnemies)
                wave.Enemies = {world->content().loadTemplate("templates/characters/enemy_soldier.json")};
            setup.waves.push_back(wave);
        }
        game.survivalSetup = engine::AssetRef<kx::KxSurvivalWavesSetup>(&setup);
    };
    // Names no survivalSetup, because the hook above supplies one.
    start(R"("playersInGame": [true])",
          R"("mode": "Survival", "actualPlayerCount": 1, "enemySpawners": ["@spawner"])", kSpawner);
    KxGameSetup& game = *director();
    // Four rounds, while the rows expect two waves at most, leave room for an unwanted extra wave
    // to start and be counted.
    for (int wave = 0; wave < 4; ++wave) {
        run(0.3f);
        for (kx::KxCharacter* enemy : named("Spawner")->getComponentsInChildren<kx::KxCharacter>()) {
            // Clears the wave so that the pause, and with it the step to the next entry, can
            // begin.
            if (!enemy->isDead) enemy->Die(false, false);
        }
    }
    // The number shown to the player counts the waves that started, so a wave refused for its
    // fault must not raise it.
    EXPECT_EQ(game.actualWaveHUD, c.wavesPlayed);
    EXPECT_EQ(warnings("Survival:"), 1);
    // The rounds last 4 x 0.3 = 1.2 s in all. A value above 1 shows that the survival clock keeps
    // running after the waves have stopped.
    EXPECT_GT(game.survivalTimer, 1.0f);
}

// RepeatNone has one entry and goes back none, so the next index would be 1 - 0 = 1, past the end.
// RepeatPastTheFirst would go to 2 - 3 = -1, before the start. NoEnemyTemplates does start its
// wave, but with nobody to kill that wave cannot end.
INSTANTIATE_TEST_SUITE_P(SetUps, GameSetupBadWaves,
                         ::testing::Values(BadWavesCase{"NoWaves", {}, true, 1, 0},
                                           BadWavesCase{"RepeatNone", {1}, true, 0, 1},
                                           BadWavesCase{"RepeatPastTheFirst", {1, 1}, true, 3, 2},
                                           BadWavesCase{"NoEnemyTemplates", {1}, false, 1, 1}),
                         [](const ::testing::TestParamInfo<BadWavesCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(GameSetupSurvival, DeathsBeforeTheFirstWaveAndAMissingSetUpStartNothing) {
    // No survivalSetup is given and no hook is set, so the director runs the survival mode without
    // any waves.
    start(R"("playersInGame": [true])",
          R"("mode": "Survival", "actualPlayerCount": 1, "enemySpawners": ["@spawner"])", kSpawner);
    KxGameSetup& game = *director();
    // A death reported while no wave is running must not be taken for the end of one.
    world->send(game.object(), kx::msg::EnemyDead);
    run(3.0f);
    EXPECT_EQ(game.survivalStage, SurvivalStage::Start);
    // -1 means that no entry has been started; the first wave would make it 0.
    EXPECT_EQ(game.actualWave, -1);
    EXPECT_GT(game.survivalTimer, 2.9f) << "the timer still runs";
    EXPECT_EQ(world->log().errorCount(), 0);
}

} // namespace
