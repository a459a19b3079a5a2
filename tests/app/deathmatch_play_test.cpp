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

// DeathMatch played from content/input/deathmatch.json by two players: player 1 holds F and
// fires down the arena's centre line, where every spawn point lies; player 2 presses Start on
// pad 2 once a second, which brings him back after each death. The match is to five frags.
class DeathMatchPlayTest : public test::PlayedScene {
protected:
    void SetUp() override {
        options.players = 2;
        playerName = "Player_0";
        play("DeathMatch", "deathmatch.json");
        ASSERT_TRUE(director());
    }
    std::string text(const Ref<Text>& label) const { return label ? label->text : std::string("<none>"); }
};

TEST_F(DeathMatchPlayTest, PlayerOneWinsAtFiveFragsAndAStartButtonBeginsTheNextMatch) {
    EXPECT_EQ(director()->actualPlayerCount, 2);
    runUntil(0.5);
    EXPECT_EQ(text(director()->fragCounter[0]), "P1 00");
    EXPECT_EQ(text(director()->fragCounter[1]), "P2 00");
    EXPECT_EQ(text(director()->fragCounter[2]), "");

    // The match ends at player 1's fifth frag; pad 2's next Start then begins the next one.
    struct Ending {
        double time = -1.0;
        std::vector<int> frags;
        std::string counter, winsText;
        bool winsShown = false;
        Color winsColor;
    } ending;
    runUntil(10.0, [&] {
        if (ending.time >= 0.0 || director()->stage != KxGameSetup::GameStage::EndedMatch) return;
        const Text& wins = *director()->playerWinsText;
        ending = {world().time().time, director()->playersFrags,          text(director()->fragCounter[0]),
                  wins.text,           wins.object().activeInHierarchy(), wins.color};
    });
    ASSERT_GE(ending.time, 0.0) << "nobody won";
    EXPECT_EQ(ending.frags, (std::vector<int>{5, 0, 0, 0}));
    EXPECT_EQ(ending.counter, "P1 05");
    EXPECT_TRUE(ending.winsShown);
    EXPECT_EQ(ending.winsText, "Player 1 Wins");
    const auto* settings = world().content().asset<kx::KxPlayerSettings>(kx::KxPlayerSettings::kSharedPath);
    EXPECT_EQ(ending.winsColor, settings->playerColor[0]);
    // Each of player 2's deaths was a frag of player 1 (slot 0); the fifth ended the match.
    EXPECT_EQ(tracedArguments("NewFrag"), std::vector<std::string>(5, "0"));
    EXPECT_EQ(tracedArguments("PlayerDied"), std::vector<std::string>(5, "2"));
    const std::vector<std::string> logs = tracedLogTexts();
    EXPECT_EQ(std::count(logs.begin(), logs.end(), "Match over: Player 1 Wins"), 1);

    // The new match: counts back to zero, the win text hidden, both players alive.
    EXPECT_EQ(director()->stage, KxGameSetup::GameStage::inGame);
    EXPECT_EQ(director()->playersFrags[0], 0);
    EXPECT_EQ(text(director()->fragCounter[0]), "P1 00");
    EXPECT_FALSE(director()->playerWinsText->object().activeInHierarchy());
    for (int slot = 0; slot < 2; ++slot) {
        ASSERT_TRUE(director()->playerCharacters[slot]) << "slot " << slot;
        EXPECT_FALSE(director()->playerCharacters[slot]->isDead) << "slot " << slot;
    }
    // Only the living players' HUDs are left: a respawn takes the dead player's HUD with him.
    const std::vector<SceneObject*> roots = world().rootObjects();
    EXPECT_EQ(std::count_if(roots.begin(), roots.end(),
                            [](SceneObject* root) { return root->name() == "Player_HUD"; }),
              2);
    EXPECT_EQ(world().log().errorCount(), 0);
    EXPECT_EQ(world().log().warningCount(), 0);
}

} // namespace
