#include "app/game_session.h"
#include "engine/content/scene_manager.h"
#include "engine/core/ray.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/material_look.h"
#include "engine/scene/world.h"
#include "gameplay/actors/kx_actor_utils.h"
#include "gameplay/ai/kx_ai_controller.h"
#include "gameplay/characters/kx_character.h"
#include "gameplay/characters/kx_character_controller.h"
#include "gameplay/game/kx_player_settings.h"
#include "support/test_world.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace {

using namespace engine;
using kx::KxCharacter;

// The enemies of the level and the AI kind each one must have.
struct Target {
    const char* name;
    kx::KxAIController::enemyType kind;
};
constexpr Target kTargets[] = {
    {"Sentry", kx::KxAIController::enemyType::Humanoid},
    {"Guard Cover West", kx::KxAIController::enemyType::Humanoid},
    {"Guard West Room", kx::KxAIController::enemyType::Humanoid},
    {"Guard Centre Room", kx::KxAIController::enemyType::Humanoid},
    {"Guard East Room", kx::KxAIController::enemyType::Humanoid},
    {"Guard Store Room", kx::KxAIController::enemyType::Humanoid},
    {"Robot", kx::KxAIController::enemyType::Bot},
};

constexpr float kEyeHeight = 1.5f;         // metres above the feet, where the player looks from
constexpr float kChestHeight = 1.1f;       // metres above the feet, where a shot at a soldier aims
constexpr float kDoorwayHalfWidth = 1.25f; // a 2.5 m wide doorway
constexpr float kMaxWalkableSlope = 30.0f; // degrees

// The Training scene run through the game session, as the game starts it.
class TrainingLevelTest : public ::testing::Test {
protected:
    void SetUp() override {
        options.contentDir = test::contentDir();
        options.scene = "Training";
        std::string error;
        ASSERT_TRUE(session.start(options, error)) << error;
        player = character("Player1");
        ASSERT_TRUE(player);
        ASSERT_NE(player->model(), nullptr);
        start = player->model()->node().position();
    }

    World& world() { return session.world(); }
    const PhysicsWorld& physics() { return *world().findSystem<PhysicsWorld>(); }
    void run(int frames) {
        for (int i = 0; i < frames; ++i)
            session.step(0.02f);
    }
    KxCharacter* character(const char* name) {
        SceneObject* object = world().find(name);
        return object ? object->getComponent<KxCharacter>() : nullptr;
    }
    std::optional<RayHit> groundBelow(float x, float z) {
        return physics().raycast(Ray{Vec3(x, 10.0f, z), Vec3(0.0f, -1.0f, 0.0f)});
    }
    // The colour every body part of the character is drawn with; all parts must agree.
    static Vec4 drawnColour(const KxCharacter& who) {
        const kx::KxActorUtils* utils = who.actualCharUtils.get();
        EXPECT_NE(utils, nullptr);
        if (!utils || utils->MeshRenderers.empty()) return Vec4(0.0f);
        const Vec4 first = MaterialLook::of(utils->MeshRenderers.front()->drawnMaterial()).baseColor;
        for (const Ref<Renderer>& part : utils->MeshRenderers)
            EXPECT_EQ(MaterialLook::of(part->drawnMaterial()).baseColor, first) << part->object().name();
        return first;
    }

    kx::RunOptions options;
    kx::GameSession session;
    Ref<KxCharacter> player;
    Vec3 start{0.0f};
};

Vec3 flat(const Vec3& v) {
    return Vec3(v.x, 0.0f, v.z);
}

