#include "engine/render/camera.h"
#include "engine/scene/world.h"
#include "gameplay/ai/kx_ai_controller.h"
#include "gameplay/camera_hud/kx_top_down_mutiplayer_cam.h"
#include "gameplay/characters/kx_character.h"
#include "gameplay/characters/kx_character_controller.h"
#include "gameplay/characters/kx_character_inventory.h"
#include "gameplay/game/kx_game_setup.h"
#include "gameplay/weapons/kx_weapon.h"
#include "support/played_scene.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace engine;
using kx::KxAIController;
using kx::KxGameSetup;

// TowerDefense played from content/input/tower_defense.json by one player on the keyboard. Two
// spawners send four walkers each along their routes (west and south) to the tower in the
// north-east corner. The player waits at the start while the first walkers pass, walks north
// beside the west route and holds fire from 18 s to 40 s (he turns to the nearest walker), then
// walks east and north-east into the end zone at the tower's foot.
class TowerDefensePlayTest : public test::PlayedScene {
protected:
    // What each walker did, gathered frame by frame (walkers are destroyed soon after death).
    struct WalkerRecord {
        std::vector<float> closestToWaypoint; // metres, per waypoint of its route
        bool attackedTower = false;           // stood within reach of the tower and fired at it
        bool died = false;
    };

    void SetUp() override {
        playerName = "Player_0";
        play("TowerDefense", "tower_defense.json");
        ASSERT_TRUE(director());
        tower = world().find("Tower");
        ASSERT_NE(tower, nullptr);
    }

    // Keys a walker by its spawner's group and its own name: both spawners number theirs from 0.
    static std::string walkerKey(const KxAIController& brain) {
        const SceneObject* group = brain.object().node().parentObject();
        return (group ? group->name() + "/" : std::string()) + brain.object().name();
    }

    void recordWalkers() {
        for (KxAIController* brain : world().findComponents<KxAIController>()) {
            const SceneObject* body = brain->model();
            if (!brain->towerDefenseAI || !body) continue;
            WalkerRecord& record = walkers[walkerKey(*brain)];
            record.closestToWaypoint.resize(brain->waypoints.size(), 1e9f);
            for (size_t i = 0; i < brain->waypoints.size(); ++i) {
                if (const SceneObject* point = brain->waypoints[i].get()) {
                    record.closestToWaypoint[i] =
                        std::min(record.closestToWaypoint[i],
                                 distance(body->node().position(), point->node().position()));
                }
            }
            const kx::KxCharacterInventory* inventory = brain->characterInventory.get();
            const kx::KxWeapon* weapon = inventory ? inventory->actualWeapon.get() : nullptr;
            if (brain->towerDefenseStage == 2 && weapon && weapon->AIEnemyTarget.get() == tower &&
                inventory->LastFireTimer > 0.0f)
                record.attackedTower = true;
            const kx::KxCharacter* walker = brain->character.get();
            if (walker && walker->isDead) record.died = true;
        }
    }

    // Bullet holes stay on what they struck for a while: these are on the tower's boxes.
    int holesInTower() const {
        int holes = 0;
        for (const ObjectRef& part : tower->node().children()) {
            const SceneObject* box = part.get();
            if (!box) continue;
            for (const ObjectRef& child : box->node().children())
                if (child && child->name() == "BulletHole") ++holes;
        }
        return holes;
    }

    int count(bool WalkerRecord::*flag) const {
        return static_cast<int>(std::count_if(walkers.begin(), walkers.end(),
                                              [&](const auto& entry) { return entry.second.*flag; }));
    }

    SceneObject* tower = nullptr;
    std::map<std::string, WalkerRecord> walkers;
};

TEST_F(TowerDefensePlayTest, WalkersAttackTheTowerThePlayerFightsSomeAndCompletesTheLevelInTheEndZone) {
    // The director makes no camera in this mode and switches the player's own off: the scene's
    // overview camera shows the field.
    EXPECT_EQ(director()->mode, KxGameSetup::GameMode::TowerDefense);
    EXPECT_FALSE(director()->actualCameraScript);
    Camera* shown = Camera::main(world());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->object().name(), "Overview Camera");

    // The first walkers of both routes reach the tower and shoot it.
    int towerHoles = 0;
    runUntil(25.0, [&] {
        recordWalkers();
        towerHoles = std::max(towerHoles, holesInTower());
    });
    EXPECT_GE(count(&WalkerRecord::attackedTower), 2);
    EXPECT_GT(towerHoles, 0);

    // The player fights beside the west route; the walkers carry on to the tower all the same.
    runUntil(40.0, [&] {
        recordWalkers();
        towerHoles = std::max(towerHoles, holesInTower());
    });
    EXPECT_EQ(walkers.size(), 8u); // four from each spawner
    EXPECT_GE(count(&WalkerRecord::died), 2);
    EXPECT_GE(count(&WalkerRecord::attackedTower), 5);
    for (const auto& [name, record] : walkers) {
        if (!record.attackedTower) continue;
        // It walked its route: within reach of every waypoint after the one it was spawned on.
        for (size_t i = 1; i < record.closestToWaypoint.size(); ++i)
            EXPECT_LT(record.closestToWaypoint[i], 2.5f) << name << " waypoint " << i;
    }
    // Their shots went to the tower, never to the player.
    EXPECT_EQ(player->ActualHealth, player->Health);
    EXPECT_EQ(director()->stage, KxGameSetup::GameStage::inGame);

    // Into the end zone: the level is complete and the player stops.
    runUntil(50.0);
    EXPECT_EQ(director()->stage, KxGameSetup::GameStage::levelComplete);
    const std::vector<std::string> arrivals = tracedArguments("PlayerReachedEndZone");
    ASSERT_FALSE(arrivals.empty());
    EXPECT_TRUE(std::all_of(arrivals.begin(), arrivals.end(), [](const std::string& n) { return n == "1"; }));
    const std::vector<std::string> logs = tracedLogTexts();
    EXPECT_EQ(std::count(logs.begin(), logs.end(), "Level complete"), 1);
    EXPECT_NE(world().find("LevelCompleteScreen"), nullptr);
    ASSERT_TRUE(director()->playersControllers[0]);
    EXPECT_FALSE(director()->playersControllers[0]->m_CanMove);
    EXPECT_EQ(world().log().errorCount(), 0);
}

} // namespace
