/*
 * Checks the life of a character's ragdoll: bones held still at first, freed by activation, a push
 * or an explosion, then frozen again after about five seconds. The fixture loads one JSON body and
 * lays a floor; tests place copies of that body and store the latest in a shared pointer, which
 * the lookup helpers read. The world step after adding the component runs its first-frame set-up,
 * so tests choose whether weapons and messages come before or after that step. Table-driven cases
 * stand five metres apart in a single world.
 */
#include "engine/content/content_store.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/cone_twist_joint.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/particle_system.h"
#include "engine/scene/world.h"
#include "gameplay/characters/kx_character_ragdoll.h"
#include "gameplay/weapons/kx_weapon.h"
#include "gameplay/world/kx_destroy_timer.h"
#include "support/actor_fixture.h"

#include <functional>
#include <gtest/gtest.h>

using namespace engine;
using kx::KxCharacterRagdoll;

namespace {

// A two-bone body hanging from an upper bone at 1.5 m: "Upper" and "Lower" (jointed to it),
// a "Limp" bone without a collider, the model's own living body, and a hand node with an
// "Effect" node inside the lower bone.
const char* kBody = R"({"version": 1, "root": {
  "name": "Body",
  "components": [{"type": "RigidBody", "mass": 70, "isKinematic": true},
                 {"type": "BoxCollider", "size": [0.6, 1.8, 0.6], "center": [0, 0.9, 0]}],
  "children": [
    {"name": "Upper", "id": "upper", "position": [0, 1.5, 0],
     "components": [{"type": "RigidBody", "mass": 4, "isKinematic": true},
                    {"type": "BoxCollider", "size": [0.3, 0.5, 0.3], "enabled": false}],
     "children": [
       {"name": "Lower", "id": "lower", "position": [0, -0.9, 0],
        "components": [{"type": "RigidBody", "mass": 2, "isKinematic": true},
                       {"type": "BoxCollider", "size": [0.2, 0.5, 0.2], "enabled": false},
                       {"type": "ConeTwistJoint", "connectedBody": "@upper", "anchor": [0, 0.45, 0],
                        "axis": [0, -1, 0]}],
        "children": [{"name": "Effect", "position": [0, -0.1, 0]},
                     {"name": "Hand", "id": "hand", "position": [0.3, -0.2, 0]}]}]},
    {"name": "Limp", "position": [0.6, 1.0, 0], "components": [{"type": "RigidBody", "mass": 1, "isKinematic": true}]}
  ]}})";

class KxCharacterRagdollTest : public ::testing::Test, public test::ActorFixture {
protected:
    void SetUp() override {
        world.log().startCapture();
        bodyTemplate =
            world->content().loadTemplateFromJson("test/ragdoll_body.json", nlohmann::json::parse(kBody));
        ASSERT_TRUE(bodyTemplate) << world->content().lastError()->message();
        SceneObject& floor = world.object("Floor");
        // The box is 1 m thick and centred at -0.5, so its top lies at y = 0, the height at which
        // bodies are placed. It reaches 20 m from the origin along x and z.
        floor.node().setLocalPosition(Vec3(0, -0.5f, 0));
        floor.addComponent<BoxCollider>()->size = Vec3(40, 1, 40);
    }

    SceneObject* placeBody(const Vec3& at) {
        InstantiateOptions options;
        options.position = at;
        return world->instantiate(bodyTemplate, options);
    }

    // The body, with its ragdoll set up by its first frame.
    KxCharacterRagdoll& makeRagdoll(const Vec3& at = Vec3(0.0f)) {
        body = placeBody(at);
        KxCharacterRagdoll* ragdoll = body->addComponent<KxCharacterRagdoll>();
        world.step();
        return *ragdoll;
    }

    // The search result is dereferenced at once, so `body` must be set and the name must exist
    // below it. After several bodies have been placed, these helpers see the one assigned last.
    SceneObject& part(const char* name) const { return *body->node().findDescendant(name); }
    RigidBody& bodyOf(const char* name) const { return *part(name).getComponent<RigidBody>(); }
    Collider& colliderOf(const char* name) const { return *part(name).getComponent<Collider>(); }

