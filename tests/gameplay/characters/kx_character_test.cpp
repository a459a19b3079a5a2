/*
 * Checks how a character is assembled from a model template, how it takes hits, and what its death
 * leaves behind for players, humanoid enemies and robots. The fixture registers a message-counting
 * component before loading the template that names it, then parents characters under a director
 * object, so upward reports land in its counter; a separate object tagged Enemy counts broadcasts.
 * Tests damage the character directly or by message through its model, read the immediate results,
 * and step the world before checking what was destroyed. The last test does without the fixture
 * and loads scenes from a content folder.
 */
#include "engine/audio/audio_system.h"
#include "engine/content/content_store.h"
#include "engine/content/scene_manager.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/collider.h"
#include "engine/render/particle_system.h"
#include "gameplay/actors/kx_actor_utils.h"
#include "gameplay/ai/kx_ai_controller.h"
#include "gameplay/camera_hud/kx_actor_hud.h"
#include "gameplay/characters/kx_character.h"
#include "gameplay/characters/kx_character_controller.h"
#include "gameplay/characters/kx_character_inventory.h"
#include "gameplay/characters/kx_character_ragdoll.h"
#include "gameplay/weapons/kx_blood_splatter.h"
#include "gameplay/world/kx_copy_position.h"
#include "support/actor_fixture.h"
#include "support/content_folder.h"

#include <gtest/gtest.h>

using namespace engine;
using kx::KxActor;
using kx::KxCharacter;

namespace {

// Counts the game's upward and broadcast messages where a director, a spawner or an AI would.
class MessageCounter : public Reflect<MessageCounter, Component> {
public:
    // Templates name the component by this string, as kEffect does, so the two must stay the same.
    static constexpr const char* kTypeName = "TestMessageCounter";
    static void describe(TypeBuilder<MessageCounter>& t) {
        t.message("EnemyDead", &MessageCounter::EnemyDead);
        t.message("PlayerDied", &MessageCounter::PlayerDied);
        t.message("NewFrag", &MessageCounter::NewFrag);
        t.message("FindPlayers", &MessageCounter::FindPlayers);
        t.message("SetExplosiveForce", &MessageCounter::SetExplosiveForce);
    }
    void EnemyDead() { ++enemyDead; }
    // Player numbers and teams are kept in order of arrival, so a test can check both how many
    // messages came and what they carried.
    void PlayerDied(int player) { diedPlayers.push_back(player); }
    void NewFrag(int team) { frags.push_back(team); }
    void FindPlayers() { ++findPlayers; }
    void SetExplosiveForce(Vec3 p) { explosiveForces.push_back(p); }
    int enemyDead = 0;
    int findPlayers = 0;
    std::vector<int> diedPlayers, frags;
    std::vector<Vec3> explosiveForces;
};

// The relay finds its nodes through the ids fx, right and left. Body is the one skinned mesh,
// which the renderer count depends on. Root starts with its sphere off and its body kinematic, so
// that the robot test can see death switch both over. The capsule on the model itself is the
// living collider.
const char* kModel = R"({"version": 1, "root": {
  "name": "Model",
  "components": [
    {"type": "KxActorUtils", "BurnAndFrozenVFXParent": "@fx", "WeaponR": "@right", "WeaponL": "@left"},
    {"type": "Animator", "controller": "animation/humanoid.json"},
    {"type": "AudioSource", "playOnAwake": false},
    {"type": "CapsuleCollider", "radius": 0.3, "height": 1.8, "center": [0, 0.9, 0]}
  ],
  "children": [
    {"name": "Body", "components": [{"type": "MeshRenderer", "mesh": "Capsule", "skinned": true,
                                     "material": "materials/character.json"}]},
    {"name": "RightHand", "id": "right"}, {"name": "LeftHand", "id": "left"}, {"name": "FX", "id": "fx"},
    {"name": "Root", "components": [{"type": "SphereCollider", "enabled": false},
                                    {"type": "RigidBody", "isKinematic": true}]}
  ]}})";

const char* kEffect = R"({"version": 1, "root": {"name": "Effect", "components": [{"type": "ParticleSystem",
   "playOnAwake": false}, {"type": "TestMessageCounter"}]}})";

