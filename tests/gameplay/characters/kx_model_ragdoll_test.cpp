/*
 * Places character models in a small physics level and checks how they stand, how their dormant
 * ragdolls behave in life and how they collapse when killed. The fixture lays a floor, and
 * character() loads a model template and builds a configured actor around it. Death cases call
 * ApplyDamage with more damage than the soldier has health, then step the world and measure bones,
 * bodies and joints found through the model. What is measured after death is compared with values
 * taken while the soldier still stood, or before the first step of the fall.
 */
#include "engine/anim/animator.h"
#include "engine/content/content_store.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/collider.h"
#include "engine/physics/cone_twist_joint.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/sphere_collider.h"
#include "engine/scene/world.h"
#include "gameplay/actors/kx_actor_utils.h"
#include "gameplay/ai/kx_ai_controller.h"
#include "gameplay/characters/kx_character.h"
#include "gameplay/characters/kx_character_controller.h"
#include "gameplay/characters/kx_character_inventory.h"
#include "gameplay/characters/kx_character_ragdoll.h"
#include "gameplay/world/kx_copy_position.h"
#include "support/actor_fixture.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace engine;
using kx::KxActor;
using kx::KxCharacter;

namespace {

const char* kSoldierModel = "templates/characters/soldier_model.json";
const char* kRobotModel = "templates/characters/robot_model.json";

// Passed one by one to the animator's getBoneTransform, where a name that resolves to null fails
// under that name. The ragdoll may have fewer bones than this list: its test asks for at least 10.
const char* kBoneNames[] = {"Hips",         "Spine",         "Head",          "LeftUpperArm",  "LeftLowerArm",
                            "LeftHand",     "RightUpperArm", "RightLowerArm", "RightHand",     "LeftUpperLeg",
                            "LeftLowerLeg", "LeftFoot",      "RightUpperLeg", "RightLowerLeg", "RightFoot"};

class KxModelRagdollTest : public ::testing::Test, public test::ActorFixture {
protected:
    void SetUp() override {
        // Capturing starts before anything else is created, so the log counts also cover messages
        // raised while a character is being built.
        world.log().startCapture();
        SceneObject& floor = world.object("Floor");
        // The box is 1 high and centred at y = -0.5, so its top face lies at y = 0, the height at
        // which characters are placed.
        floor.node().setLocalPosition(Vec3(0, -0.5f, 0));
        floor.addComponent<BoxCollider>()->size = Vec3(60, 1, 60);
    }

    // A soldier that one shot kills and throws hard, started.
    KxCharacter& fragileSoldier() {
        KxCharacter& soldier = character(kSoldierModel, KxActor::CHT::player, Vec3(0.0f), [](KxCharacter& c) {
            c.ragdollForceFactor = 40.0f;
            // Less than the 30 damage that the tests deal, so a single ApplyDamage call is enough
            // to kill.
            c.Health = 20;
        });
        world.step();
        return soldier;
    }

    // The kind decides the components: a player gets a controller, an extras child and ragdoll
    // death, while any other kind gets a Bot AI controller and no ragdoll death. Both get an
    // inventory. The configure callback runs last, so a test can override whatever was set before
    // it.
    KxCharacter& character(const char* modelPath, KxActor::CHT kind, const Vec3& at = Vec3(0.0f),
                           const std::function<void(KxCharacter&)>& configure = {}) {
        TemplateRef model = world->content().loadTemplate(modelPath);
        // An ASSERT would not compile in a function that returns a value, so a failed load is
        // recorded here and the function goes on. lastError() is read only on failure, because
        // gtest evaluates the streamed message only then.
        EXPECT_TRUE(model) << world->content().lastError()->message();
        return makeActor<KxCharacter>("Character", [&](KxCharacter& c) {
            c.type = kind;
            c.actorPrefab = {model};
            c.useHUD = false;
            c.useRagdollDeath = kind == KxActor::CHT::player;
            c.object().node().setPosition(at);
            if (kind == KxActor::CHT::player) {
                c.object().addComponent<kx::KxCharacterController>();
                world.object("PlayerExtras", &c.object()).addComponent<kx::KxCopyPosition>();
            } else {
                c.object().addComponent<kx::KxAIController>()->type = kx::KxAIController::enemyType::Bot;
            }
            c.object().addComponent<kx::KxCharacterInventory>();
            // Calling an empty std::function throws, so the default argument has to be tested for
            // first.
            if (configure) configure(c);
        });
    }