    // A held weapon in the hand node, optionally with a collider and a body of its own.
    SceneObject& giveWeapon(bool withCollider, bool withBody) {
        // Hand sits under Lower, so a weapon's own RigidBody lies inside the bone hierarchy. That
        // is the situation in which the tests check that no bone slot holds the weapon.
        SceneObject& weapon = world.object("Gun", &part("Hand"));
        weapon.addComponent<kx::KxWeapon>();
        if (withCollider) weapon.addComponent<BoxCollider>()->size = Vec3(0.1f, 0.1f, 0.5f);
        if (withBody) weapon.addComponent<RigidBody>()->setKinematic(true);
        return weapon;
    }

    TemplateRef bodyTemplate;
    SceneObject* body = nullptr;
};

TEST_F(KxCharacterRagdollTest, StartFreezesTheBonesOnTheDeadLayerAndActivationFreesThem) {
    KxCharacterRagdoll& ragdoll = makeRagdoll();
    const int deadLayer = world->layers().indexOf("DeadCharacter");
    for (const char* bone : {"Upper", "Lower", "Limp"}) {
        SCOPED_TRACE(bone);
        EXPECT_EQ(part(bone).layer(), deadLayer);
        EXPECT_TRUE(bodyOf(bone).isKinematic());
    }
    EXPECT_FALSE(colliderOf("Upper").enabled());
    EXPECT_NE(body->layer(), deadLayer); // the living body is no bone
    // One slot per body found, the model's own included; the slot after the last bone is empty.
    ASSERT_EQ(ragdoll.ragdollBones.size(), 4u);
    EXPECT_FALSE(ragdoll.ragdollBones.back().valid());

    ragdoll.ActivateRagdoll();
    EXPECT_TRUE(ragdoll.ragdollActive());
    for (const char* bone : {"Upper", "Lower", "Limp"})
        EXPECT_FALSE(bodyOf(bone).isKinematic()) << bone;
    EXPECT_TRUE(colliderOf("Upper").enabled());
    EXPECT_TRUE(colliderOf("Lower").enabled());
    // The living body stops so that its box does not hold the bones up.
    EXPECT_FALSE(body->getComponent<Collider>()->enabled());
    EXPECT_TRUE(body->getComponent<RigidBody>()->isKinematic());

    const float upperStart = part("Upper").node().position().y;
    world.run(1.0f);
    // Lower starts at 1.5 - 0.9 = 0.6 and its box reaches 0.25 further down, so 0.35 m of air lies
    // under it. The bones can thus sink by more than the 0.3 asked here before they touch the
    // floor, unless something holds them up.
    EXPECT_LT(part("Upper").node().position().y, upperStart - 0.3f);
    EXPECT_TRUE(part("Lower").getComponent<ConeTwistJoint>()->isBuilt());
}

// The bones hold no library bodies or joints from the moment the ragdoll exists, not only from
// its first frame: a crowd spawned in one frame never has all of its bones in the physics world.
TEST_F(KxCharacterRagdollTest, BonesLeaveThePhysicsWorldAsSoonAsTheRagdollIsMade) {
    nlohmann::json withRagdoll = nlohmann::json::parse(kBody);
    withRagdoll["root"]["components"].push_back({{"type", "KxCharacterRagdoll"}});
    const TemplateRef carried =
        world->content().loadTemplateFromJson("test/ragdoll_carried.json", withRagdoll);
    ASSERT_TRUE(carried) << world->content().lastError()->message();
    struct Case {
        const char* name;
        std::function<SceneObject*(const Vec3&)> make;
    };
    const Case cases[] = {
        {"added after instantiation",
         [&](const Vec3& at) {
             SceneObject* made = placeBody(at);
             made->addComponent<KxCharacterRagdoll>();
             return made;
         }},
        {"instantiated with the model",
         [&](const Vec3& at) {
             InstantiateOptions options;
             options.position = at;
             return world->instantiate(carried, options);
         }},
    };
    float x = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No step follows the make call, so the checks below see the state left by creation alone.
        // Assigning `body` points part and bodyOf at this case's copy.
        body = c.make(Vec3(x += 5.0f, 0, 0));
        ASSERT_NE(body, nullptr);
        KxCharacterRagdoll& ragdoll = *body->getComponent<KxCharacterRagdoll>();
        for (const char* bone : {"Upper", "Lower", "Limp"}) {
            EXPECT_FALSE(bodyOf(bone).inPhysicsWorld()) << bone;
            EXPECT_TRUE(bodyOf(bone).isKinematic()) << bone;
        }
        EXPECT_FALSE(part("Lower").getComponent<ConeTwistJoint>()->isBuilt());
        EXPECT_TRUE(body->getComponent<RigidBody>()->inPhysicsWorld()); // the living body stays

        // The first frame runs before activation. The bones must then be back in the physics world
        // as soon as ActivateRagdoll returns, while the joint gets one more step before it must be
        // built.
        world.step();
        ragdoll.ActivateRagdoll();
        for (const char* bone : {"Upper", "Lower", "Limp"})
            EXPECT_TRUE(bodyOf(bone).inPhysicsWorld()) << bone;
        world.step();
        EXPECT_TRUE(part("Lower").getComponent<ConeTwistJoint>()->isBuilt());
    }
}

