#include "app/played_mission.h"
#include "gameplay/characters/kx_character.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace engine;
using kx::KxGameSetup;

// Mission2 played from its timelines: the depot with its two supply sheds, the radio yard and
// the convoy yard beyond the wall, the end zone among the trucks. Its objectives in order: take
// the supplies from both sheds within 40 s, hold the radio mast for 6 s, clear the convoy (its
// patrolling guard and a spawner's relief).
class Mission2PlayTest : public test::PlayedMission {
protected:
    void start(const char* timeline) { PlayedMission::start("Mission2", timeline); }
};

// The winning run: the player takes the ammunition in the west shed and the grenades in the east
// one, stands in the radio zone for its 6 s, walks to the gap in the convoy wall, shoots the guard
// crouching, reloads, shoots the relief as it comes through the gap and walks into the end zone.
TEST_F(Mission2PlayTest, TheObjectivesCompleteInOrderAndTheEndZoneCompletesTheLevel) {
    start("mission2.json");
    runUntil(38.0);
    const kx::KxObjective* radio = objective("Objective Radio");
    ASSERT_TRUE(radio);
    EXPECT_TRUE(radio->objectiveActive) << "the hold is still running";
    EXPECT_EQ(storyLines(), (std::vector<std::string>{"Objective complete: Gather the supplies"}));

    // The guard's body is removed a while after its death.
    const Ref<kx::KxCharacter> guard = character("Guard Convoy Patrol");
    ASSERT_TRUE(guard);
    bool guardDied = false;
    runUntil(68.0, [&] { guardDied = guardDied || (guard && guard->isDead); });
    EXPECT_EQ(storyLines(),
              (std::vector<std::string>{"Objective complete: Gather the supplies",
                                        "Objective complete: Hold the radio mast",
                                        "Objective complete: Clear the convoy", "Level complete"}));
    const kx::KxObjective* convoy = objective("Objective Convoy");
    ASSERT_TRUE(convoy);
    EXPECT_EQ(convoy->enemiesToKill, 2) << "the guard and the spawner's one";
    EXPECT_EQ(convoy->actualEnemiesKilled, 2);
    EXPECT_TRUE(guardDied);
    EXPECT_TRUE(manager()->allObjectivesClear);
    EXPECT_EQ(director()->stage, KxGameSetup::GameStage::levelComplete);
    EXPECT_FALSE(player->isDead);
    EXPECT_NE(world().find("LevelCompleteScreen"), nullptr);
    EXPECT_EQ(world().log().errorCount(), 0);
}

// The losing run: the player takes the ammunition and then dawdles in the west shed; the supplies'
// time runs out, and that objective being important, the game is over.
TEST_F(Mission2PlayTest, SuppliesNotGatheredInTimeEndTheGame) {
    start("mission2_lose.json");
    runUntil(41.0);
    const kx::KxObjective* supplies = objective("Objective Supplies");
    ASSERT_TRUE(supplies);
    EXPECT_EQ(supplies->actualPickups, 1);
    EXPECT_TRUE(storyLines().empty()) << "still within the 40 s after the first pause";

    runUntil(45.0);
    EXPECT_TRUE(supplies->reachedTimeLimit);
    EXPECT_EQ(storyLines(), (std::vector<std::string>{"Objective failed: Gather the supplies", "Game over"}));
    EXPECT_FALSE(player->isDead);
    EXPECT_NE(world().find("GameOverScreen"), nullptr);
    EXPECT_FALSE(manager()->enabled()) << "the game over stops the objectives";
    EXPECT_EQ(world().log().errorCount(), 0);
}

} // namespace