    // Empty references are dropped, so callers can dereference every entry. The pointers do not
    // own the bones, and they keep the order of ragdollBones.
    static std::vector<SceneObject*> bonesOf(const kx::KxCharacterRagdoll& ragdoll) {
        std::vector<SceneObject*> bones;
        for (const ObjectRef& bone : ragdoll.ragdollBones) {
            if (bone) bones.push_back(bone.get());
        }
        return bones;
    }

    // Uses collider bounds rather than bone positions, so the thickness of the limbs counts. The
    // bones' colliders are disabled while the soldier lives and are still measured. Without any
    // collider the result is minus infinity.
    static float highestPoint(const std::vector<SceneObject*>& bones) {
        float top = -kInfinity;
        for (SceneObject* bone : bones) {
            for (Collider* collider : bone->getComponentsInChildren<Collider>(true)) {
                top = std::max(top, collider->bounds().max().y);
            }
        }
        return top;
    }
};

TEST_F(KxModelRagdollTest, ModelsInstantiateCleanlyUnderACharacterAndStand) {
    struct Case {
        const char* path;
        KxActor::CHT kind;
    };
    const Case cases[] = {{kSoldierModel, KxActor::CHT::player}, {kRobotModel, KxActor::CHT::enemy}};
    float x = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // The offset grows before use, so the soldier stands at x = 4 and the robot at x = 8 in
        // the same world, apart from each other.
        KxCharacter& actor = character(c.path, c.kind, Vec3(x += 4.0f, 0, 0));
        SceneObject* model = actor.model();
        ASSERT_NE(model, nullptr);
        ASSERT_TRUE(actor.actualCharUtils);
        ASSERT_TRUE(actor.charAnimator);
        const kx::KxActorUtils& relay = *actor.actualCharUtils;
        // Being valid is not enough: each reference must lead into this actor's own model
        // instance, which the descendant check proves.
        for (const ObjectRef* node :
             {&relay.BurnAndFrozenVFXParent, &relay.WeaponR, &relay.WeaponL, &relay.EarAndEyesPosition}) {
            ASSERT_TRUE(node->valid());
            EXPECT_TRUE((*node)->node().isDescendantOf(*model));
        }
        EXPECT_FALSE(actor.MeshRenderers.empty());
        // With rotation left free, contacts could tip the living body over.
        EXPECT_TRUE(model->getComponent<RigidBody>()->freezesRotation());

        const Vec3 standing = model->node().position();
        world.run(1.0f);
        EXPECT_LT(distance(model->node().position(), standing), 0.05f);
    }
    // The player model's controller has no camera rig here, which it reports; nothing else warns.
    EXPECT_EQ(world.log().warningCount(), world.log().count(LogLevel::Warning, "no main camera found"));
    EXPECT_EQ(world.log().errorCount(), 0);
}

