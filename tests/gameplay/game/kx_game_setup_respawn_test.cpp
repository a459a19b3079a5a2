// The game director's lives, respawns, death positions and the resume of a level after a game
// over.

#include "engine/core/random.h"
#include "gameplay/actors/kx_constants.h"
#include "gameplay/camera_hud/kx_top_down_mutiplayer_cam.h"
#include "kx_game_setup_fixture.h"

#include <cmath>

namespace {

using namespace engine;
using kx::KxGameSetup;

using GameSetupRespawn = test::GameSetupLevel;

// JSON fragment without a comma of its own, so the string it is appended to has to end in one.
constexpr const char* kScreenField = R"("GameOverUI": "test/screen.json")";

// Moves the slot's model (where the player is; the actor object never moves) and kills him.
void dieAt(test::GameSetupLevel& level, int slot, Vec3 where) {
    // The move comes before the kill because the death records where the model stands. In the
    // other order the stored position would be the old one.
    level.model(slot)->node().setPosition(where);
    level.kill(slot);
}

// Compares x and z only, each within 0.05. Height is left out, so a difference in y does not fail
// a test.
void expectNear(Vec3 actual, Vec3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 0.05f);
    EXPECT_NEAR(actual.z, expected.z, 0.05f);
}

// ---- co-operative lives -----------------------------------------------------------------------

TEST_F(GameSetupRespawn, CoopPlayerRespawnsWhereHeDiedUntilHisLastLife) {
    start(R"("playersInGame": [true, true, false, false], "useLives": true, "livesPerPlayer": 3,
             "respawnAfterDeathTimer": 3)",
          std::string(R"("mode": "Coop", "actualPlayerCount": 2, )") + kScreenField);
    KxGameSetup& game = *director();
    // Two different places, so a respawn at the first death position after the second death would
    // be noticed.
    const Vec3 deaths[] = {{4, 0, 5}, {-3, 0, 4}};
    for (int life = 0; life < 2; ++life) {
        SCOPED_TRACE("death " + std::to_string(life + 1));
        // Taken before the kill, so that the checks below can tell the old character from the one
        // that replaces him.
        const Ref<kx::KxCharacter> dead = player(1);
        dieAt(*this, 1, deaths[life]);
        EXPECT_EQ(game.coopPlayerStates[1], KxGameSetup::kStateRespawning);
        // Three lives at the start: the first death leaves 2 - 0 = 2, the second 2 - 1 = 1.
        EXPECT_EQ(game.livesPerPlayer[1], 2 - life);
        EXPECT_FLOAT_EQ(game.respawnTimers[1], 3.0f);
        expectNear(game.playersDeathPos[1], deaths[life]);
        // 2.9 s is just short of the 3 s timer and the 0.2 s below brings the total to 3.1 s, so
        // the respawn has to fall between the two checks.
        run(2.9f);
        EXPECT_EQ(game.playerCharacters[1], dead) << "still waiting";
        run(0.2f);
        ASSERT_NE(player(1), nullptr);
        EXPECT_NE(game.playerCharacters[1], dead);
        EXPECT_FALSE(player(1)->isDead);
        EXPECT_EQ(game.coopPlayerStates[1], KxGameSetup::kStateInGame);
        // Player numbers start at 1 and slots at 0, so the new character in slot 1 must be given
        // number 2.
        EXPECT_EQ(controller(1)->playerNmb, 2);
        expectNear(model(1)->node().position(), deaths[life]);
        EXPECT_EQ(game.actualCameraScript->playersGO.size(), 2u) << "the shared camera frames him again";
    }
    // The third death, with one life on the counter: the slot goes to the dead state instead of
    // waiting for a respawn.
    kill(1);
    EXPECT_EQ(game.coopPlayerStates[1], KxGameSetup::kStateDead);
    EXPECT_EQ(game.livesPerPlayer[1], 1) << "the last life is not counted down";
    // Longer than the 3 s respawn time, so a timer still running for this slot would have brought
    // him back by now.
    run(5.0f);
    EXPECT_TRUE(player(1)->isDead) << "a dead slot never respawns";
    EXPECT_EQ(countNamed("Screen"), 0) << "player 1 still plays";
    // The shared camera drops the dead player and follows player 1 alone.
    EXPECT_EQ(game.actualCameraScript->playersGO.size(), 1u);
}