TEST_F(TrainingLevelTest, LoadsAndRunsCleanlyWithThePlayerOnTheFloor) {
    EXPECT_EQ(world().log().warningCount(), 0);
    EXPECT_EQ(world().log().errorCount(), 0);
    EXPECT_EQ(world().scenes().activeSceneName(), "Training");
    EXPECT_GE(world().scenes().buildIndexOf("Training"), 0);

    run(60);
    EXPECT_EQ(world().log().warningCount(), 0);
    EXPECT_EQ(world().log().errorCount(), 0);
    ASSERT_NE(player->model(), nullptr);
    const Vec3 feet = player->model()->node().position();
    EXPECT_NEAR(feet.y, 0.0f, 0.05f) << "the player sank or was thrown";
    EXPECT_NEAR(feet.x, start.x, 0.1f);
    EXPECT_NEAR(feet.z, start.z, 0.1f);
    EXPECT_TRUE(player->characterController->isGrounded());
    // From inside the player's own capsule, which the ray does not report.
    const std::optional<RayHit> ground =
        physics().raycast(Ray{feet + Vec3(0.0f, 0.1f, 0.0f), Vec3(0.0f, -1.0f, 0.0f)}, 1.0f);
    ASSERT_TRUE(ground);
    EXPECT_EQ(ground->object->layer(), world().layers().indexOf("Floor"));
}

TEST_F(TrainingLevelTest, EveryTargetStandsAliveAndFacesTheStart) {
    run(60);
    for (const Target& target : kTargets) {
        const KxCharacter* enemy = character(target.name);
        ASSERT_NE(enemy, nullptr) << target.name;
        EXPECT_FALSE(enemy->isDead) << target.name;
        EXPECT_GT(enemy->ActualHealth, 0) << target.name;
        EXPECT_NE(enemy->team, player->team) << target.name;
        ASSERT_TRUE(enemy->AIController) << target.name;
        EXPECT_EQ(enemy->AIController->type, target.kind) << target.name;
        const SceneObject* body = enemy->model();
        ASSERT_NE(body, nullptr) << target.name;
        EXPECT_NEAR(body->node().position().y, 0.0f, 0.05f) << target.name << " is not standing on the floor";
        // Turned towards the player's start, within 45 degrees.
        const Vec3 toStart = normalizeOrZero(flat(start - body->node().position()));
        EXPECT_GT(dot(flat(body->node().forward()), toStart), std::cos(toRadians(45.0f))) << target.name;
    }
}

TEST_F(TrainingLevelTest, TheNearestTargetIsInPlainViewOfTheStart) {
    const KxCharacter* nearest = nullptr;
    float nearestDistance = std::numeric_limits<float>::max();
    for (const Target& target : kTargets) {
        const KxCharacter* enemy = character(target.name);
        ASSERT_NE(enemy, nullptr) << target.name;
        const float d = magnitude(flat(enemy->model()->node().position() - start));
        if (d < nearestDistance) nearestDistance = d, nearest = enemy;
    }
    ASSERT_NE(nearest, nullptr);
    EXPECT_GE(nearestDistance, 8.0f);
    EXPECT_LE(nearestDistance, 15.0f);

    const Vec3 eye = start + Vec3(0.0f, kEyeHeight, 0.0f);
    const Vec3 chest = nearest->model()->node().position() + Vec3(0.0f, kChestHeight, 0.0f);
    const std::optional<RayHit> hit =
        physics().raycast(Ray{eye, normalizeOrZero(chest - eye)}, magnitude(chest - eye) + 1.0f);
    ASSERT_TRUE(hit);
    ASSERT_TRUE(hit->object);
    EXPECT_TRUE(hit->object->node().isDescendantOf(*nearest->model()))
        << "the view to " << nearest->object().name() << " is blocked by " << hit->object->name();
}