TEST_F(KxModelRagdollTest, SoldierBonesAreNamedJointedAndFrozenWhileAlive) {
    KxCharacter& soldier = character(kSoldierModel, KxActor::CHT::player);
    world.step();
    SceneObject* model = soldier.model();
    for (const char* name : kBoneNames)
        EXPECT_NE(soldier.charAnimator->getBoneTransform(name), nullptr) << name;

    auto* ragdoll = model->getComponent<kx::KxCharacterRagdoll>();
    ASSERT_NE(ragdoll, nullptr);
    const std::vector<SceneObject*> bones = bonesOf(*ragdoll);
    ASSERT_GE(bones.size(), 10u);
    std::vector<Vec3> localPlaces;
    for (SceneObject* bone : bones) {
        SCOPED_TRACE(bone->name());
        // A kinematic body is not moved by forces, and disabled colliders keep the bones from
        // pushing against the living body that they overlap.
        EXPECT_TRUE(bone->getComponent<RigidBody>()->isKinematic());
        for (Collider* collider : bone->getComponentsInChildren<Collider>(true))
            EXPECT_FALSE(collider->enabled());
        // Stored in the model's space, so the values stay comparable after the whole model has
        // been moved.
        localPlaces.push_back(model->node().inverseTransformPoint(bone->node().position()));
    }
    // The frozen bones ride with the living body.
    model->node().setPosition(Vec3(3, 0, 1));
    world.run(0.5f);
    for (size_t i = 0; i < bones.size(); ++i) {
        EXPECT_TRUE(nearlyEqual(model->node().inverseTransformPoint(bones[i]->node().position()),
                                localPlaces[i], 1e-3f))
            << bones[i]->name();
    }
}

TEST_F(KxModelRagdollTest, DeadSoldierFallsAwayFromTheHitAndComesToRestOnTheFloor) {
    KxCharacter& soldier = fragileSoldier();
    SceneObject* model = soldier.model();
    auto* ragdoll = model->getComponent<kx::KxCharacterRagdoll>();
    const std::vector<SceneObject*> bones = bonesOf(*ragdoll);
    const float standingTop = highestPoint(bones);
    // Also rejects the minus infinity that highestPoint() gives when no collider was found, which
    // would make the later comparison meaningless.
    ASSERT_GT(standingTop, 1.6f);

    soldier.ApplyDamage(30, 0, 1, Vec3(0, 0, 2), false, 0, 0); // shot from the front
    ASSERT_TRUE(soldier.isDead);
    ASSERT_TRUE(ragdoll->ragdollActive());
    world.run(4.5f);

    // The limit scales with the model: a top that stood at 1.8 must end below 0.9.
    EXPECT_LT(highestPoint(bones), 0.5f * standingTop);
    for (SceneObject* bone : bones) {
        SCOPED_TRACE(bone->name());
        EXPECT_GT(bone->node().position().y, -0.02f); // on the floor, not through it
        EXPECT_LT(glm::length(bone->getComponent<RigidBody>()->velocity()), 0.25f);
    }
    // The hit came from z = 2, so a fall away from it must leave the spine at a smaller z than the
    // model's own position.
    EXPECT_LT(model->node().findDescendant("Spine")->node().position().z, model->node().position().z);

    // Frozen where it lies once the ragdoll's time is up.
    world.run(1.0f);
    // With the 4.5 seconds above, 5.5 seconds have passed since the death.
    EXPECT_FALSE(ragdoll->ragdollActive());
    for (SceneObject* bone : bones)
        EXPECT_TRUE(bone->getComponent<RigidBody>()->isKinematic()) << bone->name();
}

TEST_F(KxModelRagdollTest, LivingSoldierKeepsHisRagdollOutOfThePhysicsWorldAndIsHitOnHisCapsule) {
    KxCharacter& soldier = fragileSoldier();
    SceneObject* model = soldier.model();
    auto* ragdoll = model->getComponent<kx::KxCharacterRagdoll>();
    const std::vector<SceneObject*> bones = bonesOf(*ragdoll);
    // A bone's body and its joints must change together, so one check covers both for the living,
    // falling and frozen phases.
    auto expectInWorld = [&](bool inWorld) {
        for (SceneObject* bone : bones) {
            SCOPED_TRACE(bone->name());
            EXPECT_EQ(bone->getComponent<RigidBody>()->inPhysicsWorld(), inWorld);
            for (ConeTwistJoint* joint : bone->getComponents<ConeTwistJoint>())
                EXPECT_EQ(joint->isBuilt(), inWorld);
        }
    };
    expectInWorld(false);
    // A shot at the chest meets the living capsule, not a bone.
    const Ray shot(Vec3(0, 1.3f, 3), Vec3(0, 0, -1));
    // The ray runs at height 1.3 from z = 3 to z = -7 and so passes through the soldier at the
    // origin.
    std::optional<RayHit> hit = world->system<PhysicsWorld>().raycast(shot, 10.0f);
    ASSERT_TRUE(hit.has_value());
    // Bone colliders belong to the bones or their children, so a hit owned by the model object
    // itself is not on a limb.
    EXPECT_EQ(&hit->collider->object(), model);

    soldier.ApplyDamage(30, 0, 1, Vec3(0, 0, 2), false, 0, 0);
    // No step lies between the damage and these checks, so bodies and joints must enter the
    // physics world during ApplyDamage itself.
    ASSERT_TRUE(ragdoll->ragdollActive());
    expectInWorld(true);
    world.run(5.5f);
    ASSERT_FALSE(ragdoll->ragdollActive());
    expectInWorld(false);
}

