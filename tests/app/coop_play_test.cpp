#include "engine/scene/world.h"
#include "gameplay/characters/kx_character.h"
#include "gameplay/game/kx_game_setup.h"
#include "gameplay/vehicles/kx_vehicle.h"
#include "gameplay/vehicles/kx_vehicle_controller.h"
#include "support/played_scene.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

using namespace engine;
using kx::KxGameSetup;

// Coop played from content/input/coop.json by two players on pads 1 and 2: both walk north, stop
// 15 m short of the gate and hold fire (a released stick turns each to the nearest enemy), then
// walk on through the gate and the yard into the end zone. The level gives each player three
// lives and a respawn after 3 s.
class CoopPlayTest : public test::PlayedScene {
protected:
    void SetUp() override {
        options.players = 2;
        playerName = "Player_0";
        play("Coop", "coop.json");
        ASSERT_TRUE(director());
    }
    bool enemyDown(const char* name) {
        const kx::KxCharacter* enemy = character(name);
        return !enemy || enemy->isDead;
    }
};

TEST_F(CoopPlayTest, TwoPlayersClearTheGateAndCompleteTheLevelInTheEndZone) {
    EXPECT_EQ(director()->actualPlayerCount, 2);
    EXPECT_EQ(director()->coopPlayerStates,
              (std::vector<std::string>{KxGameSetup::kStateInGame, KxGameSetup::kStateInGame,
                                        KxGameSetup::kStateNone, KxGameSetup::kStateNone}));

    // The fight at the gate costs player 1 a life; he comes back where he fell after 3 s.
    bool respawned = false;
    runUntil(15.0, [&] {
        respawned = respawned || director()->coopPlayerStates[0] == KxGameSetup::kStateRespawning;
    });
    EXPECT_TRUE(enemyDown("Guard Gate"));
    EXPECT_TRUE(enemyDown("Guard Yard Patrol"));
    EXPECT_TRUE(respawned);
    EXPECT_EQ(director()->livesPerPlayer[0], 2);
    ASSERT_TRUE(director()->playerCharacters[0]);
    EXPECT_FALSE(director()->playerCharacters[0]->isDead);
    EXPECT_EQ(director()->stage, KxGameSetup::GameStage::inGame);

    // Both in the end zone: the level is complete, its screen shows and the players stop.
    runUntil(29.0);
    EXPECT_EQ(director()->stage, KxGameSetup::GameStage::levelComplete);
    EXPECT_EQ(director()->playerReachedEndZone, (std::vector<bool>{true, true, false, false}));
    const std::vector<std::string> arrivals = tracedArguments("PlayerReachedEndZone");
    EXPECT_NE(std::find(arrivals.begin(), arrivals.end(), "1"), arrivals.end());
    EXPECT_NE(std::find(arrivals.begin(), arrivals.end(), "2"), arrivals.end());
    const std::vector<std::string> logs = tracedLogTexts();
    EXPECT_EQ(std::count(logs.begin(), logs.end(), "Level complete"), 1);
    EXPECT_EQ(std::count(logs.begin(), logs.end(), "Game over"), 0);
    EXPECT_NE(world().find("LevelCompleteScreen"), nullptr);
    EXPECT_EQ(world().log().errorCount(), 0);

    // The hover tank in the south-west corner, out of the players' way, rests over the level's
    // ground (on the "Floor" layer) at its resting height, untouched.
    const kx::KxVehicle* tank =
        world().find("Hover Tank")->getComponent<kx::KxVehicleController>()->actualVehicle.get();
    ASSERT_NE(tank, nullptr);
    EXPECT_NEAR(tank->node().position().y, tank->vehicleOffHeight, 0.01f);
    EXPECT_FALSE(tank->driver);
    EXPECT_EQ(tank->ActualHealth, tank->Health);
}

} // namespace
