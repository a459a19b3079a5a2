#include "engine/scene/world.h"
#include "gameplay/ai/kx_ai_controller.h"
#include "gameplay/characters/kx_character.h"
#include "gameplay/characters/kx_character_inventory.h"
#include "gameplay/weapons/kx_weapon.h"
#include "support/linked_content.h"
#include "support/played_scene.h"

#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace engine;
using kx::KxAIController;
using kx::KxCharacter;
using State = KxAIController::AIState;

Vec3 flat(Vec3 v) {
    return Vec3(v.x, 0.0f, v.z);
}

// Rounds a weapon has left, loaded and in its clips.
int roundsLeft(const kx::KxWeapon& weapon) {
    return weapon.ActualBullets + weapon.ActualClips * weapon.Bullets;
}

bool engaged(State state) {
    return state == State::ChasingPlayer || state == State::AimingPlayer || state == State::Attacking;
}

// ---- an enemy hunts down an idle player it only heard ---------------------------------------

// A bare floor with the player in the middle and one enemy (HUNTER is its template) 18 m to the
// east, looking further east: the player is behind it, out of its view, and beyond the 15 m
// within which the player's model turns to an enemy by itself.
constexpr const char* kDuelScene = R"({
  "version": 1,
  "objects": [
    {"name": "Ground", "layer": "Floor", "position": [0, -0.5, 0], "scale": [60, 1, 60],
     "components": [{"type": "BoxCollider"}]},
    {"name": "Director", "components": [{"type": "KxGameSetup"}],
     "children": [
       {"template": "templates/characters/player.json", "name": "Player1", "position": [0, 0, 0],
        "components": [
          {"type": "KxCharacterController", "cameraRotation": 0},
          {"type": "KxCharacterInventory", "WeaponListObject": "settings/weapon_list.json",
           "InitialWeapons": ["templates/weapons/rifle.json"]}
        ]}
     ]},
    {"template": "HUNTER", "name": "Hunter", "position": [18, 0, 0],
     "rotation": [0, 90, 0]}
  ]
})";

// F held for a tenth of a second at 0.5 s fires the rifle north, away from the enemy; then the
// player stands idle.
constexpr const char* kOneShotTimeline = R"([
  {"frame": 30, "type": "keyDown", "key": "F"},
  {"frame": 36, "type": "keyUp", "key": "F"}
])";

constexpr double kShotSeconds = 0.5;
constexpr double kDuelSeconds = 30.0;

struct Hunter {
    const char* name;
    const char* path;
    bool spendsRounds; // a gun spends rounds on the kill, a blade does not
};
void PrintTo(const Hunter& hunter, std::ostream* out) {
    *out << hunter.name;
}
const Hunter kHunters[] = {
    {"PistolSoldier", "templates/characters/enemy_soldier.json", true},
    {"MacheteFighter", "templates/characters/enemy_melee.json", false},
};

class AIDuelTest : public test::PlayedScene, public ::testing::WithParamInterface<Hunter> {
protected:
    void SetUp() override {
        std::string scene = kDuelScene;
        scene.replace(scene.find("HUNTER"), std::string_view("HUNTER").size(), GetParam().path);
        content.write("scenes/AIDuel.json", scene);
        content.write("timelines/one_shot.json", kOneShotTimeline);
        playFrom(content.root(), "AIDuel", content.path("timelines/one_shot.json"));
        hunter = character("Hunter");
        ASSERT_TRUE(hunter && hunter->AIController);
    }

    test::LinkedContent content;
    Ref<KxCharacter> hunter;
};

