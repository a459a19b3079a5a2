// The legacy outpost played from content/input/legacy_outpost.json through the game session: the
// older top-down character takes a rifle and grenades, uses the console that unlocks the gate,
// and from the doorway shoots the patrolling guard, the gun pod and the sentry of the north yard,
// then throws a grenade and walks into the end zone of the cleared yard, which completes the
// level. Checked on the trace and on the state the run leaves.

#include "gameplay/game/kx_game_setup.h"
#include "gameplay/legacy/kx_top_down_char_controller.h"
#include "gameplay/legacy/kx_top_down_char_inventory.h"
#include "gameplay/weapons/kx_weapon.h"
#include "gameplay/world/kx_door_manager.h"
#include "support/played_scene.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace engine;

class LegacyOutpostPlayTest : public test::PlayedScene {
protected:
    void SetUp() override {
        startSession(test::contentDir(), "LegacyOutpost", test::contentDir() + "/input/legacy_outpost.json");
    }
    kx::KxTopDownCharInventory* legacyPlayer() {
        SceneObject* object = world().find("Player");
        return object ? object->getComponent<kx::KxTopDownCharInventory>() : nullptr;
    }
    // Receivers of the traced messages of one name, as "object/component", in order.
    std::vector<std::string> receiversOf(const std::string& message) const {
        std::vector<std::string> receivers;
        for (const nlohmann::json& entry : traced("message")) {
            if (entry.value("name", "") == message) receivers.push_back(entry.value("receiver", ""));
        }
        return receivers;
    }
    bool destroyed(const std::string& name) const {
        const std::vector<nlohmann::json> events = traced("destroy");
        return std::any_of(events.begin(), events.end(),
                           [&](const nlohmann::json& e) { return e.value("object", "") == name; });
    }
};

TEST_F(LegacyOutpostPlayTest, ThePlayerTakesItemsOpensTheGateClearsTheYardAndEndsTheLevel) {
    float lowestHealth = 1e9f;
    runUntil(36.0, [&] {
        if (const kx::KxTopDownCharInventory* player = legacyPlayer())
            lowestHealth = std::min(lowestHealth, static_cast<float>(player->ActualHealth));
    });

    // Items: the rifle, then the grenades, each taken with "Use" at the pickup.
    const std::vector<std::string> taken = receiversOf("PickupObjectNow");
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(taken[0], "Rifle Pickup/KxPickupWeapon");
    EXPECT_EQ(taken[1], "Grenades Pickup/KxPickupGrenades");
    EXPECT_TRUE(destroyed("Rifle Pickup"));
    EXPECT_TRUE(destroyed("Grenades Pickup"));

    // The console: its use unlocks the gate and frees the player again.
    EXPECT_EQ(receiversOf("SetActive"), std::vector<std::string>{"Gate/KxDoorManager"});
    EXPECT_EQ(receiversOf("StopUse"), std::vector<std::string>{"Player/KxTopDownCharInventory"});
    const SceneObject* gate = world().find("Gate");
    ASSERT_TRUE(gate);
    EXPECT_TRUE(gate->getComponent<kx::KxDoorManager>()->IsActive);

    // The fight: the player's bullets reach the legacy enemies by the damage messages, theirs
    // reach the player the same way; every enemy falls and its body goes (the pod renamed).
    const std::vector<std::string> hits = receiversOf("ApplyDamage");
    for (const char* enemy : {"Outpost Guard/KxEnemyAI", "Gun Pod/KxEnemyAI", "Yard Sentry/KxEnemyAI"})
        EXPECT_NE(std::find(hits.begin(), hits.end(), enemy), hits.end()) << enemy;
    EXPECT_NE(std::find(hits.begin(), hits.end(), "Player/KxTopDownCharInventory"), hits.end());
    EXPECT_TRUE(destroyed("Outpost Guard"));
    EXPECT_TRUE(destroyed("Yard Sentry"));
    EXPECT_TRUE(destroyed("Gun Pod_DEAD"));
    EXPECT_FALSE(world().find("Gun Pod"));

    // The player came through hurt but alive, holding the rifle, one grenade thrown.
    kx::KxTopDownCharInventory* player = legacyPlayer();
    ASSERT_TRUE(player);
    EXPECT_FALSE(player->isDead);
    EXPECT_GT(player->ActualHealth, 0);
    EXPECT_LT(lowestHealth, static_cast<float>(player->Health));
    ASSERT_EQ(player->slotWeapons().size(), 2u);
    ASSERT_TRUE(player->activeSlotWeapon());
    EXPECT_EQ(player->activeSlotWeapon()->WeaponName, "Rifle");
    EXPECT_EQ(receiversOf("ThrowG"), std::vector<std::string>{"Player/KxTopDownCharInventory"});
    EXPECT_EQ(player->grenadesCount, 2 + 3 - 1);

    // The end: the director counts its placed player at the end zone.
    const std::vector<std::string> logs = tracedLogTexts();
    EXPECT_EQ(std::count(logs.begin(), logs.end(), "Level complete"), 1);
    const SceneObject* director = world().find("Director");
    ASSERT_TRUE(director);
    EXPECT_EQ(director->getComponent<kx::KxGameSetup>()->stage, kx::KxGameSetup::GameStage::levelComplete);
}

} // namespace