TEST_F(KxModelRagdollTest, FallingSoldierKeepsHisLimbsTogetherAtTheJoints) {
    KxCharacter& soldier = character(kSoldierModel, KxActor::CHT::player, Vec3(0.0f), [](KxCharacter& c) {
        // Twice the factor used by fragileSoldier(), which puts more strain on the joints than in
        // the other death cases.
        c.ragdollForceFactor = 80.0f;
        c.Health = 20;
    });
    world.step();
    SceneObject* model = soldier.model();
    soldier.ApplyDamage(30, 0, 1, Vec3(0, 0, 2), false, 0, 0);
    ASSERT_TRUE(model->getComponent<kx::KxCharacterRagdoll>()->ragdollActive());

    // Each pivot as the connected bone carries it, from the pose at which the joints were made.
    struct Pivot {
        const ConeTwistJoint* joint;
        const SceneObject* connected;
        Vec3 inConnected;
    };
    std::vector<Pivot> pivots;
    for (ConeTwistJoint* joint : model->getComponentsInChildren<ConeTwistJoint>()) {
        ASSERT_TRUE(joint->isBuilt()) << joint->object().name();
        const SceneObject& connected = joint->connectedBody->object();
        // Recorded before the first step of the fall, as the reference for zero separation. Later
        // worldAnchor() gives the pivot from the joint's side and inConnected gives it from the
        // connected bone, so the distance between the two is how far the joint has opened.
        pivots.push_back({joint, &connected, connected.node().inverseTransformPoint(joint->worldAnchor())});
    }
    ASSERT_GE(pivots.size(), 10u);
    // Loose joints open by about 7 cm in this fall, against bones 0.1-0.4 m thick.
    constexpr float kMaxSeparation = 0.03f; // metres
    float widest = 0.0f;
    // Measured in every frame, because a joint can open briefly on impact and close again before
    // the body rests.
    for (int frame = 0; frame < 120; ++frame) {
        world.step();
        for (const Pivot& p : pivots) {
            widest = std::max(
                widest, distance(p.joint->worldAnchor(), p.connected->node().transformPoint(p.inConnected)));
        }
    }
    EXPECT_LT(widest, kMaxSeparation);
}

TEST_F(KxModelRagdollTest, RobotWreckRootIsFrozenUntilItsDeath) {
    KxCharacter& robot = character(kRobotModel, KxActor::CHT::enemy);
    world.step();
    SceneObject* root = robot.model()->node().findChild("Root");
    ASSERT_NE(root, nullptr);
    ASSERT_NE(root->getComponent<SphereCollider>(), nullptr);
    // While the robot lives, the wreck's sphere must not collide and its body must not be driven
    // by forces.
    EXPECT_FALSE(root->getComponent<SphereCollider>()->enabled());
    EXPECT_TRUE(root->getComponent<RigidBody>()->isKinematic());
    // The robot's meshes ride on the wreck body so that they tumble with it.
    EXPECT_TRUE(robot.MeshRenderers.front()->object().node().isDescendantOf(*root));
}

} // namespace
