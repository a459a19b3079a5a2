#include "app/traced_routes.h"
#include "engine/scene/world.h"
#include "engine/ui/text.h"
#include "gameplay/actors/kx_constants.h"
#include "gameplay/camera_hud/kx_actor_hud.h"
#include "gameplay/camera_hud/kx_top_down_camera.h"
#include "gameplay/characters/kx_character.h"
#include "gameplay/characters/kx_character_controller.h"
#include "gameplay/characters/kx_character_inventory.h"
#include "gameplay/pickups/kx_items_spawner.h"
#include "gameplay/pickups/kx_pickup_object.h"
#include "gameplay/weapons/kx_weapon.h"
#include "support/played_scene.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <optional>

namespace {

using namespace engine;
using kx::KxCharacter;

// Training played from content/input/training.json, through the same input path as the
// devices: the key W runs the player north toward the yard (the level's camera looks north), a finger holds
// the on-screen fire button at the sentry, then pad 1's right trigger fires at the next soldier, and D walks
// the player east through the acid trap. The times below follow that file (60 frames a second).
class TrainingPlayTest : public test::PlayedScene {
protected:
    void SetUp() override { play("Training", "training.json"); }

    static std::string hudText(const ObjectRef& widget) {
        const SceneObject* object = widget.get();
        const Text* text = object ? object->getComponentInChildren<Text>(true) : nullptr;
        return text ? text->text : std::string();
    }
};

TEST_F(TrainingPlayTest, KeysRunTouchAndPadFireAndTheSentryFalls) {
    const Ref<KxCharacter> sentry = character("Sentry");
    const Ref<KxCharacter> nextGuard = character("Guard Cover West");
    ASSERT_TRUE(sentry && nextGuard);
    const Vec3 start = playerPosition();

    // W runs north, the way the level's camera looks.
    runUntil(2.1);
    const Vec3 run = playerPosition() - start;
    EXPECT_GT(run.z, 3.0f);
    EXPECT_LT(std::abs(run.x), 0.5f);
    EXPECT_FALSE(player->characterController->Aiming);

    // Released, the stick leaves the player turning to the sentry; the finger on FIRE shoots it.
    const int bulletsBefore = player->characterInventory->activeSlotWeapon()->ActualBullets;
    runUntil(3.1);
    EXPECT_TRUE(player->characterController->Aiming);
    EXPECT_LT(player->characterInventory->activeSlotWeapon()->ActualBullets, bulletsBefore);
    runUntil(5.1);
    EXPECT_TRUE(sentry->isDead);
    EXPECT_FALSE(player->characterController->Aiming); // the finger lifted at 5 s

    // The pad's trigger fires at the next nearest soldier.
    runUntil(8.0);
    EXPECT_LT(nextGuard->ActualHealth, nextGuard->Health);
    EXPECT_FALSE(player->isDead);
    EXPECT_EQ(world().log().errorCount(), 0);
}

TEST_F(TrainingPlayTest, ThePlayersCameraFollowsAndTheHudIsLive) {
    kx::KxCharacterController& controller = *player->characterController;
    ASSERT_TRUE(controller.CamScript);
    kx::KxActorHUD* hud = player->actualHUD.get();
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->playerNmb, 1);

    runUntil(2.1);
    // The rig has eased toward the running player.
    const Vec3 rig = controller.actualCameraPrefab->node().position();
    EXPECT_LT(distance(Vec3(rig.x, 0.0f, rig.z), Vec3(playerPosition().x, 0.0f, playerPosition().z)), 2.5f);

    const kx::KxWeapon& weapon = *player->characterInventory->activeSlotWeapon();
    runUntil(4.0);
    EXPECT_EQ(hudText(hud->HUDWeaponBullets), std::to_string(weapon.ActualBullets));
    EXPECT_NE(hudText(hud->HUDWeaponPicture).find(weapon.WeaponName), std::string::npos);
}

// The level's pickups lie away from the run and the fight, so none is taken; the yard's item
// spawner places its first pickup ten seconds in, on one of its pads.
TEST_F(TrainingPlayTest, ThePickupsStayUntakenAndTheYardSpawnerPlacesItsFirstPickup) {
    const char* placed[] = {"Pickup Health Yard", "Pickup Ammo Yard", "Pickup Grenades Yard",
                            "Pickup Rocket Launcher", "Pickup Blue Key"};
    std::vector<ObjectRef> pickups;
    for (const char* name : placed) {
        SceneObject* pickup = world().find(name);
        ASSERT_NE(pickup, nullptr) << name;
        ASSERT_NE(pickup->getComponent<kx::KxPickupObject>(), nullptr) << name;
        pickups.push_back(pickup->ref());
    }
    SceneObject* yard = world().find("Item Spawner Yard");
    ASSERT_NE(yard, nullptr);
    const kx::KxItemsSpawner& spawner = *yard->getComponent<kx::KxItemsSpawner>();

    runUntil(9.5);
    EXPECT_FALSE(spawner.spawnedItem);
    runUntil(10.5);
    for (const ObjectRef& pickup : pickups)
        EXPECT_TRUE(pickup);
    const SceneObject* item = spawner.spawnedItem.get();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->tag(), kx::tag::Pickup);
    float nearestPad = 1e9f;
    for (const ObjectRef& point : spawner.spawnPositions)
        nearestPad = std::min(nearestPad, distance(point->node().position(), item->node().position()));
    EXPECT_LT(nearestPad, 1e-3f);
    EXPECT_EQ(world().log().errorCount(), 0);
}

// Past the fight the keys walk the player east along the yard's south side, through the acid
// trap on that path: it slows him and burns him a little while he wades through, and lets him
// go at full speed on the far side.
TEST_F(TrainingPlayTest, TheAcidOnTheEastPathSlowsThePlayerOnlyWhileHeIsInIt) {
    const SceneObject* trap = world().find("Acid Trap East Path");
    ASSERT_NE(trap, nullptr);
    const float trapX = trap->node().position().x;
    float slowest = 1.0f;
    std::optional<float> slowedFrom;
    float slowedUntil = 0.0f;
    runUntil(16.0, [&] {
        const float modifier = player->characterController->m_MoveSpeedSpecialModifier;
        if (modifier < 1.0f) {
            if (!slowedFrom) slowedFrom = playerPosition().x;
            slowedUntil = playerPosition().x;
        }
        slowest = std::min(slowest, modifier);
    });
    test::expectSlowedAndReleased(tracedArguments("SetNewSpeed"), slowest,
                                  player->characterController->m_MoveSpeedSpecialModifier, 0.4f);
    // Slowed only across the trap's 3 m width, and out on its far side.
    ASSERT_TRUE(slowedFrom);
    EXPECT_NEAR(*slowedFrom, trapX - 1.5f, 0.6f);
    EXPECT_NEAR(slowedUntil, trapX + 1.5f, 0.6f);
    EXPECT_GT(playerPosition().x, trapX + 1.5f);
    const std::vector<std::string> burns = test::messageRoutes(traced("message"), "ApplyDamage");
    EXPECT_NE(std::find(burns.begin(), burns.end(), "Acid Trap East Path > Player"), burns.end());
    EXPECT_FALSE(player->isDead);
    EXPECT_EQ(world().log().errorCount(), 0);
}

} // namespace
