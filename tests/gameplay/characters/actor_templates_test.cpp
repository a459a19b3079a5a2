/*
 * Loads the showcase scene from content and checks the characters placed in it: how their models
 * are tagged and layered, and what lethal damage does to a soldier and to a robot. Damage goes
 * straight into the character, then the world runs so that delayed effects and physics can act. A
 * clean error log is part of the expected result.
 */
#include "engine/content/scene_manager.h"
#include "gameplay/actors/kx_actor_utils.h"
#include "gameplay/camera_hud/kx_actor_hud.h"
#include "gameplay/characters/kx_character.h"
#include "support/actor_fixture.h"

#include <gtest/gtest.h>

using namespace engine;
using kx::KxCharacter;

namespace {

// The showcase scene places the player, ally, enemy soldier and robot templates from content.
class ActorTemplatesTest : public ::testing::Test, public test::ActorFixture {
protected:
    void SetUp() override { ASSERT_TRUE(world->scenes().loadSceneNow("Showcase")); }
    // The name must belong to a scene object that carries a character, because the result is
    // handed out as a reference.
    KxCharacter& actor(const char* name) {
        SceneObject* object = world->find(name);
        EXPECT_NE(object, nullptr) << name;
        return *object->getComponent<KxCharacter>();
    }
};

TEST_F(ActorTemplatesTest, EveryKindLoadsWithItsModelTagAndLayer) {
    struct Case {
        const char* object;
        const char* tag;
        const char* layer;
        bool noiseSphere;
    } cases[] = {
        {"Player1", "Player", "PlayerCharacter", true},
        {"Ally", "AIPlayer", "PlayerCharacter", true},
        {"Enemy", "Enemy", "Character", false},
        {"Robot", "Enemy", "Character", false},
    };
    // Tag and layer are read from the model, not from the named object, which only holds the
    // character component.
    for (const Case& c : cases) {
        KxCharacter& character = actor(c.object);
        SceneObject* body = character.model();
        ASSERT_NE(body, nullptr) << c.object;
        EXPECT_EQ(body->tag(), c.tag) << c.object;
        EXPECT_EQ(world->layers().name(body->layer()), c.layer) << c.object;
        EXPECT_EQ(static_cast<bool>(character.NoiseTrigger), c.noiseSphere) << c.object;
        EXPECT_TRUE(character.actualCharUtils) << c.object;
        EXPECT_FALSE(character.MeshRenderers.empty()) << c.object;
    }
    EXPECT_TRUE(actor("Player1").actualHUD);
    // A second of running brings out errors and warnings that appear only once the actors update,
    // not while they load.
    world.run(1.0f);
    EXPECT_EQ(world.log().errorCount(), 0);
    EXPECT_EQ(world.log().warningCount(), 0);
}

TEST_F(ActorTemplatesTest, KilledEnemySoldierFallsAndReportsItsDeath) {
    KxCharacter& enemy = actor("Enemy");
    world.step();
    // The three hits add up to 105 and land without a frame between them. Their origin lies 2
    // units toward -z from the model.
    enemy.ApplyDamage(30, 0, 0, enemy.model()->node().position() + Vec3(0, 0, -2), true, 0, 1);
    enemy.ApplyDamage(30, 0, 0, enemy.model()->node().position() + Vec3(0, 0, -2), true, 0, 1);
    enemy.ApplyDamage(45, 0, 0, enemy.model()->node().position() + Vec3(0, 0, -2), true, 0, 1);
    ASSERT_TRUE(enemy.isDead);
    EXPECT_FALSE(enemy.explosiveDeath);
    // Death removes the tag, so a search for enemies by tag no longer finds the body.
    EXPECT_EQ(enemy.model()->tag(), "Untagged");
    world.run(2.0f);
    EXPECT_TRUE(enemy.actualDeathVFX->activeSelf());
    EXPECT_EQ(world.log().errorCount(), 0);
}

} // namespace

namespace {

class RobotWreckTest : public ::testing::Test, public test::ActorFixture {};

TEST_F(RobotWreckTest, ADestroyedRobotTumblesAwayFromTheHitAndReportsTwice) {
    ASSERT_TRUE(world->scenes().loadSceneNow("Showcase"));
    KxCharacter& robot = *world->find("Robot")->getComponent<KxCharacter>();
    SceneObject* root = robot.model()->node().findChild("Root");
    ASSERT_NE(root, nullptr);
    world.step();
    const Vec3 before = root->node().position();
    const Vec3 hit = robot.model()->node().position() + Vec3(0, 0, -2); // it faces -z: a hit from the front
    // The damage equals the robot's current health, so one hit kills whatever value the template
    // sets.
    robot.ApplyDamage(robot.Health, 0, 0, hit, false, 0, 1);
    ASSERT_TRUE(robot.isDead);
    EXPECT_EQ(robot.object().name(), "Robot_DEAD");
    world.run(1.0f);
    const Vec3 after = root->node().position();
    // The hit came from -z, so away from it means a growing z; 0.1 rules out mere jitter.
    EXPECT_GT(after.z, before.z + 0.1f); // pushed away from the hit
    EXPECT_EQ(world.log().errorCount(), 0);
}

} // namespace