// One straight ray per splat, so every splat leaves exactly one particle on the floor.
const char* kSplatter = R"({"version": 1, "root": {"name": "Splatter",
   "components": [{"type": "KxBloodSplatter", "splatNumber": 1, "directionRandom": 0}],
   "children": [{"name": "Blood", "components": [{"type": "ParticleSystem", "playOnAwake": false,
                                                  "startLifetime": 100, "maxParticles": 100}]}]}})";

class KxCharacterTest : public ::testing::Test, public test::ActorFixture {
protected:
    void SetUp() override {
        registerType<MessageCounter>();
        model = world->content().loadTemplateFromJson("test/model.json", nlohmann::json::parse(kModel));
        effect = world->content().loadTemplateFromJson("test/effect.json", nlohmann::json::parse(kEffect));
        splatter =
            world->content().loadTemplateFromJson("test/splatter.json", nlohmann::json::parse(kSplatter));
        ASSERT_TRUE(model && effect && splatter)
            << (world->content().lastError() ? world->content().lastError()->message() : "");
        SceneObject& floor = world.object("Floor");
        floor.node().setLocalPosition(Vec3(0, -0.5f, 0));
        floor.addComponent<BoxCollider>()->size = Vec3(60, 1, 60);
        director = world.object("Director").addComponent<MessageCounter>();
        // Has its own counter apart from the director's, so a FindPlayers sent to enemies and the
        // reports that go up from a character are counted separately.
        enemyListener = &world.object("EnemyBrain");
        enemyListener->setTag("Enemy");
        enemyCounter = enemyListener->addComponent<MessageCounter>();
    }

    // Builds a character of the given kind under the director. `configure` runs last, after the
    // controller and inventory are added, so a test can override the defaults set here and can
    // look up the AI controller. The kind chooses the companion: a player gets a character
    // controller with player number 2, other kinds get an AI controller.
    KxCharacter& character(KxActor::CHT kind, const std::function<void(KxCharacter&)>& configure = {}) {
        return makeActor<KxCharacter>(
            "Character",
            [&](KxCharacter& c) {
                c.type = kind;
                c.actorPrefab = {model};
                c.useHUD = false;
                c.deathVFX = effect;
                c.explosiveDeathVFX = effect;
                c.damageSplatVFX = splatter;
                if (kind == KxActor::CHT::player) {
                    c.object().addComponent<kx::KxCharacterController>()->playerNmb = 2;
                    world.object("PlayerExtras", &c.object()).addComponent<kx::KxCopyPosition>();
                } else {
                    c.object().addComponent<kx::KxAIController>();
                }
                c.object().addComponent<kx::KxCharacterInventory>();
                if (configure) configure(c);
            },
            &director->object());
    }

    // One particle per splat, each living 100 s, makes this the total of splats so far, as long as
    // it stays within the 100 particles the system holds.
    int bloodOf(const KxCharacter& c) {
        return c.actualSplatVFX->object().getComponentInChildren<ParticleSystem>(true)->particleCount();
    }

    TemplateRef model, effect, splatter;
    MessageCounter* director = nullptr;
    SceneObject* enemyListener = nullptr;
    MessageCounter* enemyCounter = nullptr;
};

TEST_F(KxCharacterTest, CreationWiresRelayCompanionsTagAndLayer) {
    KxCharacter& player = character(KxActor::CHT::player);
    SceneObject* body = player.model();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->name(), "Humanoid");
    EXPECT_EQ(body->tag(), "Player");
    EXPECT_EQ(world->layers().name(body->layer()), "PlayerCharacter");
    ASSERT_TRUE(player.actualCharUtils);
    EXPECT_EQ(player.actualCharUtils->character.get(), &player);
    EXPECT_EQ(player.MeshRenderers.size(), 1u); // the skinned body
    EXPECT_EQ(player.BurnAndFrozenVFXParent.get(), body->node().findChild("FX"));
    EXPECT_EQ(player.characterInventory->WeaponR.get(), body->node().findChild("RightHand"));
    EXPECT_EQ(player.characterController->controlledCharacter.get(), body);
    EXPECT_TRUE(player.charAnimator);
    EXPECT_TRUE(player.NoiseTrigger);
    // Effects wait under the shared blood parent, inactive.
    SceneObject* bloodParent = world->find(KxActor::kVFXParentName);
    ASSERT_NE(bloodParent, nullptr);
    EXPECT_FALSE(player.actualDeathVFX->activeSelf());
    EXPECT_EQ(player.actualDeathVFX->node().parentObject(), bloodParent);
    // Unlike the death effect, the splatter hangs on the model itself, which is why a player's
    // death has to detach it.
    EXPECT_EQ(player.actualSplatVFX->object().node().parentObject(), body);

    KxCharacter& enemy = character(KxActor::CHT::enemy);
    EXPECT_EQ(enemy.model()->tag(), "Enemy");
    EXPECT_EQ(world->layers().name(enemy.model()->layer()), "Character");
    EXPECT_FALSE(enemy.NoiseTrigger);
}

