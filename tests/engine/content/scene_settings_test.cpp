/*
 * Checks how the settings block of a scene file is validated when the scene loads. A parameterised
 * test splices one bad settings value into an otherwise valid scene and loads it while another
 * scene is running. It expects a single logged error that starts with file, field path and reason,
 * and a running scene left untouched. A second test loads values that sit on their limits and
 * reads them back from the navigation system. Both write their files into a ContentFolder before
 * making a world from it.
 */
#include "engine/content/content_store.h"
#include "engine/content/scene_manager.h"
#include "engine/nav/navigation_system.h"
#include "support/content_folder.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

struct SettingsCase {
    // Becomes the suffix of the test name through the lambda at the end of the suite, so gtest
    // needs it unique and free of spaces and punctuation.
    const char* name;
    const char* settings;        // the "settings" value of scenes/Level.json
    const char* expectedMessage; // file: path: reason (its start)
};

class SceneSettingsTest : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(SceneSettingsTest, RefusesTheSceneWithOneErrorNamingFilePathAndReason) {
    const SettingsCase& c = GetParam();
    test::ContentFolder folder;
    // A valid scene goes first, so that there is something running for the refused load to
    // destroy.
    folder.write("scenes/Kept.json", R"({"version":1,"objects":[{"name":"Kept"}]})");
    // For "[1,2]" the file reads {"version":1,"settings":[1,2],"objects":[{"name":"Tree"}]}. The
    // value has to be well-formed JSON, or the load would fail on syntax before the settings are
    // looked at.
    folder.write("scenes/Level.json", std::string(R"({"version":1,"settings":)") + c.settings +
                                          R"(,"objects":[{"name":"Tree"}]})");
    auto world = folder.makeWorld();
    ASSERT_TRUE(world->scenes().loadSceneNow("Kept"));

    EXPECT_FALSE(world->scenes().loadSceneNow("Level"));
    // Has to stop the test on failure, because the next line dereferences the result.
    ASSERT_TRUE(world->content().lastError());
    const std::string message = world->content().lastError()->message();
    EXPECT_TRUE(message.starts_with(c.expectedMessage)) << message;
    // Exactly one entry: a refusal that logs nothing, or logs again at an outer level, fails here.
    EXPECT_EQ(world->log().count(LogLevel::Error, "Content error"), 1);
    // The broken scene builds nothing and the running one stays.
    EXPECT_EQ(world->scenes().activeSceneName(), "Kept");
    // Tree is a valid object in the refused file, so its absence shows that bad settings stop the
    // build of the objects too.
    EXPECT_EQ(world->find("Tree"), nullptr);
    EXPECT_NE(world->find("Kept"), nullptr);
}

// The path grows with the nesting, as in settings.navigation.cellSize. "cellsize" is refused as
// unknown, so keys match by case.
INSTANTIATE_TEST_SUITE_P(
    Cases, SceneSettingsTest,
    ::testing::Values(
        SettingsCase{"NotAnObject", "[1,2]", "scenes/Level.json: settings: expected an object, got a list"},
        SettingsCase{"UnknownKey", R"({"ambient":0.5})",
                     "scenes/Level.json: settings.ambient: unknown field of SceneSettings"},
        SettingsCase{"UnknownNavigationKey", R"({"navigation":{"cellsize":0.3}})",
                     "scenes/Level.json: settings.navigation.cellsize: unknown field of NavBuildSettings"},
        SettingsCase{"WrongTypeInNavigation", R"({"navigation":{"cellSize":"x"}})",
                     "scenes/Level.json: settings.navigation.cellSize: expected a number, got a string"},
        SettingsCase{"NavigationNotAnObject", R"({"navigation":3})",
                     "scenes/Level.json: settings.navigation: expected an object, got a number"},
        SettingsCase{"ColourOfTwoChannels", R"({"ambientColor":[0.5,0.5]})",
                     "scenes/Level.json: settings.ambientColor: expected a list of 3 numbers"},
        SettingsCase{"ColourOutOfRange", R"({"ambientColor":[0.5,-0.1,0.5]})",
                     "scenes/Level.json: settings.ambientColor: each channel must be a number in [0, 1]"},
        SettingsCase{"ZeroCellSize", R"({"navigation":{"cellSize":0}})",
                     "scenes/Level.json: settings.navigation.cellSize: must be a number in [0.01, 5]"},
        SettingsCase{"TileSizeTooLarge", R"({"navigation":{"tileSize":1000}})",
                     "scenes/Level.json: settings.navigation.tileSize: must be a number in [16, 128]"},
        SettingsCase{"FractionalTileSize", R"({"navigation":{"tileSize":20.5}})",
                     "scenes/Level.json: settings.navigation.tileSize: expected an integer"},
        SettingsCase{"NegativeClimb", R"({"navigation":{"agentMaxClimb":-1}})",
                     "scenes/Level.json: settings.navigation.agentMaxClimb: must be a number in [0, 10]"}),
    [](const ::testing::TestParamInfo<SettingsCase>& info) { return std::string(info.param.name); });

// The limits are inclusive: cellSize 0.01 and tileSize 16 are the lower ends quoted in the error
// messages above, and the colour uses both 0 and 1.
TEST(SceneSettings, ValuesAtTheEdgesOfTheirLimitsLoadAndReachTheNavigationBuild) {
    test::ContentFolder folder;
    folder.write("scenes/Level.json", R"({"version":1,"settings":{"ambientColor":[0,1,0.5],
        "navigation":{"agentRadius":0,"agentHeight":20,"cellSize":0.01,"cellHeight":5,"tileSize":16}},
        "objects":[]})");
    auto world = folder.makeWorld();
    // Fetched before the load but read after it, so the checks below see what the load passed on.
    const NavigationSystem& navigation = world->system<NavigationSystem>();
    ASSERT_TRUE(world->scenes().loadSceneNow("Level"));
    EXPECT_EQ(world->log().errorCount(), 0);
    EXPECT_EQ(navigation.settings().agentHeight, 20.0f);
    EXPECT_EQ(navigation.settings().cellSize, 0.01f);
    EXPECT_EQ(navigation.settings().tileSize, 16);
    // A value on its limit must pass without a warning as well, not merely without an error.
    EXPECT_EQ(world->log().count(LogLevel::Warning, "navigation settings"), 0);
}

} // namespace
