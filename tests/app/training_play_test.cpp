#include "engine/scene/world.h"
#include "engine/ui/text.h"
#include "gameplay/camera_hud/kx_actor_hud.h"
#include "gameplay/camera_hud/kx_top_down_camera.h"
#include "gameplay/characters/kx_character.h"
#include "gameplay/characters/kx_character_controller.h"
#include "gameplay/characters/kx_character_inventory.h"
#include "gameplay/weapons/kx_weapon.h"
#include "support/played_scene.h"

#include <gtest/gtest.h>

namespace {

using namespace engine;
using kx::KxCharacter;

// Training played from content/input/training.json, through the same input path as the
// devices: the key W runs the player north toward the yard (the level's camera looks north), a finger holds
// the on-screen fire button at the sentry, then pad 1's right trigger fires at the next soldier. The times
// below follow that file (60 frames a second).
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

} // namespace