// With nobody left alive the shared camera keeps its players and its centre.
// Player 1's slot goes back to "InGame" on respawn like the others, so each of his deaths waits
// the whole respawn time.
TEST_F(GameSetupRespawn, CoopPlayerOneWaitsTheRespawnTimeAfterEachDeath) {
    start(R"("playersInGame": [true, true, false, false], "useLives": true, "livesPerPlayer": 3,
             "respawnAfterDeathTimer": 3)",
          std::string(R"("mode": "Coop", "actualPlayerCount": 2, )") + kScreenField);
    KxGameSetup& game = *director();
    // Two deaths out of three lives, so both lead to a respawn and neither reaches the final dead
    // state.
    for (int death = 1; death <= 2; ++death) {
        SCOPED_TRACE("death " + std::to_string(death));
        const Ref<kx::KxCharacter> dead = player(0);
        kill(0);
        EXPECT_EQ(game.coopPlayerStates[0], KxGameSetup::kStateRespawning);
        // Checked on both passes: if the state left by the first respawn were not "InGame", the
        // second death could skip or shorten the wait.
        run(2.9f);
        EXPECT_EQ(game.playerCharacters[0], dead) << "still waiting";
        run(0.2f);
        ASSERT_NE(player(0), nullptr);
        EXPECT_FALSE(player(0)->isDead);
        EXPECT_EQ(game.coopPlayerStates[0], KxGameSetup::kStateInGame);
    }
}

TEST_F(GameSetupRespawn, CameraKeepsItsCentreWhenNobodyLives) {
    start(R"("playersInGame": [true, true, false, false])", R"("mode": "Coop", "actualPlayerCount": 2)");
    KxGameSetup& game = *director();
    // Read while both players live, as the value that must survive both deaths.
    const Vec3 centre = game.GetCameraCenter();
    kill(0);
    kill(1);
    const Vec3 after = game.GetCameraCenter();
    EXPECT_TRUE(std::isfinite(after.x) && std::isfinite(after.z));
    // An exact comparison without tolerance: the centre is the one from before the deaths, not one
    // worked out again from fewer players.
    EXPECT_EQ(after, centre);
    // The first death leaves player 2 in the list. The second would empty it, so the list stays as
    // it was, with one entry.
    EXPECT_EQ(game.playersForCamera.size(), 1u) << "the list of the last death is kept";
}

// ---- single player: game over, resume and the lost game -----------------------------------------

TEST_F(GameSetupRespawn, SinglePlayerResumesWithTheRecordsLivesThenLosesTheGame) {
    const std::string players =
        R"("playersInGame": [true, false, false, false], "useLives": true, "livesPerPlayer": 3)";
    start(players, std::string(R"("mode": "SinglePlayer", "actualPlayerCount": 1, )") + kScreenField);
    ASSERT_NE(record(), nullptr);
    const Vec3 where(3, 0, 7);
    // Each pass is one death and one resume. The lives read 3, 2 and 1 on entry, and the third
    // resume leaves 0 for the final death after the loop.
    for (int livesLeft = 3; livesLeft >= 1; --livesLeft) {
        SCOPED_TRACE(std::to_string(livesLeft) + " lives");
        EXPECT_EQ(director()->livesPerPlayer[0], livesLeft);
        // The first pass begins at the level's own spawn point. Later passes begin where the
        // player died, which shows that the reload used the recorded position.
        expectNear(model(0)->node().position(), livesLeft == 3 ? Vec3(-6, 0, 0) : where);
        dieAt(*this, 0, where);
        EXPECT_EQ(countNamed("Screen"), 1) << "the game-over screen";
        EXPECT_TRUE(record()->loadPrevSettings);
        expectNear(record()->lastPlayerPosition[0], where);
        // The game-over screen does not change the stage in this mode. What marks the resume is
        // the record's flag.
        EXPECT_EQ(director()->stage, KxGameSetup::GameStage::inGame);
        // The level keeps its name across the reload, so the serial is what tells the new director
        // from the old. The director is fetched anew for each check because the reload replaces
        // it.
        const uint64_t before = director()->creationSerial();
        press("Return");
        step(2);
        EXPECT_EQ(activeScene(), test::kLevelName);
        ASSERT_NE(director()->creationSerial(), before) << "the level was loaded again";
        EXPECT_FALSE(record()->loadPrevSettings) << "the resume consumed the flag";
    }
    // No lives left but still playing: the fourth death is the one that loses the game.
    EXPECT_EQ(director()->livesPerPlayer[0], 0);
    kill(0);
    // No button is pressed here, as the title loads by itself. One step is enough because that
    // scene has no director whose start must be waited for.
    step();
    EXPECT_EQ(activeScene(), "Title") << "the first scene of the build: the title screen";
    // All four slots are back at 3, the configured number, not only the slot that was played.
    EXPECT_EQ(record()->lives, std::vector<int>(4, 3)) << "the next game starts afresh";
    EXPECT_FALSE(record()->loadPrevSettings);
    EXPECT_EQ(record()->lastObjectiveActive, 0);
}