TEST_P(AIDuelTest, AnEnemyHearsAShotTurnsSeesChasesAndKillsTheIdlePlayer) {
    KxAIController& brain = *hunter->AIController;
    ASSERT_TRUE(brain.characterInventory && brain.characterInventory->actualWeapon);
    const kx::KxWeapon& weapon = *brain.characterInventory->actualWeapon;
    const int roundsAtStart = roundsLeft(weapon);
    const Vec3 hunterStart = hunter->model()->node().position();
    const Vec3 facingAtStart = flat(hunter->model()->node().forward());

    struct Moment {
        double time = 0.0;
        Vec3 hunterPosition{0.0f};
        Vec3 hunterForward{0.0f};
    };
    std::optional<Moment> heard, saw, died;
    bool alertedBeforeTheShot = false;
    const Vec3 playerStart = playerPosition(); // the player stands idle where it spawned
    float nearest = distance(flat(hunterStart), flat(playerStart));
    runUntil(kDuelSeconds, [&] {
        if (died) return;
        const double now = world().time().time;
        const State state = brain.actualState;
        if (now < kShotSeconds && (state == State::CheckingSound || engaged(state)))
            alertedBeforeTheShot = true;
        const SceneObject* body = hunter->model();
        const Moment moment{now, body->node().position(), flat(body->node().forward())};
        if (!heard && state == State::CheckingSound) heard = moment;
        if (!saw && engaged(state)) saw = moment;
        nearest = std::min(nearest, distance(flat(moment.hunterPosition), flat(playerPosition())));
        if (!player || player->isDead) died = moment;
    });

    EXPECT_FALSE(alertedBeforeTheShot) << "it noticed the player before the shot";
    ASSERT_TRUE(heard) << "the shot was not heard";
    EXPECT_LT(heard->time, kShotSeconds + 1.0);
    EXPECT_LT(dot(normalizeOrZero(facingAtStart), normalizeOrZero(flat(playerStart - hunterStart))), 0.0f)
        << "the player was not behind it";

    ASSERT_TRUE(saw) << "it never saw the player";
    EXPECT_GT(saw->time, heard->time);
    // It had turned from facing away to facing the player's half of the floor when it saw him.
    const Vec3 toPlayer = normalizeOrZero(flat(playerStart - saw->hunterPosition));
    EXPECT_GT(dot(normalizeOrZero(saw->hunterForward), toPlayer), 0.0f);

    ASSERT_TRUE(died) << "the player survived with " << player->ActualHealth << " health";
    EXPECT_GT(died->time, saw->time);
    EXPECT_LT(nearest, brain.aimingDistance) << "it never closed in to shooting range";
    if (GetParam().spendsRounds)
        EXPECT_LT(roundsLeft(weapon), roundsAtStart) << "the kill came without a shot";
    EXPECT_FALSE(hunter->isDead);
    EXPECT_EQ(world().log().errorCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Hunters, AIDuelTest, ::testing::ValuesIn(kHunters),
                         [](const ::testing::TestParamInfo<Hunter>& info) {
                             return std::string(info.param.name);
                         });

// ---- the Training level: patrols, and an ally at the player's side --------------------------

// W alone for three and a half seconds from 0.5 s: the player runs north into the yard, toward
// the sentry; nothing fires.
constexpr const char* kWalkTimeline = R"([
  {"frame": 3, "type": "padConnected", "pad": 1},
  {"frame": 30, "type": "keyDown", "key": "W"},
  {"frame": 240, "type": "keyUp", "key": "W"}
])";

// The guard, its route's waypoints as placed in the level, and the order it must reach them in.
struct Patrol {
    const char* guard;
    std::vector<Vec3> waypoints;
    std::vector<int> order; // a loop starts at its first waypoint, a ping-pong route at its second-to-last
};
const Patrol kPatrols[] = {
    {"Guard West Room", {{-10, 0, 17}, {-17, 0, 17}, {-12, 0, 9}, {-17, 0, 9}}, {2, 1, 0, 1}},
    {"Guard Centre Room", {{0, 0, 12}, {-4, 0, 16}, {0, 0, 18.5f}, {4, 0, 16}}, {0, 1, 2}},
    {"Guard East Room", {{12, 0, 9}, {17.5f, 0, 12}, {17.5f, 0, 17.5f}, {10.5f, 0, 17.5f}}, {0, 1, 2}},
};
// A guard aims for a point up to 1 m off its waypoint on x and z and stops within 1 m of it.
constexpr float kReachedMetres = 2.5f;
constexpr double kPatrolSeconds = 45.0;
constexpr double kWalkEndSeconds = 4.0; // the walk above ends
constexpr double kFollowSeconds = 15.0;
constexpr float kFollowMetres = 5.0f; // an ally keeps within 4 m of its friend when it can

class TrainingAITest : public test::PlayedScene {
protected:
    void SetUp() override {
        content.write("timelines/walk.json", kWalkTimeline);
        playFrom(content.root(), "Training", content.path("timelines/walk.json"));
    }
    test::LinkedContent content;
};

