#include "app/played_mission.h"
#include "gameplay/characters/kx_character.h"
#include "gameplay/characters/kx_character_inventory.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace engine;
using kx::KxGameSetup;

// Mission1 played from its timelines: the landing yard, the outpost gate, the courtyard (a
// patrolling guard and a spawner's reinforcement) and the two stores with the keycards, the end
// zone beyond. Its objectives in order: reach the gate, clear the courtyard, take both keycards.
class Mission1PlayTest : public test::PlayedMission {
protected:
    void start(const char* timeline) { PlayedMission::start("Mission1", timeline); }
};

// The winning run: at the gate the player crouches and fires at the patrol, heals at the pack
// beside the gate, draws the reinforcement out with a burst and shoots it crouching, heals at the
// item spawner's pack, walks north through the courtyard into the stores, takes the red and the
// yellow keycard and steps into the end zone.
TEST_F(Mission1PlayTest, TheObjectivesCompleteInOrderAndTheEndZoneCompletesTheLevel) {
    start("mission1.json");
    // The guard's body is removed a while after its death.
    const Ref<kx::KxCharacter> guard = character("Guard Courtyard Patrol");
    ASSERT_TRUE(guard);
    bool guardDied = false;
    runUntil(12.0, [&] { guardDied = guardDied || (guard && guard->isDead); });
    const kx::KxObjective* courtyard = objective("Objective Clear Courtyard");
    ASSERT_TRUE(courtyard);
    EXPECT_TRUE(courtyard->objectiveActive);
    EXPECT_EQ(courtyard->enemiesToKill, 2) << "the patrol, still alive at the start, and the spawner's one";
    EXPECT_TRUE(guardDied);

    runUntil(60.0);
    EXPECT_EQ(storyLines(),
              (std::vector<std::string>{"Objective complete: Reach the outpost gate",
                                        "Objective complete: Clear the courtyard",
                                        "Objective complete: Recover the keycards", "Level complete"}));
    EXPECT_TRUE(manager()->allObjectivesClear);
    EXPECT_EQ(director()->stage, KxGameSetup::GameStage::levelComplete);
    EXPECT_EQ(director()->playerReachedEndZone, (std::vector<bool>{true, false, false, false}));
    EXPECT_FALSE(player->isDead);
    EXPECT_EQ(player->characterInventory->RedKeys, 1);
    EXPECT_EQ(player->characterInventory->YellowKeys, 1);
    EXPECT_EQ(tracedArguments("UpdateLastPlayerPosObjective").size(), 3u)
        << "one resume position per objective";
    EXPECT_NE(world().find("LevelCompleteScreen"), nullptr);
    EXPECT_EQ(world().log().errorCount(), 0);
}

// The losing run: the player walks to the gate and stands there without firing; the patrol
// shoots him, and with lives left the game-over screen shows while the courtyard is not cleared.
TEST_F(Mission1PlayTest, APlayerWhoDoesNotFightDiesAndTheGameIsOver) {
    start("mission1_lose.json");
    runUntil(15.0);
    EXPECT_TRUE(player->isDead);
    EXPECT_EQ(storyLines(),
              (std::vector<std::string>{"Objective complete: Reach the outpost gate", "Game over"}));
    EXPECT_GE(director()->livesPerPlayer[0], 1) << "a death with lives left shows the game-over screen";
    EXPECT_NE(world().find("GameOverScreen"), nullptr);
    const kx::KxCharacter* guard = character("Guard Courtyard Patrol");
    ASSERT_TRUE(guard);
    EXPECT_FALSE(guard->isDead);
    EXPECT_NE(director()->stage, KxGameSetup::GameStage::levelComplete);
    EXPECT_EQ(world().log().errorCount(), 0);
}

} // namespace
