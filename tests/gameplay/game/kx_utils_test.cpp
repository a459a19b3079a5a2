/*
 * Tests three helpers: one builds the input names of a player, one turns seconds into clock text,
 * and one places a named copy of a template. The fixture gives the first and the last a world,
 * whose content store supplies settings and templates and whose log receives the warnings. The
 * timer test needs no world, since the conversion depends on its number alone.
 */
#include "engine/content/content_store.h"
#include "engine/scene/world.h"
#include "gameplay/game/kx_player_settings.h"
#include "gameplay/game/kx_utils.h"
#include "gameplay/gameplay_types.h"
#include "support/test_world.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <nlohmann/json.hpp>

namespace {

using engine::LogLevel;
using engine::Quat;
using engine::SceneObject;
using engine::Vec3;
using kx::KxPlayerSettings;
using kx::KxUtils;
using Names = std::vector<std::string>;

// Shared by the tests that count warnings, so they all look for the same text.
const char* kShortMapWarning = "SetMultiplayerInputs";

class KxUtilsTest : public ::testing::Test {
protected:
    KxUtilsTest() { registerGameplayTypes(); }

    // A settings asset read from content with its own three-name map.
    const KxPlayerSettings& smallSettings() {
        // Three names are enough for the caller lists below to be shorter than, equal to or longer
        // than the map.
        const auto json = nlohmann::json::parse(R"({"version": 1, "type": "KxPlayerSettings",
            "playerName": ["Ann", "Bo", "Cy", "Di"], "playerCtrlMap": ["MoveX", "MoveY", "Use"]})");
        auto* settings = static_cast<KxPlayerSettings*>(world->content().loadAssetFromJson(
            "test/small_settings.json", json, KxPlayerSettings::staticType()));
        EXPECT_NE(settings, nullptr);
        return *settings;
    }

    test::TestWorld world;
};