TEST_F(KxCharacterTest, MissingRelayAndAnimatorWarn) {
    TemplateRef bare = world->content().loadTemplateFromJson(
        "test/bare.json", nlohmann::json::parse(R"({"root": {"name": "Bare"}})"));
    // Built without the fixture's character(), so no controller or inventory is added either. The
    // expected counts of exactly 1 also catch a warning that is repeated.
    makeActor<KxCharacter>("Plain", [&](KxCharacter& c) {
        c.actorPrefab = {bare};
        c.useHUD = false;
    });
    EXPECT_EQ(world.log().count(LogLevel::Warning,
                                "Character doesn´t have KxActorUtils Component, will not work properly"),
              1);
    EXPECT_EQ(world.log().count(LogLevel::Warning,
                                "Character doesn´t have Animator Component, will not work properly"),
              1);
}

TEST_F(KxCharacterTest, FootstepsPlayForRifleAndEmptyOnlyAtMostOncePerRate) {
    KxCharacter& player = character(KxActor::CHT::player, [](KxCharacter& c) { c.Footsteps = {"step"}; });
    player.charAnimator.reset(); // volume 1 without an animation state machine
    auto& audio = world->system<AudioSystem>();
    // Lets the wait between footsteps run out and then drops earlier sounds from the log, so the
    // table starts with a step allowed.
    world.run(0.5f);
    audio.clearLog();

    // Followed through in time: Pistol is refused although 0.5 s have passed; Rifle plays at once,
    // so the refused step did not use up the wait; the empty type comes 0.1 s later and is too
    // soon; after 0.4 s more, about 0.5 s since Rifle, it plays.
    struct Case {
        const char* stepType;
        float waitBefore;
        bool plays;
    } cases[] = {{"Pistol", 0.5f, false}, {"Rifle", 0.0f, true}, {"", 0.1f, false}, {"", 0.4f, true}};
    for (const Case& c : cases) {
        world.run(c.waitBefore);
        const size_t before = audio.log().size();
        player.actualNoise = 0.0f;
        player.FootStep(c.stepType);
        EXPECT_EQ(audio.log().size() > before, c.plays) << "\"" << c.stepType << "\"";
        EXPECT_FLOAT_EQ(player.actualNoise, c.plays ? 10.0f : 0.0f);
    }
}

TEST_F(KxCharacterTest, AimingHalvesFootstepVolumeAndNoise) {
    KxCharacter& player = character(KxActor::CHT::player, [](KxCharacter& c) { c.Footsteps = {"step"}; });
    player.charAnimator.reset();
    world.run(0.5f);
    player.characterController->Aiming = true;
    auto& audio = world->system<AudioSystem>();
    audio.clearLog();
    player.FootStep("");
    ASSERT_EQ(audio.log().size(), 1u);
    EXPECT_FLOAT_EQ(audio.log().back().volume, 0.5f);
    EXPECT_FLOAT_EQ(player.actualNoise, 5.0f);
}

TEST_F(KxCharacterTest, PlayerHitShowsNoReactionButFlashesAndLosesHealth) {
    KxCharacter& player = character(KxActor::CHT::player);
    player.ApplyDamage(30, 0, 1, Vec3(1, 0, 1), true, 0, 0);
    EXPECT_EQ(player.ActualHealth, 70);
    EXPECT_TRUE(player.Damaged);
    EXPECT_FALSE(player.charAnimator->getTrigger("Hit"));
    EXPECT_EQ(bloodOf(player), 1); // the base splat only
}

