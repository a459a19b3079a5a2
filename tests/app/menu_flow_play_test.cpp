// The game from its title screen, headless, through the real input path: the title, the main
// menu and the selection screen by keyboard, the missions played to their ends by their own
// timelines, and the mission panel's buttons tapped. The trace tells every scene change and each ad.

#include "engine/content/scene_manager.h"
#include "engine/input/input_system.h"
#include "engine/ui/rect_transform.h"
#include "gameplay/game/kx_player_info.h"
#include "support/played_scene.h"
#include "support/scene_timelines.h"

#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace engine;

constexpr double kMissionSeconds = 90.0; // game time a mission gets to end

class MenuFlowPlayTest : public test::PlayedScene {
protected:
    // Starts at options.scene (default: the first of the build list) with one timeline per stage.
    void startWith(const std::vector<std::pair<std::string, nlohmann::json>>& stages) {
        options.contentDir = test::contentDir();
        options.tracePath = tracePathOfThisTest();
        std::string error;
        ASSERT_TRUE(session.start(options, error)) << error;
        world().log().setConsoleEnabled(false);
        world().log().startCapture();
        auto source = std::make_unique<test::SceneTimelines>(world());
        for (const auto& [scene, timeline] : stages)
            ASSERT_TRUE(source->add(scene, timeline, error)) << error;
        timelines = &world().system<InputSystem>().setSource(std::move(source));
    }
    // The keyboard route from the title to Mission1 and on to Mission2, each played by the
    // timeline it ships with.
    void startAtTitle() {
        // Return after 2.5 s on the title (the first ad has loaded by then), Return on the
        // first menu entry, Return on the selection screen (player 1 is ready). A press opens
        // the next scene, where the key is let go.
        const nlohmann::json pressReturn =
            nlohmann::json::parse(R"([{"frame": 150, "type": "keyDown", "key": "Return"}])");
        const nlohmann::json pressReturnSoon = nlohmann::json::parse(R"([
            {"frame": 1, "type": "keyUp", "key": "Return"}, {"frame": 20, "type": "keyDown", "key": "Return"}])");
        startWith({{"Title", pressReturn},
                   {"MainMenu", pressReturnSoon},
                   {"PlayerSelection", pressReturnSoon},
                   {"Mission1", releasingReturn("mission1.json")},
                   {"Mission2", levelTimeline("mission2.json")}});
    }
    static nlohmann::json levelTimeline(const char* timeline) {
        std::ifstream file(test::contentDir() + "/input/" + timeline);
        return nlohmann::json::parse(file);
    }
    // A level's shipped timeline, with the Return that opened the level let go in its first frame.
    static nlohmann::json releasingReturn(const char* timeline) {
        nlohmann::json events = levelTimeline(timeline);
        events.insert(events.begin(),
                      nlohmann::json::parse(R"({"frame": 1, "type": "keyUp", "key": "Return"})"));
        return events;
    }
    // Steps until `done` holds or `seconds` more of game time have passed; whether it held.
    bool stepUntil(const std::function<bool()>& done, double seconds) {
        const double end = world().time().time + seconds;
        while (!done() && world().time().time < end)
            session.step(kFrame);
        return done();
    }
    bool inScene(const char* scene) { return world().scenes().activeSceneName() == scene; }
    int levelCompletes() { return world().log().count(LogLevel::Info, "Level complete"); }
    // A tap in the middle of the named on-screen button, the keys let go half a second before
    // (a level can end before its timeline has let go of them).
    void click(const char* button) {
        timelines->letGo();
        for (int frame = 0; frame < 30; ++frame)
            session.step(kFrame);
        SceneObject* object = world().find(button);
        ASSERT_TRUE(object) << button;
        const Vec2 centre = object->getComponent<RectTransform>()->screenRect().center();
        timelines->push(InputEvent::touch(InputEvent::Type::TouchBegan, 0, centre));
        session.step(kFrame);
        timelines->push(InputEvent::touch(InputEvent::Type::TouchEnded, 0, centre));
        session.step(kFrame);
    }
    std::vector<std::string> sceneLoads() const {
        std::vector<std::string> scenes;
        for (const nlohmann::json& load : traced("sceneLoad"))
            scenes.push_back(load.value("scene", ""));
        return scenes;
    }
    std::vector<std::string> adLines() const {
        std::vector<std::string> lines;
        for (const std::string& text : tracedLogTexts())
            if (text.rfind("Ad: ", 0) == 0) lines.push_back(text);
        return lines;
    }

    test::SceneTimelines* timelines = nullptr; // owned by the input system
};