TEST_F(KxUtilsTest, MultiplayerInputsAppendThePlayerNumber) {
    struct Case {
        const char* what;
        int player;
        Names caller;
        Names expected;
        int warnings;
    };
    // Players 0 and 1 get the plain map, whatever list the caller passes. From player 2 on, the
    // number is appended to each name and the results replace the caller's first entries. For
    // player 4, a, b and c become MoveX4, MoveY4 and Use4, while Extra stays as the fourth entry.
    // A list shorter than the map grows to its length, with one warning.
    const Case cases[] = {
        {"player 1 takes the settings' map", 1, {"a"}, {"MoveX", "MoveY", "Use"}, 0},
        {"no player takes the settings' map", 0, {}, {"MoveX", "MoveY", "Use"}, 0},
        {"player 2", 2, {"a", "b", "c"}, {"MoveX2", "MoveY2", "Use2"}, 0},
        {"player 12, decimal", 12, {"a", "b", "c"}, {"MoveX12", "MoveY12", "Use12"}, 0},
        {"longer caller list keeps its tail",
         4,
         {"a", "b", "c", "Extra"},
         {"MoveX4", "MoveY4", "Use4", "Extra"},
         0},
        {"short caller list grows", 3, {"a"}, {"MoveX3", "MoveY3", "Use3"}, 1},
        {"empty caller list grows", 3, {}, {"MoveX3", "MoveY3", "Use3"}, 1},
    };
    const KxPlayerSettings& settings = smallSettings();
    EXPECT_EQ(settings.playerName, (Names{"Ann", "Bo", "Cy", "Di"}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, warnings of earlier cases would be counted again.
        world.log().clearCaptured();
        EXPECT_EQ(KxUtils::SetMultiplayerInputs(world.log(), c.player, settings, c.caller), c.expected);
        EXPECT_EQ(world.log().count(LogLevel::Warning, kShortMapWarning), c.warnings);
    }
}

TEST_F(KxUtilsTest, ShippedSettingsMapForPlayersOneAndThree) {
    const auto* settings = world->content().asset<KxPlayerSettings>("settings/player_settings.json");
    ASSERT_NE(settings, nullptr);
    // An empty list is fine for player 1, whose names come straight from the map.
    const Names first = KxUtils::SetMultiplayerInputs(world.log(), 1, *settings, {});
    ASSERT_EQ(first.size(), 18u);
    EXPECT_EQ(first[0], "Horizontal");
    EXPECT_EQ(first[9], "ChangeWTrigger");
    EXPECT_EQ(first[17], "Melee");

    // The list is as long as the map, so no warning is due, and an "unset" left in the result
    // would show an entry that was not replaced.
    const Names third = KxUtils::SetMultiplayerInputs(world.log(), 3, *settings, Names(18, "unset"));
    ASSERT_EQ(third.size(), 18u);
    EXPECT_EQ(third[11], "Use3");
    EXPECT_EQ(third[16], "Mouse ScrollWheel3");
    for (size_t i = 0; i < third.size(); ++i)
        EXPECT_EQ(third[i], first[i] + "3") << "index " << i;
    EXPECT_EQ(world.log().count(LogLevel::Warning, kShortMapWarning), 0);
}

TEST(KxUtilsTimer, MinutesAndSecondsWithTwoDigits) {
    struct Case {
        float seconds;
        const char* expected;
    };
    // Fractions are cut off, not rounded: 75.9 becomes 75, which is 1 minute and 15 seconds.
    // Minutes do not roll over into hours, so 6000 seconds take three digits. Negative, NaN and
    // infinite times give 00:00.
    const Case cases[] = {
        {75.9f, "01:15"},
        {3600.0f, "60:00"},
        {0.0f, "00:00"},
        {59.99f, "00:59"},
        {61.0f, "01:01"},
        {599.5f, "09:59"},
        {6000.0f, "100:00"},
        {-5.0f, "00:00"},
        {std::numeric_limits<float>::quiet_NaN(), "00:00"},
        {std::numeric_limits<float>::infinity(), "00:00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KxUtils::floatToTimerString(c.seconds), c.expected) << c.seconds << " s";
}

TEST_F(KxUtilsTest, InstantiateActorNamesAndPlacesTheCopy) {
    engine::TemplateRef crate = world->content().loadTemplateFromJson(
        "test/crate.json",
        nlohmann::json::parse(
            R"({"root": {"name": "Crate", "children": [{"name": "Lid", "position": [0, 1, 0]}]}})"));
    // The holder is moved and turned, so a position or rotation wrongly applied as local to the
    // parent would miss the expected world values.
    SceneObject& holder = world.object("Holder");
    holder.node().setPosition(Vec3(10, 0, 0));
    holder.node().setRotation(engine::fromEuler(0.0f, 90.0f, 0.0f));
    const Vec3 at(1, 2, 3);
    const Quat turned = engine::fromEuler(0.0f, 45.0f, 0.0f);

    for (SceneObject* parent : {&holder, static_cast<SceneObject*>(nullptr)}) {
        SCOPED_TRACE(parent ? "under a parent" : "at the top");
        SceneObject* copy = KxUtils::InstantiateActor(world.world(), crate, at, turned, "newWeapon", parent);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->name(), "newWeapon");
        EXPECT_EQ(copy->node().parentObject(), parent);
        EXPECT_LT(engine::distance(copy->node().position(), at), 1e-4f);
        // A quaternion and its negative are the same rotation, hence the absolute value of the dot
        // product.
        EXPECT_GT(std::abs(glm::dot(copy->node().rotation(), turned)), 1.0f - 1e-5f);
        SceneObject* lid = copy->node().findChild("Lid");
        ASSERT_NE(lid, nullptr);
        // A turn about the vertical axis leaves the lid straight above the crate, so it must stand
        // at (1, 3, 3).
        EXPECT_LT(engine::distance(lid->node().position(), at + Vec3(0, 1, 0)), 1e-4f);
    }
    EXPECT_EQ(crate->name(), "Crate") << "the template keeps its own name";
    // An empty template reference yields null instead of an object.
    EXPECT_EQ(KxUtils::InstantiateActor(world.world(), engine::TemplateRef(), at, turned, "none", nullptr),
              nullptr);
}

} // namespace
