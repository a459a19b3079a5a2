/*
 * Tests how a navigation mesh is made: from a scene file with its own settings, and from a plain
 * list of triangles, with a check in between that bad JSON settings fall back to defaults. The
 * results are probed with samplePosition() and calculatePath() at points chosen just inside or
 * outside an expected edge. The log is part of the result too: a clean load leaves no errors, a
 * bad setting names its key in a warning, and a refused build gives its reason.
 */
#include "engine/content/scene_manager.h"
#include "engine/core/log.h"
#include "engine/engine_types.h"
#include "engine/nav/nav_build_settings.h"
#include "engine/scene/world.h"
#include "nav_level.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using engine::Vec3;

namespace {

TEST(NavigationSystemTest, BuildsFromTheSceneFileWithItsSettingsAndLeavesMovingObjectsOut) {
    const std::filesystem::path root = std::filesystem::temp_directory_path() / "kx_nav_scene_test";
    std::filesystem::create_directories(root / "scenes");
    // The stream is a temporary that dies at the end of this statement, so the file is flushed and
    // closed before the world loads it.
    std::ofstream(root / "scenes" / "NavScene.json") << R"({
      "version": 1,
      "settings": {"navigation": {"agentRadius": 1.5, "cellSize": 0.25}},
      "objects": [
        {"name": "Floor", "position": [0, -0.1, 0], "components": [{"type": "BoxCollider", "size": [20, 0.2, 20]}]},
        {"name": "Walker", "position": [-5, 0, -5],
         "components": [{"type": "NavAgent", "speed": 5, "stoppingDistance": 0.5, "updateRotation": false}]},
        {"name": "Door", "position": [5, 1, 5],
         "components": [{"type": "BoxCollider", "size": [2, 2, 2]},
                        {"type": "NavObstacle", "size": [2, 2, 2], "carve": true}]}
      ]})";
    engine::registerEngineTypes();
    engine::World world(root.string(), 3);
    world.log().setConsoleLevel(engine::LogLevel::Error);
    // Nothing in this test calls rebuild(): the load itself has to leave a built mesh, since the
    // first samples below come before any step.
    ASSERT_TRUE(world.scenes().loadSceneNow("NavScene"));

    auto* nav = world.findSystem<engine::NavigationSystem>();
    ASSERT_NE(nav, nullptr);
    EXPECT_EQ(nav->settings().agentRadius, 1.5f);
    // The floor edge at x = 10, eroded by the scene's 1.5 m radius.
    EXPECT_TRUE(nav->samplePosition({8.2f, 0.0f, 0.0f}, 0.2f).has_value());
    // Erosion puts the mesh edge near 10 - 1.5 = 8.5. So x = 8.2 lies on the mesh, while x = 9.0
    // is 0.5 m past the edge, out of the 0.2 m search reach.
    EXPECT_FALSE(nav->samplePosition({9.0f, 0.0f, 0.0f}, 0.2f).has_value());

    auto* walker = world.find("Walker")->getComponent<engine::NavAgent>();
    ASSERT_NE(walker, nullptr);
    EXPECT_EQ(walker->speed, 5.0f);
    EXPECT_EQ(walker->stoppingDistance, 0.5f);
    EXPECT_FALSE(walker->updateRotation);

    // The door carves while locked; unlocked, its own collider is no wall.
    world.step(0.02f);
    EXPECT_FALSE(nav->samplePosition({5.0f, 0.0f, 5.0f}, 0.2f).has_value());
    world.find("Door")->getComponent<engine::NavObstacle>()->carve = false;
    world.step(0.02f);
    // Only the carve flag has changed, and Door's 2 m box still stands on this spot, so mesh here
    // shows that its collider was left out of the build.
    EXPECT_TRUE(nav->samplePosition({5.0f, 0.0f, 5.0f}, 0.2f).has_value());
    EXPECT_EQ(world.log().errorCount(), 0);
    std::filesystem::remove_all(root);
}

TEST(NavigationSystemTest, BadSettingsKeepTheirDefaultsAndSayWhichKey) {
    struct Case {
        const char* json;
        const char* key;
    };
    const Case cases[] = {
        {R"({"agentRadius": "wide"})", "agentRadius"},
        {R"({"tileSize": 1000})", "tileSize"},
        {R"({"cellSize": 0})", "cellSize"},
    };
    const engine::NavBuildSettings defaults;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        engine::Log log;
        log.setConsoleEnabled(false);
        // Capture has to start before fromJson() runs, because the warnings counted below are
        // logged while it reads.
        log.startCapture();
        engine::NavBuildSettings read =
            engine::NavBuildSettings::fromJson(nlohmann::json::parse(c.json), log);
        EXPECT_EQ(log.count(engine::LogLevel::Warning, c.key), 1);
        // All three fields are compared in each case, so a rejected key may not disturb the other
        // two.
        EXPECT_EQ(read.agentRadius, defaults.agentRadius);
        EXPECT_EQ(read.tileSize, defaults.tileSize);
        EXPECT_EQ(read.cellSize, defaults.cellSize);
    }
}

TEST(NavigationSystemTest, TriangleSoupBuildsAStairAndRefusesGeometryWithoutGround) {
    test::NavLevel level; // its floor is not used: the soup replaces the scene's geometry
    auto quad = [](engine::NavMeshBuildInput& input, float x0, float x1, float y, float z0, float z1) {
        const Vec3 a(x0, y, z0), b(x1, y, z0), c(x1, y, z1), d(x0, y, z1);
        input.triangles.insert(input.triangles.end(), {a, b, c, a, c, d});
    };
    engine::NavMeshBuildInput stairs;
    // Steps of 0.3 m climb (the default agent climbs 0.4 m), then a 1 m ledge.
    for (int i = 0; i < 4; ++i)
        quad(stairs, i * 2.0f, i * 2.0f + 2.0f, i * 0.3f, -3.0f, 3.0f);
    // The last tread lies at 3 * 0.3 = 0.9 m, so the rise to this one is 1.9 - 0.9 = 1.0 m, more
    // than the agent can climb.
    quad(stairs, 8.0f, 12.0f, 1.9f, -3.0f, 3.0f);
    ASSERT_TRUE(level.nav().build(stairs, engine::NavBuildSettings{}));
    EXPECT_GT(level.nav().polygonCount(), 0);
    EXPECT_EQ(level.nav().calculatePath({0.8f, 0.0f, 0.0f}, {7.0f, 0.9f, 0.0f}).status,
              engine::NavPathStatus::Complete);
    EXPECT_EQ(level.nav().calculatePath({0.8f, 0.0f, 0.0f}, {10.0f, 1.9f, 0.0f}).status,
              engine::NavPathStatus::Partial);

    engine::NavMeshBuildInput wallsOnly;
    wallsOnly.triangles = {Vec3(0, 0, 0), Vec3(0, 2, 0), Vec3(0, 2, 2)};
    EXPECT_FALSE(level.nav().build(wallsOnly, engine::NavBuildSettings{}));
    EXPECT_FALSE(level.nav().hasMesh());
    // The stairs started at the origin, well within this 5 m reach, so finding nothing shows that
    // the refused build also dropped the earlier mesh.
    EXPECT_FALSE(level.nav().samplePosition({0.0f, 0.0f, 0.0f}, 5.0f).has_value());
    EXPECT_TRUE(level.w.log().contains("no walkable surface"));
}

} // namespace