TEST_F(KxCharacterTest, AIHitReactsAndSplatsTwice) {
    KxCharacter& enemy = character(KxActor::CHT::enemy);
    enemy.ApplyDamage(10, 0, 0, Vec3(0, 0, 5), true, 0, 1);
    // A player hit in the test above leaves this trigger unset. For an AI character the reaction
    // also brings the extra splat and switches the arm IK off.
    EXPECT_TRUE(enemy.charAnimator->getTrigger("Hit"));
    EXPECT_EQ(bloodOf(enemy), 2); // the reaction's splat and the base's
    EXPECT_FALSE(enemy.characterInventory->armIKEnabled());
}

TEST_F(KxCharacterTest, AIHitWithADestroyedFirstTargetStillChases) {
    KxCharacter& enemy = character(KxActor::CHT::enemy);
    SceneObject& gone = world.object("GoneTarget");
    enemy.AIController->existingPossibleTargets = {gone.ref()};
    // This empties the reference while the list still holds it, so the hit has to cope with a
    // first entry that no longer leads to an object.
    world->destroyImmediate(gone);
    enemy.ApplyDamage(10, 0, 0, Vec3(0, 0, 5), false, 0, 1);
    EXPECT_EQ(enemy.AIController->actualState, kx::KxAIController::AIState::ChasingPlayer);
    EXPECT_EQ(enemy.ActualHealth, 90);
}

TEST_F(KxCharacterTest, RobotHitSideFollowsTheHitDirection) {
    struct Case {
        Vec3 hit;
        // The side follows the sign of z in these cases: a hit point at z = 3 gives 1, one at z =
        // -3 gives 0.
        int side;
    } cases[] = {{Vec3(1, 0, 3), 1}, {Vec3(0, 0, -3), 0}};
    for (const Case& c : cases) {
        KxCharacter& robot = character(KxActor::CHT::enemy, [](KxCharacter& r) {
            r.getComponent<kx::KxAIController>()->type = kx::KxAIController::enemyType::Bot;
        });
        robot.ApplyDamage(1, 0, 0, c.hit, false, 0, 0);
        EXPECT_EQ(robot.charAnimator->getInt("Side"), c.side);
    }
}

TEST_F(KxCharacterTest, PlayerDeathReportsUpwardsAndKeepsActorAndModel) {
    KxCharacter& player = character(KxActor::CHT::player, [](KxCharacter& c) {
        c.team = 3;
        c.Health = 20;
    });
    // Both references are taken before the fatal hit, because the controller is gone one step
    // later and its validity is checked then.
    ObjectRef body = player.actualActorPrefab;
    Ref<kx::KxCharacterController> controller = player.characterController;
    player.ApplyDamage(30, 0, 5, Vec3(2, 0, 0), false, 0, 0);
    ASSERT_TRUE(player.isDead);
    // The death report carries the player number 2 set by the fixture. The frag carries the 5
    // passed as the third argument of ApplyDamage, not the victim's own team, 3.
    EXPECT_EQ(director->diedPlayers, (std::vector<int>{2}));
    EXPECT_EQ(director->frags, (std::vector<int>{5}));
    EXPECT_EQ(enemyCounter->findPlayers, 2); // at death and again through the player count
    EXPECT_TRUE(player.actualDeathVFX->activeSelf());
    EXPECT_NEAR(player.actualDeathVFX->node().position().y, 0.05f, 1e-5f);
    EXPECT_EQ(body->tag(), "Untagged");

    // Removal is checked after a step. The model object stays as the corpse, while its relay and
    // collider are taken off it.
    world.step();
    EXPECT_TRUE(body.valid());
    EXPECT_FALSE(controller.valid());
    EXPECT_EQ(body->getComponent<kx::KxActorUtils>(), nullptr);
    EXPECT_EQ(body->getComponent<Collider>(), nullptr);
    EXPECT_TRUE(player.actualSplatVFX.valid());
    EXPECT_EQ(player.actualSplatVFX->object().node().parentObject(), nullptr); // detached, outlives the body
}

TEST_F(KxCharacterTest, PlayerDeathInsideVehicleHasNoPushAndNoDeathEffect) {
    KxCharacter& player = character(KxActor::CHT::player, [](KxCharacter& c) { c.useRagdollDeath = true; });
    player.characterController->insideVehicle = true;
    player.ApplyDamage(100, 0, 1, Vec3(2, 0, 0), false, 0, 0);
    // kModel has no ragdoll, so the one read here was added to the model by the character, with
    // useRagdollDeath set.
    EXPECT_EQ(player.model()->getComponent<kx::KxCharacterRagdoll>()->forcesReceived(), 0);
    EXPECT_FALSE(player.actualDeathVFX->activeSelf());
}