// Keyboard: title, menu and selection; Mission1 to its end; the panel's next mission (a click);
// Mission2 to its end by its own timeline; the panel's main menu.
TEST_F(MenuFlowPlayTest, TitleThroughSelectionAndBothMissionsBackToTheMainMenu) {
    startAtTitle();
    ASSERT_TRUE(inScene("Title"));
    ASSERT_TRUE(stepUntil([&] { return inScene("Mission1"); }, 10.0)) << world().scenes().activeSceneName();
    ASSERT_TRUE(stepUntil([&] { return levelCompletes() == 1; }, kMissionSeconds)) << "Mission1 did not end";
    click("BtnNextMission");
    ASSERT_TRUE(stepUntil([&] { return inScene("Mission2"); }, 1.0));
    ASSERT_TRUE(stepUntil([&] { return levelCompletes() == 2; }, kMissionSeconds)) << "Mission2 did not end";
    click("ReturnToMainMenu");
    ASSERT_TRUE(stepUntil([&] { return inScene("MainMenu"); }, 1.0));
    session.step(kFrame);

    EXPECT_EQ(sceneLoads(), (std::vector<std::string>{"Title", "MainMenu", "PlayerSelection", "Mission1",
                                                      "Mission2", "MainMenu"}));
    // The title's advertising object loads an ad that the menu shows; the selection screen,
    // opened right after, finds the fresh one still loading; back at the menu after the missions
    // the one loaded meanwhile is shown.
    EXPECT_EQ(adLines(), (std::vector<std::string>{"Ad: interstitial 1 requested", "Ad: interstitial 1 shown",
                                                   "Ad: interstitial 2 requested",
                                                   "Ad: interstitial 2 not loaded yet, not shown",
                                                   "Ad: interstitial 3 requested", "Ad: interstitial 3 shown",
                                                   "Ad: interstitial 4 requested"}));
    EXPECT_EQ(kx::KxPlayerInfo::player1(world()), nullptr) << "leaving for the menu forgets the player";
    EXPECT_EQ(world().log().errorCount(), 0);
}

// Touch: the phone menu's PLAY starts Mission1 (one player, a fresh record); at its end the
// panel's MAIN MENU goes back, where the ad loaded meanwhile is shown.
TEST_F(MenuFlowPlayTest, PhoneMenuToMission1AndBackToTheMainMenu) {
    options.scene = "MainMenu";
    startWith({{"Mission1", releasingReturn("mission1.json")}, {"MainMenu", nlohmann::json::array()}});
    session.step(kFrame);
    click("BtnStart");
    ASSERT_TRUE(stepUntil([&] { return inScene("Mission1"); }, 1.0));
    ASSERT_TRUE(stepUntil([&] { return levelCompletes() == 1; }, kMissionSeconds)) << "Mission1 did not end";
    click("ReturnToMainMenu");
    ASSERT_TRUE(stepUntil([&] { return inScene("MainMenu"); }, 1.0));
    session.step(kFrame);

    EXPECT_EQ(sceneLoads(), (std::vector<std::string>{"MainMenu", "Mission1", "MainMenu"}));
    EXPECT_EQ(kx::KxPlayerInfo::player1(world()), nullptr) << "leaving for the menu forgets the player";
    const std::vector<std::string> ads = adLines();
    ASSERT_FALSE(ads.empty());
    EXPECT_EQ(ads.back(), "Ad: interstitial 3 requested");
    EXPECT_EQ(ads[ads.size() - 2], "Ad: interstitial 2 shown");
    EXPECT_EQ(world().log().errorCount(), 0);
}

// The phone menu's MAP opens the overview map, whose MENU button comes back.
TEST_F(MenuFlowPlayTest, MapButtonOpensTheOverviewAndMenuComesBack) {
    options.scene = "MainMenu";
    startWith({});
    session.step(kFrame);
    click("BtnMap");
    ASSERT_TRUE(stepUntil([&] { return inScene("Overview"); }, 1.0)) << world().scenes().activeSceneName();
    click("BtnBack");
    ASSERT_TRUE(stepUntil([&] { return inScene("MainMenu"); }, 1.0)) << world().scenes().activeSceneName();
    EXPECT_EQ(sceneLoads(), (std::vector<std::string>{"MainMenu", "Overview", "MainMenu"}));
    EXPECT_EQ(world().log().errorCount(), 0);
}

} // namespace
