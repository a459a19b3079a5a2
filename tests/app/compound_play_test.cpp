#include "app/traced_routes.h"
#include "engine/scene/world.h"
#include "gameplay/camera_hud/kx_top_down_camera.h"
#include "gameplay/characters/kx_character.h"
#include "gameplay/characters/kx_character_controller.h"
#include "gameplay/characters/kx_character_inventory.h"
#include "gameplay/turrets/kx_turret.h"
#include "gameplay/world/kx_door_manager.h"
#include "gameplay/world/kx_usable_device.h"
#include "support/played_scene.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace engine;
using kx::KxGameSetup;

// Compound, south to north: a red key; the gate door, locked, opened at a console that takes
// the key; a roofed hall whose environment zone brings the camera down; the inner door, opened
// at a plain console; a fire, an acid (slowing) and a mine trap across the path, then a health
// pack; three explosive barrels in a row; a hacking console behind a wall that hides it from
// the turret at the corridor's end, which fires at everyone until hacked; two guards behind the
// turret; the end zone past them.
//
// content/input/compound.json plays it: the player takes the key and the pack with E, uses each
// console with E, walks straight through the traps, shoots the first barrel from 4 m, hacks the
// turret, then fires two shots into the wall: the guards come to the noise, past the hacked
// turret, which kills them. The player never fires again and walks to the end zone.
class CompoundPlayTest : public test::PlayedScene {
protected:
    void SetUp() override { play("Compound", "compound.json"); }

    std::vector<std::string> routes(const std::string& message) const {
        return test::messageRoutes(traced("message"), message);
    }
    std::optional<int> firstFrame(const std::string& event, const std::string& field,
                                  const std::string& value, const std::string& sender = "") const {
        return test::firstFrame(traced(event), field, value, sender);
    }

    template <class T> T* component(const char* name) {
        SceneObject* object = world().find(name);
        return object ? object->getComponent<T>() : nullptr;
    }
};

TEST_F(CompoundPlayTest, KeyDevicesTrapsBarrelsAndAHackedTurretLeadToTheEndZone) {
    std::set<float> cameraHeights;
    float slowest = 1.0f;
    bool shaken = false;
    std::optional<int> guardsFirstHurt;
    const std::vector<std::string> guards = {"Guard West", "Guard East"};
    int frame = 0;
    runUntil(63.0, [&] {
        ++frame;
        kx::KxCharacterController* controller = player ? player->characterController.get() : nullptr;
        if (!controller) return;
        slowest = std::min(slowest, controller->m_MoveSpeedSpecialModifier);
        if (const kx::KxTopDownCamera* camera = controller->CamScript.get()) {
            cameraHeights.insert(camera->TargetHeight);
            shaken = shaken || camera->isExpShaking;
        }
        for (const std::string& name : guards) {
            const kx::KxCharacter* guard = character(name.c_str());
            if (!guardsFirstHurt && guard && guard->ActualHealth < guard->Health) guardsFirstHurt = frame;
        }
    });

    // The doors: the red key is spent at the gate console, which opens the gate; the inner
    // console opens the inner door without a key.
    EXPECT_EQ(routes("SetKeyColors"), (std::vector<std::string>{"Gate Console > Gate Door"}));
    EXPECT_EQ(routes("SetActive"),
              (std::vector<std::string>{"Gate Console > Gate Door", "Inner Console > Inner Door"}));
    ASSERT_TRUE(firstFrame("message", "name", "PickupObjectNow"));
    EXPECT_LT(*firstFrame("message", "name", "PickupObjectNow"),
              *firstFrame("message", "name", "SetActive", "Gate Console"));
    EXPECT_EQ(player->characterInventory->RedKeys, 0);
    EXPECT_EQ(component<kx::KxUsableDevice>("Gate Console")->KeyType, kx::KxUsableDevice::Key::None);
    for (const char* door : {"Gate Door", "Inner Door"})
        EXPECT_TRUE(component<kx::KxDoorManager>(door)->IsActive) << door;

    // The roof lowers the camera, the open sky after the inner door raises it again.
    EXPECT_EQ(cameraHeights, (std::set<float>{4.0f, 21.0f}));

    // Each trap hurt the player; the acid slowed him while he was in it and let him go.
    const std::vector<std::string> damage = routes("ApplyDamage");
    for (const char* trap : {"Fire Trap", "Acid Trap", "Mine Trap"})
        EXPECT_NE(std::find(damage.begin(), damage.end(), std::string(trap) + " > Player"), damage.end())
            << trap;
    test::expectSlowedAndReleased(tracedArguments("SetNewSpeed"), slowest,
                                  player->characterController->m_MoveSpeedSpecialModifier, 0.4f);

    // The shots hit the first barrel only; its blast set off the second, whose blast set off the
    // third, all in one frame, and the blasts shook the player's camera.
    for (const std::string& route : damage) {
        if (route.rfind("Rifle_Bullet", 0) == 0) EXPECT_EQ(route.substr(route.find(" > ")), " > Barrel 1");
    }
    EXPECT_NE(std::find(damage.begin(), damage.end(), "Barrel 1 > Barrel 2"), damage.end());
    EXPECT_NE(std::find(damage.begin(), damage.end(), "Barrel 2 > Barrel 3"), damage.end());
    std::set<int> barrelFrames;
    for (const char* barrel : {"Barrel 1", "Barrel 2", "Barrel 3"}) {
        const std::optional<int> gone = firstFrame("destroy", "object", barrel);
        ASSERT_TRUE(gone) << barrel;
        barrelFrames.insert(*gone);
    }
    EXPECT_EQ(barrelFrames.size(), 1u);
    EXPECT_TRUE(shaken);

    // The hack turned the turret to the enemies' side; its first shot came after it, and the
    // guards were hurt only then and both died. The player's last shot was before the hack ended.
    const kx::KxTurret* turret = component<kx::KxTurret>("Corridor Turret");
    ASSERT_NE(turret, nullptr);
    EXPECT_TRUE(turret->attackEnemies);
    EXPECT_FALSE(turret->attackPlayers);
    const std::optional<int> hacked = firstFrame("message", "name", "StopUse", "Hack Console");
    const std::optional<int> turretFirstShot = firstFrame("create", "object", "Turret Gun_Bullets");
    ASSERT_TRUE(hacked && turretFirstShot && guardsFirstHurt);
    EXPECT_LT(*hacked, *turretFirstShot);
    EXPECT_LE(*turretFirstShot, *guardsFirstHurt);
    int playerLastShot = 0;
    for (const nlohmann::json& entry : traced("message")) {
        if (entry.value("name", "") == "MakeNoise" &&
            test::objectOf(entry.value("receiver", "")) == "Player1")
            playerLastShot = entry.value("frame", 0);
    }
    EXPECT_LT(playerLastShot, *turretFirstShot);
    for (const std::string& name : guards)
        EXPECT_TRUE(firstFrame("destroy", "object", name)) << name << " fell";

    const std::vector<std::string> logs = tracedLogTexts();
    EXPECT_NE(std::find(logs.begin(), logs.end(), "Level complete"), logs.end());
    EXPECT_EQ(director()->stage, KxGameSetup::GameStage::levelComplete);
    EXPECT_FALSE(player->isDead);
    EXPECT_EQ(world().log().errorCount(), 0);
}

} // namespace