TEST_F(TrainingAITest, GuardsWalkTheirRoutesInOrder) {
    struct Walk {
        Ref<KxCharacter> guard;
        std::vector<int> reached; // waypoints in the order first come near, repeats collapsed
    };
    std::vector<Walk> walks;
    for (const Patrol& patrol : kPatrols) {
        walks.push_back({character(patrol.guard), {}});
        ASSERT_TRUE(walks.back().guard) << patrol.guard;
    }
    runUntil(kPatrolSeconds, [&] {
        for (size_t i = 0; i < walks.size(); ++i) {
            const KxCharacter* guard = walks[i].guard.get();
            if (!guard || !guard->model()) continue;
            const Vec3 at = flat(guard->model()->node().position());
            std::vector<int>& reached = walks[i].reached;
            for (size_t w = 0; w < kPatrols[i].waypoints.size(); ++w) {
                if (distance(at, kPatrols[i].waypoints[w]) < kReachedMetres &&
                    (reached.empty() || reached.back() != static_cast<int>(w)))
                    reached.push_back(static_cast<int>(w));
            }
        }
    });

    for (size_t i = 0; i < walks.size(); ++i) {
        const KxCharacter* guard = walks[i].guard.get();
        ASSERT_TRUE(guard) << kPatrols[i].guard;
        EXPECT_FALSE(guard->isDead) << kPatrols[i].guard;
        EXPECT_EQ(guard->AIController->actualState, State::Patrol) << kPatrols[i].guard << " left its patrol";
        const std::vector<int>& reached = walks[i].reached;
        const std::vector<int>& order = kPatrols[i].order;
        ASSERT_GE(reached.size(), order.size()) << kPatrols[i].guard;
        EXPECT_EQ(std::vector<int>(reached.begin(), reached.begin() + static_cast<long>(order.size())), order)
            << kPatrols[i].guard;
    }
    EXPECT_FALSE(player->isDead);
    EXPECT_EQ(world().log().errorCount(), 0);
}

TEST_F(TrainingAITest, TheAllyFollowsThePlayerAndShootsTheEnemiesItMeets) {
    const Ref<KxCharacter> ally = character("Ally");
    ASSERT_TRUE(ally && ally->AIController);
    const Vec3 allyStart = ally->model()->node().position();
    const kx::KxWeapon& playerWeapon = *player->characterInventory->activeSlotWeapon();
    const int playerRounds = playerWeapon.ActualBullets;
    const kx::KxWeapon& allyWeapon = *ally->characterInventory->activeSlotWeapon();
    const int allyRounds = roundsLeft(allyWeapon);
    std::vector<Ref<KxCharacter>> enemies;
    for (SceneObject* object : world().findAllWithTag("Enemy"))
        if (SceneObject* actor = object->node().parentObject())
            if (KxCharacter* enemy = actor->getComponent<KxCharacter>()) enemies.push_back(enemy);
    ASSERT_FALSE(enemies.empty());

    float allyNearest = kInfinity; // metres from the player once the player stopped
    runUntil(kFollowSeconds, [&] {
        if (world().time().time >= kWalkEndSeconds)
            allyNearest = std::min(allyNearest,
                                   distance(flat(ally->model()->node().position()), flat(playerPosition())));
    });

    // The ally shot at the enemies it came near, while the player never fired ...
    EXPECT_EQ(playerWeapon.ActualBullets, playerRounds);
    EXPECT_LT(roundsLeft(allyWeapon), allyRounds);
    int hurt = 0;
    for (const Ref<KxCharacter>& enemy : enemies)
        if (!enemy || enemy->ActualHealth < enemy->Health) ++hurt;
    EXPECT_GT(hurt, 0) << "the ally's shots hit nobody";
    // ... and came along with the player, to its side once the player stopped.
    EXPECT_GT(distance(flat(ally->model()->node().position()), flat(allyStart)), 3.0f);
    EXPECT_LT(allyNearest, kFollowMetres);
    EXPECT_FALSE(player->isDead);
    EXPECT_FALSE(ally->isDead);
    EXPECT_EQ(world().log().errorCount(), 0);
}

} // namespace
