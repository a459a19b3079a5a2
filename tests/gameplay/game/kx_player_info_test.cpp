/*
 * Checks the record that carries player data from one scene to the next: that only one survives,
 * that its lists are sized for four players, and that a resume request is used up by one level
 * start. The first tests add records by hand to a bare world, while the last loads real levels and
 * lets the player create the record.
 */
#include "engine/content/content_store.h"
#include "engine/content/scene_manager.h"
#include "gameplay/game/kx_player_info.h"
#include "support/actor_fixture.h"

#include <gtest/gtest.h>

using namespace engine;
using kx::KxPlayerInfo;

namespace {

class PlayerInfoTest : public ::testing::Test, public test::ActorFixture {
protected:
    // The tests read the list sizes and player1 right after this call without a step, so they rely
    // on set-up running as the component is added.
    KxPlayerInfo& createRecord(const std::string& name) {
        return *world.object(name).addComponent<KxPlayerInfo>();
    }
};

TEST_F(PlayerInfoTest, FirstRecordPersistsAndASecondRemovesItself) {
    EXPECT_EQ(KxPlayerInfo::player1(world.world()), nullptr);
    KxPlayerInfo& first = createRecord(KxPlayerInfo::objectName(1));
    EXPECT_EQ(first.object().name(), "playerInfo_1");
    EXPECT_EQ(KxPlayerInfo::player1(world.world()), &first);
    EXPECT_TRUE(world->keptAcrossSceneLoads(first.object()));

    KxPlayerInfo& second = createRecord("playerInfo_2");
    // Taken before the step, because the removal happens during it and the plain reference must
    // not be used afterwards.
    ObjectRef secondObject = second.objectRef();
    EXPECT_FALSE(world->keptAcrossSceneLoads(second.object()));
    world.step();
    EXPECT_FALSE(secondObject.valid());
    EXPECT_EQ(KxPlayerInfo::player1(world.world()), &first);
}

// Every list has four entries, the weapon lists too, so a player number 1 to 4 indexes any of
// them before a controller has written its own.
TEST_F(PlayerInfoTest, SetUpGivesEveryListFourEntries) {
    KxPlayerInfo& record = createRecord("playerInfo_1");
    EXPECT_EQ(record.playerNumber.size(), 4u);
    EXPECT_EQ(record.usingJoystick.size(), 4u);
    EXPECT_EQ(record.lastPlayerPosition.size(), 4u);
    EXPECT_EQ(record.playerName.size(), 4u);
    EXPECT_EQ(record.lives.size(), 4u);
    EXPECT_EQ(record.health.size(), 4u);
    EXPECT_EQ(record.actualHealth.size(), 4u);
    EXPECT_EQ(record.maxWeaponCount.size(), 4u);
    EXPECT_EQ(record.grenadeType.size(), 4u);
    EXPECT_EQ(record.grenades.size(), 4u);
    for (int player = 1; player <= 4; ++player) {
        SCOPED_TRACE(player);
        auto arrays = record.weaponArrays(player);
        ASSERT_TRUE(arrays.has_value());
        EXPECT_EQ(arrays->types.size(), 4u);
        EXPECT_EQ(arrays->bullets.size(), 4u);
        EXPECT_EQ(arrays->clips.size(), 4u);
    }
    EXPECT_FALSE(record.weaponArrays(0).has_value());
    EXPECT_FALSE(record.weaponArrays(5).has_value());
    // Comparing addresses shows that the arrays refer to the record's own lists, so writing
    // through them changes the record.
    EXPECT_EQ(&record.weaponArrays(3)->bullets, &record.weaponsAmmoP3);
}

// A game over asks the next level start to resume; the start that resumes clears the request, so
// a later level, reached after another scene load, starts afresh.
TEST_F(PlayerInfoTest, ResumeRequestSurvivesALoadAndIsConsumedOnce) {
    world->content().loadProjectSettings();
    ASSERT_TRUE(world->scenes().loadSceneNow("Showcase"));
    KxPlayerInfo* record = KxPlayerInfo::player1(world.world());
    ASSERT_NE(record, nullptr) << "the player of a single-player level creates the record";
    record->loadPrevSettings = true;
    record->lastObjectiveActive = 2;

    // Unlike loadSceneNow above, this request is carried out by the following step.
    world->scenes().loadScene("Showcase");
    world.step();
    // The same address means the record itself outlived the load and was not rebuilt by the new
    // player.
    ASSERT_EQ(KxPlayerInfo::player1(world.world()), record);
    EXPECT_FALSE(record->loadPrevSettings) << "the restarted level's director took the request";

    world->scenes().loadScene("Arena");
    world.step();
    ASSERT_EQ(KxPlayerInfo::player1(world.world()), record);
    EXPECT_FALSE(record->ConsumeLoadPrevSettings()) << "a later level must not resume a stale game over";
}

} // namespace
