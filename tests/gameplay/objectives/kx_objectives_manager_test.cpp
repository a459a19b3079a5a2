// The objectives manager in a real level: the pause, panel and banner between objectives, where
// the run starts, and resuming at an objective after a game over.

#include "gameplay/actors/kx_constants.h"
#include "objectives_level.h"

namespace {

using namespace engine;
using test::objectiveObject;
using test::zoneObject;
using Level = test::ObjectivesLevel;
using ObjectivesRun = test::ObjectivesLevel;

// ---- the run: pause, panel, banner ---------------------------------------------------------------

TEST_F(ObjectivesRun, ObjectivesRunInOrderWithThePauseThePanelAndTheBanner) {
    // First names its zone through reachTarget, while Second gives none and has Tower only as its
    // child object, so both ways of tying a zone to an objective are run. Second also leaves out
    // missionCompleteText, which the last banner check relies on.
    startLevel(
        objectiveObject("First",
                        R"("missionTitle": "Go north", "missionDescription": "Reach the gate",
                                  "missionCompleteText": "Gate reached", "reachTarget": "@Gate")",
                        zoneObject("Gate", "[0, 0, 8]")) +
            "," +
            objectiveObject("Second",
                            R"("missionTitle": "Go east", "missionDescription": "Reach the tower",
                                      "useTimeLimit": true, "timeLimit": 10)",
                            zoneObject("Tower", "[10, 0, 0]")) +
            ",",
        R"("delayTimer": 1, "timeToShowCompleteMissionHUD": 0.5, "Objectives": ["@First", "@Second"])");
    // Both objectives are declared beside the director in the scene, so a parent equal to the
    // director's object shows that they were moved there during start-up.
    EXPECT_EQ(named("First")->node().parentObject(), &director()->object()) << "objectives join the manager";
    // The two runs straddle the 1 second delayTimer: 0.9 s is still inside it, 1.1 s is past it.
    run(0.9f);
    EXPECT_FALSE(shown("ObjectivesHUD")) << "the start delay";
    run(0.2f);
    ASSERT_TRUE(objective("First").objectiveActive);
    EXPECT_EQ(panelText("MissionTitle"), "Go north");
    EXPECT_EQ(panelText("MissionDescription"), "Reach the gate");
    EXPECT_FALSE(shown("TimerBlackBox")) << "no time limit";

    // Completion comes from trigger contact, so the three frames that walk steps are needed before
    // the checks. They also use up a little of the banner's and the pause's time.
    walk(0, Vec3(0.0f, 0.0f, 8.0f));
    EXPECT_FALSE(objective("First").objectiveActive);
    EXPECT_EQ(record()->lastPlayerPosition[0], model(0)->node().position()) << "player 1's resume position";
    EXPECT_FALSE(shown("ObjectivesHUD"));
    EXPECT_TRUE(shown("ObjectivesCompleteHUD"));
    EXPECT_EQ(panelText("BannerText"), "Gate reached");
    // With the frames already stepped, this passes the banner's 0.5 s but stays short of the 1 s
    // pause; the next half second passes that too.
    run(0.5f);
    EXPECT_FALSE(shown("ObjectivesCompleteHUD")) << "the banner's time";
    EXPECT_FALSE(objective("Second").objectiveActive) << "the pause between objectives";

    run(0.5f);
    ASSERT_TRUE(objective("Second").objectiveActive);
    EXPECT_EQ(panelText("MissionTitle"), "Go east");
    EXPECT_TRUE(shown("TimerBlackBox"));
    EXPECT_EQ(panelText("Timer"), "00:09") << "just under ten seconds left";
    EXPECT_FALSE(manager().AllObjectivesClear());
    walk(0, Vec3(10.0f, 0.0f, 0.0f));
    EXPECT_TRUE(manager().AllObjectivesClear());
    EXPECT_EQ(panelText("BannerText"), "OBJECTIVE COMPLETE") << "the banner's own text";
    // One message for each of the two completed objectives; a repeat from a zone the player is
    // still standing in would raise the count.
    EXPECT_EQ(received(kx::msg::UpdateLastPlayerPosObjective), 2);
}