TEST_F(KxCharacterTest, PlayerHitAtItsOwnPositionGetsNoPushInsteadOfNaN) {
    KxCharacter& player = character(KxActor::CHT::player, [](KxCharacter& c) { c.useRagdollDeath = true; });
    // Hit point and model position are equal, so the vector between them has zero length, and
    // normalising it would divide zero by zero. The direction has to stay at zero and no force may
    // be sent.
    player.ApplyDamage(100, 0, 1, player.model()->node().position(), false, 0, 0);
    EXPECT_EQ(player.model()->getComponent<kx::KxCharacterRagdoll>()->forcesReceived(), 0);
    EXPECT_EQ(player.ragdollDirection, Vec3(0.0f));
}

TEST_F(KxCharacterTest, ExplosiveHumanoidDeathRemovesTheBodyAndSignalsTheEffectTwice) {
    KxCharacter& enemy = character(KxActor::CHT::enemy, [](KxCharacter& c) { c.useRagdollDeath = true; });
    enemy.ApplyDamage(100, 0, 1, Vec3(0, 0, 3), false, 0, 0); // lethal and at least the threshold of 50
    EXPECT_EQ(director->enemyDead, 1);
    EXPECT_TRUE(enemy.explosiveDeath);
    auto* effectCounter = enemy.actualExplosiveDeathVFX->getComponent<MessageCounter>();
    EXPECT_EQ(effectCounter->explosiveForces.size(), 2u); // once from each death step
    // The signalled point keeps the hit's x and z but lies 1.5 higher: (0, 0, 3) becomes (0, 1.5,
    // 3).
    EXPECT_EQ(effectCounter->explosiveForces.front(), Vec3(0, 1.5f, 3));
    // Taken while the actor exists, since the step destroys it and `enemy` must not be used
    // afterwards.
    ObjectRef actor = enemy.objectRef();
    world.step();
    EXPECT_FALSE(actor.valid());
}

TEST_F(KxCharacterTest, HumanoidOrdinaryDeathShowsTheEffectFacingTheHit) {
    KxCharacter& enemy = character(KxActor::CHT::enemy, [](KxCharacter& c) {
        c.useRagdollDeath = true;
        c.Health = 20;
        c.deathVFXHeightOffset = 0.2f;
    });
    // Lethal, as 30 exceeds the health of 20, but under the explosive threshold of 50, so the body
    // stays as a ragdoll and takes a single push.
    enemy.ApplyDamage(30, 0, 1, Vec3(0, 0, 3), false, 0, 0);
    ASSERT_TRUE(enemy.isDead);
    EXPECT_FALSE(enemy.explosiveDeath);
    auto* ragdoll = enemy.model()->getComponent<kx::KxCharacterRagdoll>();
    EXPECT_TRUE(ragdoll->ragdollActive());
    EXPECT_EQ(ragdoll->forcesReceived(), 1);
    EXPECT_EQ(ragdoll->lastForcePosition(), Vec3(0, 1.6f, 3));
    SceneObject* fx = enemy.actualDeathVFX.get();
    EXPECT_TRUE(fx->activeSelf());
    EXPECT_NEAR(fx->node().position().y, 0.2f, 1e-5f);
    // The hit lies at (0, 0, 3) from the body, which normalises to (0, 0, 1); the offset of 0.2
    // raises the effect without tilting it.
    EXPECT_TRUE(nearlyEqual(fx->node().forward(), Vec3(0, 0, 1), 1e-4f));
    EXPECT_TRUE(fx->getComponent<ParticleSystem>()->isPlaying());
    EXPECT_EQ(enemy.model()->tag(), "Untagged");
    EXPECT_EQ(enemy.object().tag(), "Untagged");
    EXPECT_EQ(enemy.getComponent<kx::KxAIController>()->actualState, kx::KxAIController::AIState::Dead);
    world.step();
    EXPECT_TRUE(enemy.object().ref().valid()); // the body stays
}