// Each doorway lets a body 2.5 m wide through: a sphere of that width swept across the wall
// line, at chest height, touches nothing.
TEST_F(TrainingLevelTest, DoorwaysAreWideEnoughToWalkThrough) {
    struct Doorway {
        const char* what;
        Vec3 centre;    // on the wall line, at chest height
        Vec3 direction; // across the wall
    };
    const Vec3 north{0.0f, 0.0f, 1.0f}, east{1.0f, 0.0f, 0.0f};
    const Doorway doorways[] = {
        {"yard entrance", {0.0f, 1.5f, -20.0f}, north},
        {"west room", {-13.5f, 1.5f, 6.0f}, north},
        {"centre room", {0.0f, 1.5f, 6.0f}, north},
        {"east room", {13.5f, 1.5f, 6.0f}, north},
        {"west to centre room", {-7.0f, 1.5f, 13.5f}, east},
        {"centre to east room", {7.0f, 1.5f, 13.5f}, east},
        {"store room, north", {-14.5f, 1.5f, -10.0f}, north},
        {"store room, east", {-10.0f, 1.5f, -15.5f}, east},
    };
    const float approach = 1.5f; // metres before and after the wall line
    // Level geometry only: the player at the entrance is no obstacle of the doorway.
    const LayerMask level = ~(LayerMask::of(world().layers().indexOf("Character")) |
                              LayerMask::of(world().layers().indexOf("PlayerCharacter")));
    for (const Doorway& door : doorways) {
        const Ray ray{door.centre - door.direction * approach, door.direction};
        const std::optional<RayHit> hit =
            physics().sphereCast(ray, kDoorwayHalfWidth, 2.0f * approach, level);
        EXPECT_FALSE(hit) << door.what << " is blocked by " << (hit ? hit->object->name() : "");
        // And there is a wall beside it.
        const Vec3 side = cross(door.direction, Vec3(0.0f, 1.0f, 0.0f));
        EXPECT_TRUE(physics().raycast(Ray{door.centre, side}, 6.0f, level)) << door.what;
    }
}

// Down rays along the ramp's middle line: the surface climbs from the yard floor to the top of
// the platform without a step, never steeper than a character can walk.
TEST_F(TrainingLevelTest, TheRampLeadsUpOntoThePlatform) {
    const float z = -16.0f, fromX = 6.5f, toX = 14.0f, stepX = 0.25f;
    const float maxRise = stepX * std::tan(toRadians(kMaxWalkableSlope));
    float previous = 0.0f;
    float highest = 0.0f;
    for (float x = fromX; x <= toX; x += stepX) {
        const std::optional<RayHit> ground = groundBelow(x, z);
        ASSERT_TRUE(ground) << "nothing below x " << x;
        const float height = ground->point.y;
        EXPECT_GE(height, previous - 1e-3f) << "the way up drops at x " << x;
        EXPECT_LE(height - previous, maxRise + 1e-3f) << "a step at x " << x;
        EXPECT_LT(toDegrees(std::acos(std::clamp(ground->normal.y, -1.0f, 1.0f))), kMaxWalkableSlope) << x;
        previous = height;
        highest = std::max(highest, height);
    }
    const std::optional<RayHit> top = groundBelow(16.0f, z);
    ASSERT_TRUE(top);
    EXPECT_EQ(top->object->name(), "Platform");
    EXPECT_GT(top->point.y, 1.0f);
    EXPECT_NEAR(highest, top->point.y, 1e-3f);
    const std::optional<RayHit> foot = groundBelow(fromX, z);
    ASSERT_TRUE(foot);
    EXPECT_EQ(foot->object->name(), "Ground");
}

// Enemies and the player are drawn in their sides' colours, and the colour the game director
// gives a player (KxCharacter::SetPlayerColors) is what the player is then drawn in.
TEST_F(TrainingLevelTest, SidesAreDrawnInTheirColoursAndThePlayerColourReachesTheDrawing) {
    const auto redDominant = [](const Vec4& c) { return c.x > c.y + 0.4f && c.x > c.z + 0.4f; };
    for (const Target& target : kTargets) {
        const KxCharacter* enemy = character(target.name);
        ASSERT_NE(enemy, nullptr) << target.name;
        const Vec4 colour = drawnColour(*enemy);
        EXPECT_TRUE(redDominant(colour))
            << target.name << " " << colour.x << "," << colour.y << "," << colour.z;
    }
    const Vec4 before = drawnColour(*player);
    EXPECT_GT(before.z, before.x + 0.4f) << "the player's neutral colour is blue";

    kx::KxPlayerSettings settings;
    settings.playerColor = {Color{1.0f, 0.85f, 0.1f, 1.0f}};
    player->SetPlayerColors(1, 0, &settings);
    const Vec4 after = drawnColour(*player);
    EXPECT_NEAR(after.x, 1.0f, 1e-4f);
    EXPECT_NEAR(after.y, 0.85f, 1e-4f);
    EXPECT_NEAR(after.z, 0.1f, 1e-4f);
    EXPECT_TRUE(redDominant(drawnColour(*character("Sentry")))) << "an enemy took the player's colour";
}

} // namespace