// ---- where the run starts ------------------------------------------------------------------------

struct StartCase {
    const char* name;
    // Zero-based index into the manager's Objectives list; 3 is one past the end of a list of
    // three.
    int startingObjective;
    std::vector<const char*> run; // the objectives that start, in order
};

class ObjectivesStart : public Level, public ::testing::WithParamInterface<StartCase> {};

TEST_P(ObjectivesStart, RunsFromTheStartingObjective) {
    const StartCase& c = GetParam();
    std::string objects;
    // All three zones share one position, so the same walk completes whichever objective is
    // running.
    for (const char* id : {"A", "B", "C"})
        objects += objectiveObject(id, R"("ObjectiveType": "Reach")",
                                   zoneObject(std::string("Zone") + id, "[0, 0, 8]")) +
                   ",";
    startLevel(objects, R"("delayTimer": 0.2, "Objectives": ["@A", "@B", "@C"], "startingObjective": )" +
                            std::to_string(c.startingObjective));
    std::vector<std::string> started;
    // One round more than there are objectives, so an objective that started again after the last
    // would show up in the list.
    for (int i = 0; i < 4; ++i) {
        waitForObjective();
        for (const char* id : {"A", "B", "C"}) {
            // Two objectives active in the same round would both be added and break the expected
            // order.
            if (objective(id).objectiveActive) started.push_back(id);
        }
        walk(0, Vec3(0.0f, 0.0f, 8.0f));
        // Stepping out lets the next objective start with its zone empty, so it is still active
        // when the next round looks.
        walk(0, Vec3(-6.0f, 0.0f, 0.0f));
    }
    EXPECT_EQ(started, std::vector<std::string>(c.run.begin(), c.run.end()));
    EXPECT_TRUE(manager().AllObjectivesClear()) << "the end zones count";
}

INSTANTIATE_TEST_SUITE_P(Objectives, ObjectivesStart,
                         ::testing::Values(StartCase{"FromTheFirst", 0, {"A", "B", "C"}},
                                           StartCase{"FromTheThird", 2, {"C"}},
                                           StartCase{"PastTheLast", 3, {}}),
                         [](const ::testing::TestParamInfo<StartCase>& info) {
                             // The name becomes part of the test's name, where GoogleTest accepts
                             // only letters, digits and underscores.
                             return std::string(info.param.name);
                         });

// A game over during the second objective reloads the level at that objective.
TEST_F(ObjectivesRun, AGameOverResumesAtTheObjectiveThatWasRunning) {
    std::string objects;
    for (const char* id : {"A", "B", "C"})
        objects += objectiveObject(id, R"("ObjectiveType": "Reach")",
                                   zoneObject(std::string("Zone") + id, "[0, 0, 8]")) +
                   ",";
    // No startingObjective here, so the 1 read after the reload can't come from the level's own
    // fields.
    const std::string fields = R"("delayTimer": 0.2, "Objectives": ["@A", "@B", "@C"])";
    startLevel(objects, fields);
    waitForObjective();
    walk(0, Vec3(0.0f, 0.0f, 8.0f));
    walk(0, Vec3(-6.0f, 0.0f, 0.0f));
    waitForObjective();
    ASSERT_TRUE(objective("B").objectiveActive);
    kill(0);
    // Zero-based, so 1 is B.
    EXPECT_EQ(record()->lastObjectiveActive, 1);
    press("Return");
    step(2);
    // Objects are looked up by name again from here on, as references taken before the reload
    // would no longer be valid.
    ASSERT_NE(named("A"), nullptr) << "the level again";
    EXPECT_EQ(manager().startingObjective, 1);
    // The resumed objective also waits out the 0.2 s pause before it starts.
    waitForObjective();
    EXPECT_FALSE(objective("A").objectiveActive);
    EXPECT_TRUE(objective("B").objectiveActive);
}

} // namespace