// The objectives manager reports the end of each objective for player 1's resume position.
TEST_F(GameSetupRespawn, ObjectiveEndStoresPlayerOnesPosition) {
    start(R"("playersInGame": [true, true, false, false])", R"("mode": "Coop", "actualPlayerCount": 2)");
    // Both models are moved away from their spawn points, so the stored value can only come from
    // where player 1 is now.
    model(0)->node().setPosition(Vec3(5, 0, 8));
    model(1)->node().setPosition(Vec3(-5, 0, 8));
    world->send(director()->object(), kx::msg::UpdateLastPlayerPosObjective, 0);
    expectNear(record()->lastPlayerPosition[0], Vec3(5, 0, 8));
    // Player 2 has moved as well, yet his entry stays zero: the message stores the position of
    // slot 0 alone.
    EXPECT_EQ(record()->lastPlayerPosition[1], Vec3(0.0f));
}

// A destroyed or never-spawned slot is not "dead": the start button and a respawn leave it be.
TEST_F(GameSetupRespawn, EmptySlotsAreNotDead) {
    start(R"("playersInGame": [true, false, false, false], "useLives": true, "livesPerPlayer": 3)",
          std::string(R"("mode": "SinglePlayer", "actualPlayerCount": 1, )") + kScreenField);
    KxGameSetup& game = *director();
    // Taken before the death, so a reload at any later step of the test would show as a changed
    // serial.
    const uint64_t serial = game.creationSerial();
    kill(0);
    // Empties the slot after the death. With the dead character still there, Return would resume
    // the level, as in the single-player test above.
    game.DestroyPlayer(0);
    step();
    press("Return");
    step(2);
    EXPECT_EQ(director()->creationSerial(), serial) << "no reload from an empty slot";
    // Slot 2 was never in play, so the respawn must create nothing in it.
    game.RespawnPlayer(2);
    EXPECT_FALSE(game.actualPlayerPrefabs[2]);
    // The slot was killed and then emptied. Being dead needs a character that is dead, not just a
    // missing one.
    EXPECT_FALSE(game.slotDead(0));
}

// ---- objectives: the resume index stays inside the objectives --------------------------------------

struct ResumeCase {
    // Becomes the last part of the test's name, so it has to be unique in the suite and hold only
    // letters, digits or underscores.
    const char* name;
    int actualObjective;  // the manager's index at the game over
    int expectSaved;      // lastObjectiveActive written at the game over
    int storedBeforeLoad; // lastObjectiveActive the reload finds
    int expectResumed;    // the objective the new manager resumes at (3 objectives)
};

// Joins the level fixture with a test parameter, so each row gets a freshly started level.
class GameSetupResume : public test::GameSetupLevel, public ::testing::WithParamInterface<ResumeCase> {};

// Checks the index in both directions: what the game over writes to the record, and what the next
// manager makes of the value it finds there.
TEST_P(GameSetupResume, GameOverStoresAndResumesAnObjectiveOfTheLevel) {
    const ResumeCase& c = GetParam();
    start(R"("playersInGame": [true, false, false, false], "useLives": true, "livesPerPlayer": 3)",
          std::string(R"("mode": "SinglePlayer", "actualPlayerCount": 1, )") + kScreenField, "",
          R"(, {"type": "TestObjectives"})");
    auto* manager = director()->object().getComponent<test::TestObjectives>();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->startDelays, 1);
    // Set directly instead of playing through objectives, which also allows an index past the end
    // of the list.
    manager->actualObjective = c.actualObjective;
    kill(0);
    EXPECT_EQ(record()->lastObjectiveActive, c.expectSaved);
    EXPECT_FALSE(manager->enabled()) << "the game over stops the objectives";
    // Overwrites what the game over has just saved, so the check made on loading is tested apart
    // from the one made on saving.
    record()->lastObjectiveActive = c.storedBeforeLoad;
    press("Return");
    step(2);
    // Looked up again because the reload built a new director object; the earlier pointer belongs
    // to the old level.
    auto* resumed = director()->object().getComponent<test::TestObjectives>();
    ASSERT_NE(resumed, nullptr);
    EXPECT_EQ(resumed->startDelays, 1) << "a new manager";
    EXPECT_EQ(resumed->resumedAt, c.expectResumed);
}

