#include "engine/content/content_store.h"
#include "engine/scene/world.h"
#include "engine/ui/text.h"
#include "gameplay/game/kx_game_setup.h"
#include "gameplay/game/kx_player_settings.h"
#include "support/played_scene.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

using namespace engine;
using kx::KxGameSetup;

// TeamDeathMatch played from content/input/team_deathmatch.json by four players: red (players 1
// and 2, on the keyboard's F and pad 2's right shoulder) fire down the arena's two lanes, where
// every spawn point lies; blue (pads 3 and 4) only press Start, once a second, to come back. The
// match is to five team frags.
class TeamDeathMatchPlayTest : public test::PlayedScene {
protected:
    void SetUp() override {
        options.players = 4;
        playerName = "Player_0";
        play("TeamDeathMatch", "team_deathmatch.json");
        ASSERT_TRUE(director());
    }
};

TEST_F(TeamDeathMatchPlayTest, RedWinsAtFiveTeamFragsAndPlayerFourStartsTheNextMatch) {
    runUntil(0.5);
    for (int slot = 0; slot < 4; ++slot) {
        ASSERT_TRUE(director()->playerCharacters[slot]) << "slot " << slot;
        EXPECT_EQ(director()->playerCharacters[slot]->team, slot < 2 ? 1 : 2) << "slot " << slot;
    }
    ASSERT_EQ(director()->teamfragCounter.size(), 2u);
    EXPECT_EQ(director()->teamfragCounter[0]->text, "00");
    // The team counters show; the players' counters are hidden.
    EXPECT_TRUE(director()->teamfragCounter[0]->object().activeInHierarchy());
    EXPECT_FALSE(director()->fragCounter[0]->object().activeInHierarchy());

    // The match ends at red's fifth frag; a Start of pad 3 or 4 then begins the next one.
    struct Ending {
        double time = -1.0;
        std::vector<int> teamFrags;
        std::string redCounter, blueCounter, winsText;
        Color winsColor;
    } ending;
    runUntil(11.5, [&] {
        if (ending.time >= 0.0 || director()->stage != KxGameSetup::GameStage::EndedMatch) return;
        ending = {world().time().time,
                  director()->teamFrags,
                  director()->teamfragCounter[0]->text,
                  director()->teamfragCounter[1]->text,
                  director()->playerWinsText->text,
                  director()->playerWinsText->color};
    });
    ASSERT_GE(ending.time, 0.0) << "no team won";
    EXPECT_EQ(ending.teamFrags, (std::vector<int>{5, 0}));
    EXPECT_EQ(ending.redCounter, "05");
    EXPECT_EQ(ending.blueCounter, "00");
    EXPECT_EQ(ending.winsText, "RED TEAM WINS");
    const auto* settings = world().content().asset<kx::KxPlayerSettings>(kx::KxPlayerSettings::kSharedPath);
    EXPECT_EQ(ending.winsColor, settings->teamColor[0]);
    // Every frag was red's (a blue player's death reports team 1), five before the end.
    const std::vector<std::string> frags = tracedArguments("NewFrag");
    EXPECT_GE(frags.size(), 5u);
    EXPECT_TRUE(std::all_of(frags.begin(), frags.end(), [](const std::string& team) { return team == "1"; }));
    const std::vector<std::string> logs = tracedLogTexts();
    EXPECT_EQ(std::count(logs.begin(), logs.end(), "Match over: RED TEAM WINS"), 1);

    EXPECT_EQ(director()->stage, KxGameSetup::GameStage::inGame);
    EXPECT_LT(director()->teamFrags[0], 5);
    EXPECT_EQ(director()->teamFrags[1], 0);
    EXPECT_EQ(world().log().errorCount(), 0);
    EXPECT_EQ(world().log().warningCount(), 0);
}

} // namespace