// A weapon put in the hand after the ragdoll was made, before its first frame, is set up at
// that frame as one held from the start: out of the bones, its collider off, on its layer.
TEST_F(KxCharacterRagdollTest, AWeaponGivenBeforeTheFirstFrameIsSetUpAtStart) {
    body = placeBody(Vec3(0.0f));
    // makeRagdoll is not used here because it steps the world, and the weapon has to arrive
    // between the component and its first frame.
    KxCharacterRagdoll* ragdoll = body->addComponent<KxCharacterRagdoll>();
    SceneObject& weapon = giveWeapon(true, true);
    world.step();
    ASSERT_EQ(ragdoll->weapon(), &weapon);
    EXPECT_EQ(weapon.layer(), world->layers().indexOf("Weapon"));
    EXPECT_FALSE(weapon.getComponent<Collider>()->enabled());
    for (const ObjectRef& bone : ragdoll->ragdollBones)
        EXPECT_NE(bone.get(), &weapon);

    // An empty target reference is allowed. The same call that pushes the body also lets go of the
    // weapon, which then has no parent and a body that is no longer kinematic.
    ragdoll->SetForceToRagdoll(weapon.node().position(), Vec3(0, 0, 10), ObjectRef());
    EXPECT_EQ(weapon.node().parentObject(), nullptr); // dropped
    EXPECT_FALSE(weapon.getComponent<RigidBody>()->isKinematic());
}

TEST_F(KxCharacterRagdollTest, LiveRagdollFreezesAfterItsTimeAndNoLongerReacts) {
    KxCharacterRagdoll& ragdoll = makeRagdoll();
    ragdoll.SetForceToRagdoll(part("Upper").node().position(), Vec3(5, 0, 0), ObjectRef());
    // The two runs bracket the limit: still live after 4.8 s, frozen after 4.8 + 0.4 = 5.2 s. An
    // active time outside that range fails one of the two checks.
    world.run(4.8f);
    EXPECT_TRUE(ragdoll.ragdollActive());
    EXPECT_FALSE(bodyOf("Upper").isKinematic());
    world.run(0.4f);
    ASSERT_FALSE(ragdoll.ragdollActive());
    for (const char* bone : {"Upper", "Lower", "Limp"})
        EXPECT_TRUE(bodyOf(bone).isKinematic()) << bone;
    EXPECT_FALSE(colliderOf("Lower").enabled());

    // A hit on the frozen body moves nothing.
    const Vec3 lying = part("Lower").node().position();
    bodyOf("Lower").addForce(Vec3(0, 50, 0), ForceMode::Impulse);
    world.run(1.0f);
    EXPECT_EQ(part("Lower").node().position(), lying);
}

