// The real end zone with a player walking in, counted by the director once the objectives are clear.

#include "gameplay/actors/kx_constants.h"
#include "gameplay/game/kx_game_setup.h"
#include "objectives_level.h"

namespace {

using namespace engine;
using test::objectiveObject;
using test::zoneObject;
using EndLevelZone = test::ObjectivesLevel;

// ---- end zone ------------------------------------------------------------------------------------

// The player walking into the real end zone completes the level only once the objectives are clear.
TEST_F(EndLevelZone, TheEndZoneCountsOnceTheObjectivesAreClear) {
    startLevel(R"({"name": "EndZone", "position": [10, 0, 0], "components": [
                   {"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2], "center": [0, 1, 0]},
                   {"type": "KxEndLevelZone"}]},)" +
                   objectiveObject("Obj", R"("ObjectiveType": "Reach")", zoneObject("Goal", "[0, 0, 8]")) +
                   ",",
               kManager);
    named("EndZone")->node().setParent(&director()->object());
    waitForObjective();
    walk(0, Vec3(10.0f, 0.0f, 0.0f));
    EXPECT_GE(received(kx::msg::PlayerReachedEndZone), 1);
    EXPECT_EQ(director()->stage, kx::KxGameSetup::GameStage::inGame) << "an objective is running";
    walk(0, Vec3(0.0f, 0.0f, 8.0f));
    ASSERT_TRUE(manager().AllObjectivesClear());
    walk(0, Vec3(10.0f, 0.0f, 0.0f));
    EXPECT_EQ(director()->stage, kx::KxGameSetup::GameStage::levelComplete);
    EXPECT_EQ(countNamed("Screen"), 1) << "the level-complete screen";
}

} // namespace