// The saved index is one below the manager's, kept within 0 to 2 for three objectives: 2 gives 1,
// 0 gives 0, and 9 gives 8, cut to 2. On loading the stored index is held to the same range, so 7
// resumes at 2 and -2 at 0.
INSTANTIATE_TEST_SUITE_P(
    Objectives, GameSetupResume,
    ::testing::Values(ResumeCase{"DuringTheFirst", 0, 0, 0, 0}, ResumeCase{"DuringTheSecond", 2, 1, 1, 1},
                      ResumeCase{"StaleIndexAbove", 9, 2, 7, 2}, ResumeCase{"NegativeIndex", 1, 0, -2, 0}),
    [](const ::testing::TestParamInfo<ResumeCase>& info) { return std::string(info.param.name); });

// ---- random respawn points -----------------------------------------------------------------------

constexpr const char* kSensorPoints = R"(
    {"name": "Point0", "id": "fp0", "position": [-9, 0, 9], "components": [{"type": "TestSpawnPoint"}]},
    {"name": "Point1", "id": "fp1", "position": [-3, 0, 9], "components": [{"type": "TestSpawnPoint"}]},
    {"name": "Point2", "id": "fp2", "position": [3, 0, 9], "components": [{"type": "TestSpawnPoint"}]},
    {"name": "Point3", "id": "fp3", "position": [9, 0, 9], "components": [{"type": "TestSpawnPoint"}]},)";

struct RandomPointCase {
    // Becomes the last part of the test's name.
    const char* name;
    int freePoint; // -1: all occupied
};

// Runs the same rejoin once for each arrangement of occupied points.
class GameSetupRandomPoint : public test::GameSetupLevel,
                             public ::testing::WithParamInterface<RandomPointCase> {};

// A rejoining deathmatch player draws up to 13 points for a free one, else takes the 13th draw.
TEST_P(GameSetupRandomPoint, RejoinLandsOnAFreePointOrTheLastDraw) {
    const RandomPointCase& c = GetParam();
    // The ids are listed in the order of the point names, so a drawn index i means the object
    // "Point" + i. The lookups below depend on that match.
    start(
        R"("playersInGame": [true, true, false, false])",
        R"("mode": "DeathMatch", "actualPlayerCount": 2, "playersSpawnPos": ["@fp0", "@fp1", "@fp2", "@fp3"])",
        kSensorPoints);
    // Marks each point full except the free one. With freePoint -1 the comparison holds for all
    // four, so none is free.
    for (int i = 0; i < 4; ++i)
        world->find("Point" + std::to_string(i))->getComponent<test::TestSpawnPoint>()->full =
            i != c.freePoint;
    step();
    kill(1);
    // A copy of the world's generator, taken directly before the respawn. Drawing from the copy
    // foretells the director's draws without using them up; a draw by the world in between would
    // put the two out of step.
    Random draws = world->random();
    int expected = draws.index(4);
    // One draw above and at most 12 here make 13. If the free point is 3 and the draws run 0, 2,
    // 3, the loop stops at the third. With -1 no draw matches, so the 13th stands.
    for (int draw = 1; draw < 13 && expected != c.freePoint; ++draw)
        expected = draws.index(4);
    director()->RespawnPlayer(1);
    ASSERT_NE(player(1), nullptr);
    EXPECT_FALSE(player(1)->isDead);
    const Vec3 point = world->find("Point" + std::to_string(expected))->node().position();
    expectNear(model(1)->node().position(), point);
}

// AllOccupied must use up all 13 draws. OneFree normally ends early, at the first draw of point 3.
INSTANTIATE_TEST_SUITE_P(Points, GameSetupRandomPoint,
                         ::testing::Values(RandomPointCase{"AllOccupied", -1}, RandomPointCase{"OneFree", 3}),
                         [](const ::testing::TestParamInfo<RandomPointCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(GameSetupRespawn, DeathMatchPlayerRejoinsWithHisStartButton) {
    start(R"("playersInGame": [true, true, false, false])",
          R"("mode": "DeathMatch", "actualPlayerCount": 2)");
    // No lives or respawn timer are set here, so it is the player's own button that brings him
    // back.
    kill(1);
    press("3"); // player 3 is not in the match
    EXPECT_TRUE(player(1)->isDead);
    EXPECT_FALSE(director()->actualPlayerPrefabs[2]);
    // Key "2" is the start button of player 2, who sits in slot 1.
    press("2");
    ASSERT_NE(player(1), nullptr);
    EXPECT_FALSE(player(1)->isDead);
    EXPECT_EQ(controller(1)->playerNmb, 2);
}

} // namespace