// A target that is a bone, or lies inside one, decides the bone whatever the hit point; otherwise
// the bone nearest to the hit takes the push. Upper starts at (0, 1.5, 0), Lower at (0, 0.6, 0)
// and Limp at (0.6, 1, 0), so a hit at (0.1, 1.6, 0) is about 0.14 from Upper, yet with Limp as
// the target the push goes to Limp.
TEST_F(KxCharacterRagdollTest, PushGoesToTheTargetsBoneOrTheNearestBone) {
    struct Case {
        const char* name;
        Vec3 hit;               // relative to the body's position
        const char* target;     // a node of the body, or none
        const char* pushedBone; // the only bone that gains speed
    };
    // A hit out of range of the bones is not lost: the push still goes to Upper.
    const Case cases[] = {
        {"near the upper bone", Vec3(0.1f, 1.6f, 0), nullptr, "Upper"},
        {"near the lower bone", Vec3(0, 0.5f, 0.2f), nullptr, "Lower"},
        {"near the limp bone", Vec3(0.7f, 1.0f, 0), nullptr, "Limp"},
        {"no bone within range", Vec3(0, 500, 0), nullptr, "Upper"},
        {"target is a bone", Vec3(0.1f, 1.6f, 0), "Limp", "Limp"},
        {"target inside a bone", Vec3(0.1f, 1.6f, 0), "Effect", "Lower"},
        {"target outside every bone", Vec3(0, 0.5f, 0), "Outsider", "Lower"},
    };
    float x = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Vec3 origin(x += 5.0f, 0, 0);
        KxCharacterRagdoll& ragdoll = makeRagdoll(origin);
        ObjectRef target;
        if (c.target) {
            SceneObject* node = body->node().findDescendant(c.target);
            // Outsider is not a node of the body, so the search gives null and a separate scene
            // object is created to serve as the target.
            target = node ? node->ref() : world.object(c.target).ref();
        }
        const Vec3 force(0, 0, 3);
        ragdoll.SetForceToRagdoll(origin + c.hit, force, target);
        EXPECT_TRUE(ragdoll.ragdollActive());
        for (const char* bone : {"Upper", "Lower", "Limp"}) {
            // No step runs after the push, so gravity has added nothing and the speed is the
            // impulse over the mass: 3 / 4 = 0.75 for Upper, 3 / 2 = 1.5 for Lower, 3 / 1 = 3 for
            // Limp. The other two bones must be at rest. The std::string makes this a comparison
            // of text, not of pointers.
            const Vec3 expected =
                bone == std::string(c.pushedBone) ? force / bodyOf(bone).mass() : Vec3(0.0f);
            EXPECT_NEAR(glm::length(bodyOf(bone).velocity() - expected), 0.0f, 1e-4f) << bone;
        }
    }
}

TEST_F(KxCharacterRagdollTest, HeldWeaponDropsOnItsOwnBodyOrStaysInTheHand) {
    struct Case {
        const char* name;
        bool withCollider, withBody;
        bool drops;
    };
    const Case cases[] = {
        {"collider, no body", true, false, true},
        {"collider and a body of its own", true, true, true},
        {"no collider", false, false, false},
        {"a body but no collider", false, true, false},
    };
    // References are kept instead of pointers, because the dropped weapons are destroyed before
    // the last loop asks about them.
    std::vector<std::pair<ObjectRef, bool>> weapons; // and whether each dropped
    float x = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Vec3 origin(x += 5.0f, 0, 0);
        body = placeBody(origin);
        SceneObject& weapon = giveWeapon(c.withCollider, c.withBody);
        weapons.emplace_back(weapon.ref(), c.drops);
        KxCharacterRagdoll* ragdoll = body->addComponent<KxCharacterRagdoll>();
        world.step();
        ASSERT_EQ(ragdoll->weapon(), &weapon);
        EXPECT_EQ(weapon.layer(), world->layers().indexOf("Weapon"));
        // A weapon's own body is no bone.
        for (const ObjectRef& bone : ragdoll->ragdollBones)
            EXPECT_NE(bone.get(), &weapon);
        if (c.withCollider) {
            EXPECT_FALSE(weapon.getComponent<Collider>()->enabled());
        }

        const Vec3 force(0, 0, 10);
        ragdoll->SetForceToRagdoll(weapon.node().position(), force, ObjectRef());
        // Dropping adds a body where there was none and reuses an existing one, so a dropped
        // weapon ends with exactly one. Of the two that stay in the hand, the one that came with a
        // body keeps it and the other gains none.
        EXPECT_EQ(weapon.getComponents<RigidBody>().size(), c.withBody || c.drops ? 1u : 0u);
        if (c.drops) {
            EXPECT_EQ(weapon.node().parentObject(), nullptr);
            RigidBody* weaponBody = weapon.getComponent<RigidBody>();
            EXPECT_FALSE(weaponBody->isKinematic());
            EXPECT_TRUE(weapon.getComponent<Collider>()->enabled());
            // The weapon receives a tenth of the push: 10 * 0.1 = 1 along z, divided by its mass.
            EXPECT_NEAR(glm::length(weaponBody->velocity() - force * 0.1f / weaponBody->mass()), 0.0f, 1e-4f);
            EXPECT_NE(weapon.getComponent<kx::KxDestroyTimer>(), nullptr);
        } else {
            EXPECT_EQ(weapon.node().parentObject(), &part("Hand"));
            EXPECT_EQ(weapon.getComponent<kx::KxDestroyTimer>(), nullptr);
        }
    }
    world.run(2.0f);
    for (const auto& [weapon, dropped] : weapons)
        EXPECT_EQ(weapon.valid(), !dropped); // dropped ones clear away
}

