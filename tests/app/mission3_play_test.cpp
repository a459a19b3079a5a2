#include "app/played_mission.h"
#include "gameplay/characters/kx_character.h"
#include "gameplay/characters/kx_character_inventory.h"
#include "gameplay/world/kx_destroyable_actor.h"
#include "gameplay/world/kx_door_manager.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace engine;
using kx::KxGameSetup;

// Mission3, the power plant, has one objective of every kind in order: reach the plant gate,
// destroy its two generators, clear the depot (its guard and a relief from a spawner), take the
// uplink key, hold the uplink zone for 8 s; then the end zone. The uplink door opens at its
// console for the uplink key. The player keeps three lives.
class Mission3PlayTest : public test::PlayedMission {
protected:
    void start(const char* timeline) { PlayedMission::start("Mission3", timeline); }
};

// content/input/mission3.json: the keys walk the player north through each area; he turns to
// each generator and fires (F), takes the health and the key with E, and lets a released stick
// turn him to the depot's enemies while F is held; at the uplink door he uses its console (E).
TEST_F(Mission3PlayTest, EveryKindOfObjectiveFallsInOrderAndTheLevelCompletes) {
    start("mission3.json");
    ASSERT_NE(manager(), nullptr);
    runUntil(26.0);
    for (const char* name : {"Generator West", "Generator East"}) {
        const SceneObject* generator = world().find(name);
        EXPECT_TRUE(!generator || generator->getComponent<kx::KxDestroyableActor>()->Destroyed) << name;
    }
    EXPECT_EQ(tracedArguments("ActorDestroyed").size(), 2u);

    runUntil(68.0);
    EXPECT_EQ(storyLines(), (std::vector<std::string>{
                                "Objective complete: Reach the power plant",
                                "Objective complete: Destroy the generators",
                                "Objective complete: Clear the depot",
                                "Objective complete: Take the uplink key",
                                "Objective complete: Hold the uplink",
                                "Level complete",
                            }));
    EXPECT_TRUE(manager()->AllObjectivesClear());
    EXPECT_TRUE(world().find("Uplink Door")->getComponent<kx::KxDoorManager>()->IsActive);
    EXPECT_EQ(tracedArguments("SetActive").size(), 1u);
    EXPECT_EQ(player->characterInventory->BlueKeys, 0);
    EXPECT_EQ(director()->stage, KxGameSetup::GameStage::levelComplete);
    EXPECT_NE(world().find("LevelCompleteScreen"), nullptr);
    EXPECT_FALSE(player->isDead);
    EXPECT_EQ(world().log().errorCount(), 0);
}

// content/input/mission3_lose.json: the player walks past the generators into the depot guard's
// fire without shooting back and falls: game over while lives remain, and Return restarts the
// mission at the objective he fell in.
TEST_F(Mission3PlayTest, FallingInTheDepotIsGameOverAndReturnResumesAtThatObjective) {
    start("mission3_lose.json");
    runUntil(15.0);
    EXPECT_EQ(storyLines(),
              (std::vector<std::string>{"Objective complete: Reach the power plant", "Game over"}));
    EXPECT_TRUE(player->isDead);
    EXPECT_NE(world().find("GameOverScreen"), nullptr);
    EXPECT_FALSE(manager()->isActiveAndEnabled());

    runUntil(17.0); // Return at 16 s
    const std::vector<nlohmann::json> loads = traced("sceneLoad");
    ASSERT_EQ(loads.size(), 2u);
    EXPECT_EQ(loads.back().value("scene", ""), "Mission3");
    // The reloaded level has a director and objectives of its own.
    ASSERT_NE(manager(), nullptr);
    EXPECT_EQ(manager()->startingObjective, 1); // the generators again
    EXPECT_EQ(world().find("GameOverScreen"), nullptr);
    EXPECT_EQ(world().log().errorCount(), 0);
}

} // namespace
