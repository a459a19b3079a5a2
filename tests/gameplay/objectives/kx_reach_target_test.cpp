// Reach targets and hold zones with two players in a co-operative level.

#include "engine/render/mesh_renderer.h"
#include "objectives_level.h"

namespace {

using namespace engine;
using test::objectiveObject;
using test::zoneObject;
using ReachTarget = test::ObjectivesLevel;

// ---- hold zones ----------------------------------------------------------------------------------

// Two players: the hold time runs only while both are inside; the marker shows it.
TEST_F(ReachTarget, AHoldZoneCountsOnlyWhileEveryPlayerIsInside) {
    startLevel(
        zoneObject("Hold", "[0, 0, 8]") + "," +
            objectiveObject("Obj", R"("ObjectiveType": "Wait", "resistZone": "@Hold", "timeLimit": 2)") + ",",
        kManager, kTwoPlayers, kCoop);
    walk(0, Vec3(0.0f, 0.0f, 8.0f));
    waitForObjective();
    auto& zone = *named("Hold")->getComponent<kx::KxReachTarget>();
    auto& marker = *named("Hold")->getComponent<MeshRenderer>();
    ASSERT_TRUE(objective("Obj").objectiveActive);
    EXPECT_EQ(zone.totalPlayers, 2);
    EXPECT_EQ(zone.playerCount, 1) << "player 1 was inside before";
    EXPECT_FALSE(zone.countTimer) << "one of two is not enough";
    EXPECT_EQ(panelText("Timer"), "00:02");

    walk(1, Vec3(0.5f, 0.0f, 8.0f));
    EXPECT_TRUE(zone.countTimer);
    EXPECT_EQ(marker.material().getColor("_TintColor"), zone.activeColor);
    run(1.0f);
    walk(1, Vec3(10.0f, 0.0f, 0.0f));
    EXPECT_FALSE(zone.countTimer);
    EXPECT_EQ(marker.material().getColor("_TintColor"), zone.inactiveColor);
    const float left = zone.actualTimer;
    EXPECT_NEAR(left, 1.0f, 0.1f);
    run(2.0f);
    EXPECT_EQ(zone.actualTimer, left) << "paused";
    EXPECT_TRUE(objective("Obj").objectiveActive);

    walk(1, Vec3(0.5f, 0.0f, 8.0f));
    run(1.1f);
    EXPECT_TRUE(zone.timeReached);
    EXPECT_FALSE(objective("Obj").objectiveActive);
    EXPECT_TRUE(manager().AllObjectivesClear());
}

// A reach target completes on the first player, whatever the number it would need to hold.
TEST_F(ReachTarget, AReachTargetCompletesOnTheFirstPlayer) {
    startLevel(objectiveObject("Obj", R"("ObjectiveType": "Reach")",
                               zoneObject("Goal", "[0, 0, 8]", R"("totalPlayers": 2)")) +
                   ",",
               kManager, kTwoPlayers, kCoop);
    waitForObjective();
    walk(1, Vec3(0.0f, 0.0f, 8.0f));
    EXPECT_FALSE(objective("Obj").objectiveActive);
}

} // namespace
