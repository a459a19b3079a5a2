#include "engine/content/scene_manager.h"
#include "engine/scene/world.h"
#include "engine/ui/text.h"
#include "gameplay/characters/kx_character.h"
#include "gameplay/characters/kx_character_inventory.h"
#include "gameplay/game/kx_game_setup.h"
#include "gameplay/weapons/kx_weapon.h"
#include "support/played_scene.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

using namespace engine;
using kx::KxGameSetup;

// Survival played from content/input/survival.json: the player stands in the middle of the arena
// and holds F from 8 s (a released stick turns him to the nearest enemy) while the waves come in
// from the four corner spawners; he clears the first wave, falls in the second, and Return after
// the game-over screen starts a fresh match.
class SurvivalPlayTest : public test::PlayedScene {
protected:
    void SetUp() override {
        playerName = "Player_0";
        play("Survival", "survival.json");
    }
    static long count(const std::vector<std::string>& texts, const std::string& text) {
        return std::count(texts.begin(), texts.end(), text);
    }
    // Each weapon slot of the director's first player: rounds in the clip and clips left.
    static std::vector<std::pair<int, int>> ammunition(const KxGameSetup& game) {
        std::vector<std::pair<int, int>> out;
        const kx::KxCharacterInventory* inventory = game.playersInventorys[0].get();
        if (!inventory) return out;
        for (const Ref<kx::KxWeapon>& weapon : inventory->Weapon)
            out.emplace_back(weapon ? weapon->ActualBullets : -1, weapon ? weapon->ActualClips : -1);
        return out;
    }
};

TEST_F(SurvivalPlayTest, TheFirstWaveFallsTheSecondEndsTheGameAndReturnStartsAgain) {
    KxGameSetup* game = director();
    ASSERT_NE(game, nullptr);
    const std::vector<std::pair<int, int>> firstStart = ammunition(*game);
    ASSERT_FALSE(firstStart.empty());
    runUntil(4.5);
    EXPECT_EQ(game->survivalStage, KxGameSetup::SurvivalStage::Start);
    EXPECT_EQ(game->HUDSurvivalActualWave->text, "");

    runUntil(6.0); // the first wave starts at 5 s
    EXPECT_EQ(game->survivalStage, KxGameSetup::SurvivalStage::InWave);
    EXPECT_EQ(game->HUDSurvivalActualWave->text, "Wave 1");
    EXPECT_EQ(game->HUDSurvivalTimer->text, "00:06");

    runUntil(34.0);
    const std::vector<std::string> logs = tracedLogTexts();
    EXPECT_EQ(count(logs, "Wave 1 starts"), 1);
    EXPECT_EQ(count(logs, "Wave 2 starts"), 1);
    EXPECT_EQ(count(logs, "Wave 3 starts"), 0);
    EXPECT_EQ(count(logs, "Game over"), 1);
    // The first wave's two soldiers died before the second wave began.
    EXPECT_GE(tracedArguments("EnemyDead").size(), 2u);
    EXPECT_EQ(game->actualWaveHUD, 2);
    EXPECT_EQ(game->stage, KxGameSetup::GameStage::EndedMatch);
    EXPECT_TRUE(game->playerCharacters[0]->isDead);
    EXPECT_NE(world().find("GameOverScreen"), nullptr);
    EXPECT_NE(ammunition(*game), firstStart) << "the fight spent rounds";

    // Return (Player1Start) reloads the arena: a new director counts down to a new first wave.
    runUntil(37.0);
    const std::vector<nlohmann::json> loads = traced("sceneLoad");
    ASSERT_EQ(loads.size(), 2u);
    EXPECT_EQ(loads.back().value("scene", ""), "Survival");
    game = director();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->stage, KxGameSetup::GameStage::inGame);
    EXPECT_EQ(game->survivalStage, KxGameSetup::SurvivalStage::Start);
    EXPECT_EQ(game->actualWaveHUD, 0);
    EXPECT_EQ(world().find("GameOverScreen"), nullptr);
    // A fresh match: the player is armed as at the first start, not with the clips he fell with.
    EXPECT_EQ(ammunition(*game), firstStart);
    EXPECT_FALSE(game->playerCharacters[0]->isDead);
    EXPECT_EQ(world().log().errorCount(), 0);
}

} // namespace