TEST_F(KxCharacterTest, TemperatureKilledAIHasNoDeathEffectNoPushNoExperience) {
    KxCharacter& enemy = character(KxActor::CHT::enemy, [](KxCharacter& c) {
        c.useRagdollDeath = true;
        c.Health = 5;
    });
    world->send(*enemy.model(), "ApplyTempMod", 1.0f); // through the relay
    // The temperature does its harm over time, so 1.2 s are run for it to use up the 5 health. No
    // hit point comes with such a death, and the killer's number stays 0.
    world.run(1.2f);
    ASSERT_TRUE(enemy.isDead);
    EXPECT_FALSE(enemy.actualDeathVFX->activeSelf());
    EXPECT_EQ(enemy.model()->getComponent<kx::KxCharacterRagdoll>()->forcesReceived(), 0);
    EXPECT_EQ(enemy.killerPlayerNumber(), 0);
}

TEST_F(KxCharacterTest, RobotDeathReportsTwiceAndBecomesAWreck) {
    KxCharacter& robot = character(KxActor::CHT::enemy, [](KxCharacter& r) {
        r.getComponent<kx::KxAIController>()->type = kx::KxAIController::enemyType::Bot;
        r.Health = 10;
    });
    // Looked up before the fatal hit and used after it, as Root outlives the death: its sphere and
    // freed body are what the wreck has left for physics.
    SceneObject* root = robot.model()->node().findChild("Root");
    robot.ApplyDamage(20, 0, 1, Vec3(0, 0, 3), false, 0, 0);
    EXPECT_EQ(director->enemyDead, 2);
    EXPECT_EQ(robot.object().name(), "Character_DEAD");
    EXPECT_TRUE(root->getComponent<SphereCollider>()->enabled());
    EXPECT_FALSE(root->getComponent<RigidBody>()->isKinematic());
    EXPECT_FALSE(robot.charAnimator->enabled());
    world.step();
    // getComponent looks at the model object itself, so the sphere on its child Root does not
    // count as a collider here.
    EXPECT_EQ(robot.model()->getComponent<Collider>(), nullptr); // the living capsule is gone
    EXPECT_NE(root->getComponent<SphereCollider>(), nullptr);
}

TEST_F(KxCharacterTest, MessageDamageOnTheModelIsPassive) {
    KxCharacter& player = character(KxActor::CHT::player);
    // The message carries the amount alone and reaches the character through the relay on the
    // model: 100 - 30 = 70, and the 80 that follows is lethal.
    world->send(*player.model(), "ApplyDamage", 30);
    EXPECT_EQ(player.ActualHealth, 70);
    world->send(*player.model(), "ApplyDamage", 80);
    EXPECT_TRUE(player.isDead);
    EXPECT_FALSE(player.actualDeathVFX->activeSelf()); // a passive death is a temperature death
}

TEST(KxCharacterSceneTest, HUDIsCreatedButInactiveInTheMainMenuScene) {
    // No fixture runs here, so the types named in the JSON have to be registered before a scene is
    // loaded.
    registerGameplayTypes();
    test::ContentFolder folder;
    folder.write("templates/model.json",
                 R"({"root": {"name": "Model", "components": [{"type": "KxActorUtils"}]}})");
    folder.write("templates/hud.json",
                 R"({"root": {"name": "HUD", "components": [{"type": "KxActorHUD"}]}})");
    const char* scene = R"({"objects": [{"name": "Player", "components": [
        {"type": "KxCharacter", "actorPrefab": ["templates/model.json"], "HUD": "templates/hud.json"}]}]})";
    // Both scenes have the same content, so the scene's name is the one thing that can switch the
    // HUD off.
    folder.write("scenes/MainMenu.json", scene);
    folder.write("scenes/Mission1.json", scene);
    for (const char* name : {"MainMenu", "Mission1"}) {
        auto world = folder.makeWorld();
        ASSERT_TRUE(world->scenes().loadSceneNow(name));
        // The second argument lets the search reach inactive objects, as the main menu's HUD has
        // to be found too.
        SceneObject* hud = world->find("Humanoid_HUD", true);
        ASSERT_NE(hud, nullptr) << name;
        EXPECT_EQ(hud->activeSelf(), std::string(name) != "MainMenu");
        EXPECT_EQ(world->find("Player")->getComponent<KxCharacter>()->actualHUD.get(),
                  hud->getComponent<kx::KxActorHUD>());
    }
}

} // namespace
