#include "app/played_mission.h"
#include "app/traced_routes.h"
#include "gameplay/characters/kx_character.h"
#include "gameplay/characters/kx_character_inventory.h"
#include "gameplay/turrets/kx_turret.h"
#include "gameplay/world/kx_door_manager.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace engine;
using kx::KxGameSetup;

// Mission3, the power plant, has one objective of every kind in order: reach the plant gate,
// destroy its two generators, clear the depot (its guard and a relief from a spawner), take the
// uplink key, hold the uplink zone for 8 s; then the end zone. A turret in the short corridor
// from the plant into the depot faces the plant and fires at everyone until its console, behind
// the depot wall west of the corridor, hacks it; three explosive barrels stand in a row from the
// corridor's mouth into the plant. The uplink door opens at its console for the uplink key. The
// player keeps three lives.
class Mission3PlayTest : public test::PlayedMission {
protected:
    void start(const char* timeline) { PlayedMission::start("Mission3", timeline); }

    std::vector<std::string> routes(const std::string& message) const {
        return test::messageRoutes(traced("message"), message);
    }
    std::optional<int> firstFrame(const std::string& event, const std::string& field,
                                  const std::string& value, const std::string& sender = "") const {
        return test::firstFrame(traced(event), field, value, sender);
    }
};

// A hit on a character: the frame, the health it took and the team the blow came from.
struct Hit {
    int frame;
    int damage;
    int team;
};

