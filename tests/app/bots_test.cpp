// Bots play levels to their end through the pads, as people would: they win the first and the
// third mission (its locked door opened at its console), outlive the first survival wave, fight
// versus matches to a winner, give the same run for the same seed and write the summary the run
// ends with.

#include "app/game_session.h"
#include "app/headless_runner.h"
#include "app/world_hash.h"
#include "engine/content/scene_manager.h"
#include "engine/ui/text.h"
#include "gameplay/game/kx_game_setup.h"
#include "gameplay/objectives/kx_objectives_manager.h"
#include "gameplay/world/kx_door_manager.h"
#include "support/test_world.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>

namespace {

using kx::GameSession;
using kx::KxGameSetup;
using kx::RunOptions;

constexpr float kFrame = 1.0f / 60.0f;

RunOptions botRun(const char* scene, unsigned seed = 1) {
    RunOptions options;
    options.contentDir = test::contentDir();
    options.scene = scene;
    options.bots = 1;
    options.seed = seed;
    return options;
}

class BotsTest : public ::testing::Test {
protected:
    void start(const RunOptions& options) {
        std::string error;
        ASSERT_TRUE(session.start(options, error)) << error;
        session.world().log().setConsoleEnabled(false);
    }
    // Steps until `done` holds or `seconds` of game time have passed.
    void playUntil(double seconds, const std::function<bool()>& done) {
        while (session.world().time().time < seconds && !done())
            session.step(kFrame);
    }
    KxGameSetup* director() {
        engine::SceneObject* object = session.world().find("Director");
        return object ? object->getComponent<KxGameSetup>() : nullptr;
    }
    GameSession session;
};

TEST_F(BotsTest, ABotWinsTheFirstMission) {
    start(botRun("Mission1"));
    playUntil(240.0, [&] { return session.outcome().decided(); });
    const kx::RunOutcome& outcome = session.outcome();
    EXPECT_EQ(outcome.result, "level complete") << outcome.text(session.world().time().time);
    EXPECT_EQ(outcome.deaths, 0);
    EXPECT_GE(outcome.kills, 2) << "the courtyard's patrol and the spawner's reinforcement";
    KxGameSetup* game = director();
    ASSERT_TRUE(game);
    EXPECT_EQ(game->stage, KxGameSetup::GameStage::levelComplete);
    const auto* objectives = game->object().getComponent<kx::KxObjectivesManager>();
    ASSERT_TRUE(objectives);
    EXPECT_TRUE(objectives->allObjectivesClear);
    EXPECT_EQ(session.world().log().errorCount(), 0);
}

// Mission3 needs every kind of objective, the generators shot down, and the uplink door unlocked
// at its console with the key taken on the way.
TEST_F(BotsTest, ABotWinsTheThirdMissionThroughItsLockedDoor) {
    start(botRun("Mission3"));
    // A fall is a game over; the bot's Start resumes at the objective it fell in.
    playUntil(400.0, [&] { return session.outcome().result == "level complete"; });
    const kx::RunOutcome& outcome = session.outcome();
    EXPECT_EQ(outcome.result, "level complete") << outcome.text(session.world().time().time);
    const engine::SceneObject* door = session.world().find("Uplink Door");
    ASSERT_TRUE(door);
    EXPECT_TRUE(door->getComponent<kx::KxDoorManager>()->IsActive) << "unlocked at the console";
    const auto* objectives = director()->object().getComponent<kx::KxObjectivesManager>();
    ASSERT_TRUE(objectives);
    EXPECT_TRUE(objectives->allObjectivesClear);
    EXPECT_EQ(session.world().log().errorCount(), 0);
}

TEST_F(BotsTest, ABotOutlivesTheFirstSurvivalWave) {
    start(botRun("Survival"));
    playUntil(120.0, [&] { return session.outcome().wavesSurvived >= 1 || session.outcome().decided(); });
    EXPECT_GE(session.outcome().wavesSurvived, 1) << session.outcome().text(session.world().time().time);
    EXPECT_EQ(session.outcome().deaths, 0);
    EXPECT_GE(session.outcome().kills, 2) << "the first wave's two soldiers";
}

// Versus matches with every player a bot: they hunt, aim at and kill each other, come back with
// Start after each death, until the director names a winner.
struct VersusCase {
    const char* scene;
    int bots;
    unsigned seed;
};

class BotsVersusTest : public BotsTest, public ::testing::WithParamInterface<VersusCase> {};

TEST_P(BotsVersusTest, BotsFightTheMatchToAWinner) {
    const VersusCase& match = GetParam();
    RunOptions options = botRun(match.scene, match.seed);
    options.bots = match.bots;
    start(options);
    playUntil(300.0, [&] { return session.outcome().decided(); });
    const kx::RunOutcome& outcome = session.outcome();
    ASSERT_EQ(outcome.result, "match over") << outcome.text(session.world().time().time);
    KxGameSetup* game = director();
    ASSERT_TRUE(game);
    EXPECT_EQ(game->stage, KxGameSetup::GameStage::EndedMatch);
    ASSERT_TRUE(game->playerWinsText);
    EXPECT_EQ(outcome.winner, game->playerWinsText->text);
    const std::vector<int>& frags =
        game->mode == KxGameSetup::GameMode::TeamDeathMatch ? game->teamFrags : game->playersFrags;
    EXPECT_EQ(*std::max_element(frags.begin(), frags.end()), game->fragsToWin);
    EXPECT_GE(outcome.deaths, game->fragsToWin) << "every frag is a player's death";
    EXPECT_EQ(session.world().log().errorCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Matches, BotsVersusTest,
                         ::testing::Values(VersusCase{"DeathMatch", 2, 1}, VersusCase{"DeathMatch", 2, 2},
                                           VersusCase{"DeathMatch", 2, 3}, VersusCase{"TeamDeathMatch", 4, 1},
                                           VersusCase{"TeamDeathMatch", 4, 2},
                                           VersusCase{"TeamDeathMatch", 4, 3}),
                         [](const ::testing::TestParamInfo<VersusCase>& info) {
                             return std::string(info.param.scene) + "Seed" + std::to_string(info.param.seed);
                         });

// The digests after the given frames of a survival match played by a bot.
std::map<long, uint64_t> survivalDigests(unsigned seed, const std::vector<long>& frames) {
    GameSession session;
    std::string error;
    EXPECT_TRUE(session.start(botRun("Survival", seed), error)) << error;
    session.world().log().setConsoleEnabled(false);
    std::map<long, uint64_t> out;
    for (long frame : frames) {
        while (session.world().frame() < frame)
            session.step(kFrame);
        out[frame] = kx::worldHash(session.world());
    }
    return out;
}

// Ten minutes of survival: waves, deaths and restarts after the game-over screen.
TEST_F(BotsTest, TheSameSeedGivesTheSameBotMatchForTenMinutes) {
    const std::vector<long> frames = {600, 36000};
    const std::map<long, uint64_t> first = survivalDigests(1, frames);
    EXPECT_EQ(survivalDigests(1, frames), first);
    EXPECT_NE(survivalDigests(2, {600}).at(600), first.at(600)) << "another seed, another match";
}

// The run ends when the level is decided, and the summary file says how.
TEST_F(BotsTest, ABotRunEndsAtItsOutcomeAndWritesTheSummary) {
    const std::string path = (std::filesystem::temp_directory_path() / "kx_bots_test_summary.json").string();
    RunOptions options = botRun("Mission1");
    options.headless = true;
    options.quiet = true;
    options.summaryJsonPath = path;
    ASSERT_EQ(kx::runHeadless(options), 0);
    std::ifstream file(path);
    const nlohmann::json summary = nlohmann::json::parse(file);
    EXPECT_EQ(summary.at("scene"), "Mission1");
    EXPECT_EQ(summary.at("hash").get<std::string>().size(), 16u);
    EXPECT_EQ(summary.at("errors"), 0);
    const nlohmann::json& outcome = summary.at("outcome");
    EXPECT_EQ(outcome.at("result"), "level complete");
    EXPECT_TRUE(outcome.at("winner").is_null());
    EXPECT_EQ(outcome.at("deaths"), 0);
    EXPECT_GE(outcome.at("kills").get<int>(), 2);
    EXPECT_EQ(outcome.at("games"), 1);
    // The run stops in the frame the level was decided.
    const double decidedAt = outcome.at("decidedAt").get<double>();
    EXPECT_NEAR(summary.at("seconds").get<double>(), decidedAt, 0.05);
    EXPECT_NEAR(summary.at("frames").get<double>() * kFrame, decidedAt, 0.05);
    std::filesystem::remove(path);
}

} // namespace