TEST_F(KxCharacterRagdollTest, DroppedWeaponStaysSolidWhenTheBodyFreezes) {
    body = placeBody(Vec3(0.0f));
    SceneObject& weapon = giveWeapon(true, false);
    KxCharacterRagdoll* ragdoll = body->addComponent<KxCharacterRagdoll>();
    world.step();
    // Activated without a push. The pushed weapons in the test above are gone within 2 s, but this
    // one must still exist after 6 s, past the ragdoll's active time, to show that the freeze
    // leaves its collider and body alone.
    ragdoll->ActivateRagdoll();
    world.run(6.0f);
    ASSERT_FALSE(ragdoll->ragdollActive());
    EXPECT_TRUE(weapon.getComponent<Collider>()->enabled());
    EXPECT_FALSE(weapon.getComponent<RigidBody>()->isKinematic());
    // The weapon's box is 0.1 high, so its centre rests at 0.05 when it lies flat; standing on end
    // it would be at 0.25 and fail.
    EXPECT_NEAR(weapon.node().position().y, 0.05f, 0.05f); // lying on the floor
}

TEST_F(KxCharacterRagdollTest, ExplosionReachesFrozenBonesOncePerMessageAndPlaysTheEffects) {
    // The explosive-death body: made active and sent the message before its first frame.
    auto scatteredBody = [&](const Vec3& at) {
        body = placeBody(at);
        // Kept inactive while it is put together, so that the ragdoll and the particle system wake
        // when both are in place and playOnAwake is already false.
        body->setActive(false);
        body->addComponent<KxCharacterRagdoll>();
        SceneObject& effect = world.object("Sparks", body);
        effect.addComponent<ParticleSystem>()->playOnAwake = false;
        body->setActive(true);
        return body;
    };
    auto blast = [&](SceneObject& target, int messages) {
        // The centre is 0.5 below Lower, at y = 0.6 - 0.5 = 0.1, so the blast drives that bone
        // upwards. Repeated messages carry the same centre.
        const Vec3 centre = target.node().findDescendant("Lower")->node().position() + Vec3(0, -0.5f, 0);
        for (int i = 0; i < messages; ++i)
            world->send(target, "SetExplosiveForce", centre);
    };
    SceneObject& once = *scatteredBody(Vec3(0, 0, 0));
    blast(once, 1);
    SceneObject& twice = *scatteredBody(Vec3(10, 0, 0));
    blast(twice, 2);

    auto lowerSpeed = [](SceneObject& b) {
        return b.node().findDescendant("Lower")->getComponent<RigidBody>()->velocity();
    };
    const Vec3 single = lowerSpeed(once);
    EXPECT_GT(single.y, 0.5f); // pushed up and away from below
    // With no step between the messages the bone has not moved, so the second one must add the
    // same velocity again instead of being ignored or replacing the first.
    EXPECT_NEAR(glm::length(lowerSpeed(twice) - 2.0f * single), 0.0f, 1e-3f);
    EXPECT_TRUE(once.getComponentInChildren<ParticleSystem>()->isPlaying());

    // The first frame's set-up leaves the live body alone.
    const float before = once.node().findDescendant("Lower")->node().position().y;
    world.step(5);
    EXPECT_TRUE(once.getComponent<KxCharacterRagdoll>()->ragdollActive());
    EXPECT_GT(once.node().findDescendant("Lower")->node().position().y, before);
}

} // namespace