// content/input/mission3.json: the player slips along the plant's west side to the turret
// console and hacks the turret with E. The depot guard comes down the corridor and the turret
// fires on him; the player steps out, shoots the nearest barrel, whose chain's last blast
// catches the guard at the corridor's mouth, and stops firing: the turret finishes the guard.
// The player takes the health with E, shoots each generator (F), draws the relief out and shoots
// it, walks up the corridor past the turret to the key (E), uses the uplink console (E) and holds
// the uplink zone; then the end zone.
TEST_F(Mission3PlayTest, TheHackedTurretAndTheBarrelChainClearTheWayAndTheLevelCompletes) {
    start("mission3.json");
    ASSERT_NE(manager(), nullptr);
    const Ref<kx::KxCharacter> guard = character("Guard Depot");
    ASSERT_TRUE(guard);
    std::vector<Hit> guardHits;
    int health = guard->ActualHealth;
    bool guardFell = false; // the body is removed a while after the death
    auto watchGuard = [&] {
        const int frame = static_cast<int>(world().time().frameCount);
        if (!guard) return;
        guardFell = guard->isDead;
        if (guard->ActualHealth >= health) return;
        guardHits.push_back({frame, health - guard->ActualHealth, guard->enemyTeam});
        health = guard->ActualHealth;
    };
    runUntil(47.0, watchGuard);
    for (const char* name : {"Generator West", "Generator East"})
        EXPECT_EQ(world().find(name), nullptr) << name << " blown up";
    for (const char* route :
         {"Generator West > Objective Generators", "Generator East > Objective Generators"}) {
        const std::vector<std::string> destroyed = routes("ActorDestroyed");
        EXPECT_NE(std::find(destroyed.begin(), destroyed.end(), route), destroyed.end()) << route;
    }

    runUntil(95.0, watchGuard);
    EXPECT_EQ(storyLines(), (std::vector<std::string>{
                                "Objective complete: Reach the power plant",
                                "Objective complete: Destroy the generators",
                                "Objective complete: Clear the depot",
                                "Objective complete: Take the uplink key",
                                "Objective complete: Hold the uplink",
                                "Level complete",
                            }));
    EXPECT_TRUE(manager()->AllObjectivesClear());
    EXPECT_TRUE(world().find("Uplink Door")->getComponent<kx::KxDoorManager>()->IsActive);
    EXPECT_EQ(routes("SetActive"), (std::vector<std::string>{"Uplink Console > Uplink Door"}));
    EXPECT_EQ(player->characterInventory->BlueKeys, 0);
    EXPECT_EQ(director()->stage, KxGameSetup::GameStage::levelComplete);
    EXPECT_NE(world().find("LevelCompleteScreen"), nullptr);
    EXPECT_FALSE(player->isDead);
    EXPECT_EQ(world().log().errorCount(), 0);

    // The hack changed the turret's side and the colour of its marker; its first shot came
    // after it, and it was never shot to pieces.
    const kx::KxTurret* turret = world().find("Depot Turret")->getComponent<kx::KxTurret>();
    ASSERT_NE(turret, nullptr);
    EXPECT_EQ(routes("StopUse"),
              (std::vector<std::string>{"Turret Console > Player1", "Uplink Console > Player1"}));
    EXPECT_TRUE(turret->attackEnemies);
    EXPECT_FALSE(turret->attackPlayers);
    EXPECT_NE(turret->actualState, kx::KxTurret::turretState::Dead);
    EXPECT_EQ(turret->areaMesh->material().color(), turret->attackEnemiesColor);
    const std::optional<int> hacked = firstFrame("message", "name", "StopUse", "Turret Console");
    const std::optional<int> turretFirstShot = firstFrame("create", "object", "Turret Gun_Bullets");
    ASSERT_TRUE(hacked && turretFirstShot);
    EXPECT_LT(*hacked, *turretFirstShot);

    // The turret fought for the player: it hit the guard (its weapon's team is 3) after the hack
    // and dealt the blow that killed him.
    ASSERT_FALSE(guardHits.empty());
    EXPECT_TRUE(guardFell);
    const auto byTurret = [](const Hit& hit) { return hit.team == 3; };
    const auto firstTurretHit = std::find_if(guardHits.begin(), guardHits.end(), byTurret);
    ASSERT_NE(firstTurretHit, guardHits.end());
    EXPECT_GT(firstTurretHit->frame, *hacked);
    EXPECT_EQ(guardHits.back().team, 3) << "the turret's kill";

    // The player's shots hit the nearest barrel only; its blast set off the middle one, whose
    // blast set off the one at the corridor's mouth; that blast caught the guard. Each barrel
    // went once, all in one frame.
    const std::vector<std::string> damage = routes("ApplyDamage");
    for (const std::string& route : damage) {
        if (route.rfind("Rifle_Bullet", 0) == 0 && route.find("Barrel") != std::string::npos)
            EXPECT_EQ(route.substr(route.find(" > ")), " > Barrel Depot 3");
    }
    for (const char* link : {"Barrel Depot 3 > Barrel Depot 2", "Barrel Depot 2 > Barrel Depot 1"})
        EXPECT_NE(std::find(damage.begin(), damage.end(), link), damage.end()) << link;
    std::vector<int> barrelFrames;
    for (const nlohmann::json& entry : traced("destroy")) {
        if (entry.value("object", "").rfind("Barrel Depot ", 0) == 0)
            barrelFrames.push_back(entry.value("frame", 0));
    }
    ASSERT_EQ(barrelFrames.size(), 3u) << "each barrel destroyed once";
    EXPECT_EQ(std::set<int>(barrelFrames.begin(), barrelFrames.end()).size(), 1u);
    const auto inTheChain = [&](const Hit& hit) { return std::abs(hit.frame - barrelFrames.front()) <= 1; };
    const auto blast = std::find_if(guardHits.begin(), guardHits.end(), inTheChain);
    ASSERT_NE(blast, guardHits.end()) << "the last barrel's blast reached the guard";
    EXPECT_GE(blast->damage, 60);
}

// content/input/mission3_lose.json: the player walks past the generators up to the corridor, into
// the fire of its turret, which nobody hacked, without shooting back and falls: game over while lives remain,
// and Return restarts the mission at the objective he fell in.
TEST_F(Mission3PlayTest, FallingInTheDepotIsGameOverAndReturnResumesAtThatObjective) {
    start("mission3_lose.json");
    runUntil(16.5);
    EXPECT_EQ(storyLines(),
              (std::vector<std::string>{"Objective complete: Reach the power plant", "Game over"}));
    EXPECT_TRUE(player->isDead);
    EXPECT_NE(world().find("GameOverScreen"), nullptr);
    EXPECT_FALSE(manager()->isActiveAndEnabled());

    runUntil(17.5); // Return at 17 s
    const std::vector<nlohmann::json> loads = traced("sceneLoad");
    ASSERT_EQ(loads.size(), 2u);
    EXPECT_EQ(loads.back().value("scene", ""), "Mission3");
    // The reloaded level has a director and objectives of its own.
    ASSERT_NE(manager(), nullptr);
    EXPECT_EQ(manager()->startingObjective, 1); // the generators again
    EXPECT_EQ(world().find("GameOverScreen"), nullptr);
    EXPECT_EQ(world().log().errorCount(), 0);
}

} // namespace
