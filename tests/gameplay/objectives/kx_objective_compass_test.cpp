// Every player's compass pointed at what the running objective wants reached, destroyed or taken.

#include "objectives_level.h"

namespace {

using namespace engine;
using test::objectiveObject;
using test::zoneObject;
using Level = test::ObjectivesLevel;
using ObjectiveCompass = test::ObjectivesLevel;
using test::pickupObject;
using test::propObject;

// ---- compass -------------------------------------------------------------------------------------

// Every player's compass points at the reach target while the objective runs.
TEST_F(ObjectiveCompass, EveryPlayersCompassPointsAtTheReachTarget) {
    startLevel(objectiveObject("Obj", R"("ObjectiveType": "Reach", "reachTarget": "@Goal")",
                               zoneObject("Goal", "[0, 0, 12]")) +
                   ",",
               kManager, kTwoPlayers, kCoop);
    waitForObjective();
    // Both slots are checked, so a compass set only for the first player fails here.
    for (int slot : {0, 1}) {
        SCOPED_TRACE(slot);
        kx::KxActorHUD& hud = this->hud(slot);
        ASSERT_TRUE(hud.CompassActive);
        EXPECT_EQ(hud.CompassTarget.get(), named("Goal"));
        // The two directions are flattened to the ground before they are compared, so a height
        // difference between compass and goal does not count. A dot product above 0.99 means the
        // compass is less than about 8.1 degrees off.
        const Vec3 toGoal = named("Goal")->node().position() - hud.Compass->node().position();
        const Vec3 facing = hud.Compass->node().forward();
        EXPECT_GT(dot(normalize(Vec3(toGoal.x, 0.0f, toGoal.z)), normalize(Vec3(facing.x, 0.0f, facing.z))),
                  0.99f);
    }
    // The player in slot 1 arrives, yet slot 0 is checked: one arrival ends the objective for
    // both.
    walk(1, Vec3(0.0f, 0.0f, 12.0f));
    EXPECT_FALSE(hud(0).CompassActive) << "the objective is over";
    EXPECT_FALSE(hud(0).Compass->activeSelf());
}

// Collect: the compass shows the last listed pickup still lying there, then the next one back.
TEST_F(ObjectiveCompass, TheCollectCompassMovesOnToWhatIsLeft) {
    startLevel(pickupObject("Pick1", "[0, 0, 6]") + pickupObject("Pick2", "[4, 0, 6]") +
                   objectiveObject(
                       "Obj", R"("ObjectiveType": "Collect", "pickupableObjects": ["@Pick1", "@Pick2"])") +
                   ",",
               kManager);
    waitForObjective();
    // Pick2 is last in the list, so it comes first. Taking it at (4, 0, 6) leaves one pickup to
    // go, and the compass must stay on and turn to Pick1.
    EXPECT_EQ(hud(0).CompassTarget.get(), named("Pick2"));
    takePickup(Vec3(4.0f, 0.0f, 6.0f));
    EXPECT_TRUE(hud(0).CompassActive);
    EXPECT_EQ(hud(0).CompassTarget.get(), named("Pick1"));
}

// Destroy: the compass shows a single target only when it is an actor.
TEST(ObjectiveDestroyCompass, TheDestroyCompassShowsASingleActorTarget) {
    // The second case has an actor but two targets, the third a single target that is a prop, so
    // each breaks one half of the condition.
    struct Case {
        const char* targets;
        bool compass;
    } cases[] = {{R"(["@Actor"])", true}, {R"(["@Actor", "@Prop1"])", false}, {R"(["@Prop1"])", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.targets);
        // A fresh level for each case keeps objects of one from reaching the next. GoogleTest
        // leaves TestBody pure virtual, so the empty override is what lets the fixture be created
        // by hand inside a plain TEST.
        struct OneLevel : Level {
            void TestBody() override {}
        } level;
        level.startLevel(
            R"({"name": "Actor", "id": "Actor", "position": [4, 0, 8], "components": [
                           {"type": "KxActorUtils", "Type": "destroyable"}, {"type": "TestBreakable"}]},)" +
                propObject("Prop1", "[4, 0, 4]") +
                objectiveObject("Obj", std::string(R"("ObjectiveType": "Destroy", "detroyableTargets": )") +
                                           c.targets) +
                ",",
            Level::kManager);
        level.waitForObjective();
        EXPECT_EQ(level.hud(0).CompassActive, c.compass);
        // Without a compass the target must be null as well, not merely hidden.
        EXPECT_EQ(level.hud(0).CompassTarget.get(), c.compass ? level.named("Actor") : nullptr);
    }
}

} // namespace
