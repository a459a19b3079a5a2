#include "engine/content/content_store.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/mesh_renderer.h"
#include "gameplay/actors/kx_actor_utils.h"
#include "gameplay/ai/kx_ai_controller.h"
#include "gameplay/characters/kx_character.h"
#include "gameplay/characters/kx_character_controller.h"
#include "gameplay/characters/kx_character_inventory.h"
#include "gameplay/game/kx_player_settings.h"
#include "gameplay/weapons/kx_bullet.h"
#include "gameplay/world/kx_copy_position.h"
#include "support/actor_fixture.h"

#include <gtest/gtest.h>

using namespace engine;
using kx::KxActor;
using kx::KxActorUtils;
using kx::KxCharacter;

namespace {

// Stands where a controller answers the melee events on the actor object.
class MeleeListener : public Reflect<MeleeListener, Component> {
public:
    static constexpr const char* kTypeName = "TestRelayMeleeListener";
    static void describe(TypeBuilder<MeleeListener>& t) {
        t.message("EndMelee", &MeleeListener::EndMelee);
        t.message("MeleeEvent", &MeleeListener::MeleeEvent);
    }
    void EndMelee() { ++ends; }
    void MeleeEvent() { ++blows; }
    int ends = 0;
    int blows = 0;
};

const char* kModel = R"({"version": 1, "root": {
  "name": "Model",
  "components": [
    {"type": "KxActorUtils", "WeaponL": "@left"},
    {"type": "Animator", "controller": "animation/humanoid.json"},
    {"type": "CapsuleCollider", "radius": 0.3, "height": 1.8, "center": [0, 0.9, 0]}
  ],
  "children": [
    {"name": "Body", "components": [{"type": "MeshRenderer", "mesh": "Capsule", "skinned": true}]},
    {"name": "LeftHand", "id": "left", "position": [-0.3, 1.2, 0.3]}
  ]}})";

const char* kGrenade = R"({"version": 1, "root": {"name": "TestGrenade", "components": [
  {"type": "KxBullet", "isGrenade": true, "explodeTimer": 30, "UsePhysicsToTranslate": true, "usePooling": false},
  {"type": "RigidBody", "mass": 0.4, "useGravity": false}, {"type": "SphereCollider", "radius": 0.1}]}})";

class RelayTest : public ::testing::Test, public test::ActorFixture {
protected:
    void SetUp() override {
        registerType<MeleeListener>();
        model = world->content().loadTemplateFromJson("test/relay_model.json", nlohmann::json::parse(kModel));
        grenade =
            world->content().loadTemplateFromJson("test/relay_grenade.json", nlohmann::json::parse(kGrenade));
        ASSERT_TRUE(model && grenade)
            << (world->content().lastError() ? world->content().lastError()->message() : "");
    }

    KxCharacter& character(KxActor::CHT kind) {
        return makeActor<KxCharacter>("Actor", [&](KxCharacter& c) {
            c.type = kind;
            c.actorPrefab = {model};
            c.useHUD = false;
            if (kind == KxActor::CHT::player) {
                c.object().addComponent<kx::KxCharacterController>();
                world.object("PlayerExtras", &c.object()).addComponent<kx::KxCopyPosition>();
            } else {
                c.object().addComponent<kx::KxAIController>();
            }
            c.object().addComponent<kx::KxCharacterInventory>()->grenadesPrefab = grenade;
            c.object().addComponent<MeleeListener>();
        });
    }

    // A trigger volume of the given tag, on a kinematic body so that contacts are reported.
    SceneObject& trigger(const char* name, const char* tagName, const Vec3& position) {
        SceneObject& volume = world.object(name);
        volume.setTag(tagName);
        volume.node().setPosition(position);
        auto* box = volume.addComponent<BoxCollider>();
        box->isTrigger = true;
        box->size = Vec3(1.0f);
        volume.addComponent<RigidBody>()->setKinematic(true);
        return volume;
    }

    // What the model's animator does with a clip event: a named message on the model.
    void raise(KxCharacter& c, const char* event, MessageArg arg = {}) {
        world->send(*c.model(), event, arg);
    }

    TemplateRef model, grenade;
};

TEST_F(RelayTest, TagAndLayerFollowTheKind) {
    struct Case {
        KxActorUtils::AT type;
        const char* tag;
        const char* layer;
    } cases[] = {
        {KxActorUtils::AT::player, "Player", "PlayerCharacter"},
        {KxActorUtils::AT::enemy, "Enemy", "Character"},
        {KxActorUtils::AT::friendlyAI, "AIPlayer", "PlayerCharacter"},
        {KxActorUtils::AT::neutralAI, "AINeutral", "Character"},
        {KxActorUtils::AT::vehicle, "Vehicle", "Vehicles"},
        {KxActorUtils::AT::destroyable, "Destroyable", "Objects"},
    };
    for (const Case& c : cases) {
        SceneObject& body = world.object("Body");
        SceneObject& mesh = world.object("Mesh", &body);
        mesh.addComponent<MeshRenderer>()->skinned = true;
        auto* relay = body.addComponent<KxActorUtils>();
        relay->Type = c.type;
        relay->SetTagAndLayer();
        EXPECT_EQ(body.tag(), c.tag);
        EXPECT_EQ(world->layers().name(body.layer()), c.layer) << c.tag;
        EXPECT_EQ(mesh.layer(), body.layer()) << c.tag;
        world->destroyImmediate(body);
    }
}

TEST_F(RelayTest, ColoursFollowTheModeAndOnlyMultiplayerModesTakeTheTeam) {
    auto* settings = static_cast<kx::KxPlayerSettings*>(world->content().loadAssetFromJson(
        "test/relay_settings.json", nlohmann::json::parse(R"({"type": "KxPlayerSettings",
            "useSinglePlayerColor": false, "singlePlayerColor": [1, 1, 1, 1], "useCoopPlayerColor": true,
            "coopPlayerColor": [[0, 0, 1, 1], [0, 1, 1, 1], [1, 0, 1, 1]],
            "playerColor": [[1, 0, 0, 1], [0, 1, 0, 1], [1, 1, 0, 1]], "teamColor": [[1, 0, 0, 1], [0, 0, 1, 1]]})"),
        kx::KxPlayerSettings::staticType()));
    ASSERT_NE(settings, nullptr);
    const Color none = Color::clear;
    struct Case {
        int mode, index;
        Color expected;
        bool takesTeam;
    } cases[] = {
        {0, 2, none, false},
        {1, 2, Color(1, 1, 0, 1), true},
        {2, 1, Color(0, 1, 1, 1), true},
        {3, 1, Color(0, 0, 1, 1), true},
        {4, 0, none, false},
        // An index past the colour list tints nothing but the team is still taken.
        {1, 9, none, true},
        {3, -1, none, true},
    };
    for (const Case& c : cases) {
        KxCharacter& player = character(KxActor::CHT::player);
        KxActorUtils& relay = *player.actualCharUtils;
        relay.team = -5;
        player.team = 7;
        relay.SetPlayerColors(c.mode, c.index, settings);
        EXPECT_EQ(relay.MeshRenderers.front()->material().getColor("_MaskedColorA"), c.expected) << c.mode;
        EXPECT_EQ(relay.team, c.takesTeam ? 7 : -5) << c.mode;
        world->destroyImmediate(player.object());
    }
}

TEST_F(RelayTest, SpeedFactorReachesOnlyAPlayersController) {
    for (KxActorUtils::AT type : {KxActorUtils::AT::player, KxActorUtils::AT::enemy}) {
        KxCharacter& player = character(KxActor::CHT::player);
        player.actualCharUtils->Type = type;
        world->send(*player.model(), "SetNewSpeed", 0.25f);
        EXPECT_FLOAT_EQ(player.characterController->m_MoveSpeedSpecialModifier,
                        type == KxActorUtils::AT::player ? 0.25f : 1.0f);
        world->destroyImmediate(player.object());
    }
}

TEST_F(RelayTest, MovementEventsReachThePlayerController) {
    KxCharacter& player = character(KxActor::CHT::player);
    kx::KxCharacterController& controller = *player.characterController;
    raise(player, "CantRotate");
    EXPECT_FALSE(controller.b_CanRotate);
    for (int value : {0, 1, 2}) {
        raise(player, "CanJump", value);
        EXPECT_EQ(controller.b_canJump, value == 1) << value;
    }
    controller.Rolling = controller.Jumping = true;
    raise(player, "EndRoll");
    EXPECT_FALSE(controller.Rolling);
    EXPECT_FALSE(controller.Jumping);
    EXPECT_TRUE(controller.b_CanRotate);

    controller.m_CanMove = false;
    raise(player, "EndPickup");
    EXPECT_TRUE(controller.m_CanMove);
}

TEST_F(RelayTest, CanAttackReachesTheAIController) {
    KxCharacter& enemy = character(KxActor::CHT::enemy);
    enemy.AIController->canAttack = false;
    raise(enemy, "CanAttack");
    EXPECT_TRUE(enemy.AIController->canAttack);
}

TEST_F(RelayTest, MeleeEventsReachTheControllerOfEveryCharacterKind) {
    struct Case {
        KxActor::CHT kind;
        KxActorUtils::AT relayType; // as the character sets it, or overridden
        int forwarded;
    } cases[] = {
        {KxActor::CHT::player, KxActorUtils::AT::player, 1},
        {KxActor::CHT::enemy, KxActorUtils::AT::enemy, 1},
        {KxActor::CHT::friendlyAI, KxActorUtils::AT::friendlyAI, 1},
        {KxActor::CHT::neutralAI, KxActorUtils::AT::neutralAI, 1},
        {KxActor::CHT::enemy, KxActorUtils::AT::vehicle, 0},
        {KxActor::CHT::enemy, KxActorUtils::AT::destroyable, 0},
    };
    for (const Case& c : cases) {
        KxCharacter& actor = character(c.kind);
        actor.actualCharUtils->Type = c.relayType;
        raise(actor, "MeleeEvent");
        raise(actor, "EndMelee");
        const MeleeListener& listener = *actor.getComponent<MeleeListener>();
        EXPECT_EQ(listener.blows, c.forwarded) << static_cast<int>(c.relayType);
        EXPECT_EQ(listener.ends, c.forwarded) << static_cast<int>(c.relayType);
        world->destroyImmediate(actor.object());
    }
}

TEST_F(RelayTest, ThrowAnimationReleasesTheGrenadeAtItsEventAndEndsTheThrow) {
    KxCharacter& player = character(KxActor::CHT::player);
    kx::KxCharacterInventory& inventory = *player.characterInventory;
    const int carried = inventory.grenadesCount;
    // What the controller does when the grenade button is pressed.
    inventory.isThrowing = true;
    player.charAnimator->setTrigger("ThrowG");
    inventory.EnableArmIK(false);

    world.run(0.3f); // the clip's release event is at 0.45 of its 1 s, after a 0.1 s blend
    EXPECT_EQ(inventory.grenadesCount, carried);
    EXPECT_TRUE(world->findComponents<kx::KxBullet>().empty());
    world.run(0.4f);
    EXPECT_EQ(inventory.grenadesCount, carried - 1);
    EXPECT_EQ(world->findComponents<kx::KxBullet>().size(), 1u);
    EXPECT_TRUE(inventory.isThrowing);
    world.run(0.4f); // the end event at 0.9
    EXPECT_FALSE(inventory.isThrowing);
    EXPECT_TRUE(inventory.armIKEnabled());
}

TEST_F(RelayTest, APickupAtHandIsKeptUntilAnyPickupIsLeft) {
    KxCharacter& player = character(KxActor::CHT::player);
    KxActorUtils& relay = *player.actualCharUtils;
    kx::KxCharacterInventory& inventory = *player.characterInventory;
    SceneObject& first = trigger("First", "Pickup", Vec3(0, 0.5f, 0));
    SceneObject& second = trigger("Second", "Pickup", Vec3(0.2f, 0.5f, 0));
    SceneObject& door = trigger("Door", "Usable", Vec3(0, 0.5f, 0));
    Collider& firstBox = *first.getComponent<Collider>();
    Collider& secondBox = *second.getComponent<Collider>();

    relay.onTriggerStay(*door.getComponent<Collider>());
    EXPECT_FALSE(inventory.PickupObj);
    relay.onTriggerStay(firstBox);
    relay.onTriggerStay(secondBox);
    EXPECT_EQ(inventory.PickupObj.get(), &first);
    relay.onTriggerExit(secondBox);
    EXPECT_FALSE(inventory.PickupObj);
    relay.onTriggerStay(secondBox);
    EXPECT_EQ(inventory.PickupObj.get(), &second);
    relay.onTriggerExit(firstBox);
    EXPECT_FALSE(inventory.PickupObj);

    // Only a player's model takes pickups.
    relay.Type = KxActorUtils::AT::friendlyAI;
    relay.onTriggerStay(firstBox);
    EXPECT_FALSE(inventory.PickupObj);
}

TEST_F(RelayTest, WalkingThroughAPickupSetsAndClearsIt) {
    KxCharacter& player = character(KxActor::CHT::player);
    kx::KxCharacterInventory& inventory = *player.characterInventory;
    SceneObject& pickup = trigger("Ammo", "Pickup", Vec3(0, 0.9f, 0));
    world.step(2);
    EXPECT_EQ(inventory.PickupObj.get(), &pickup);
    pickup.node().setPosition(Vec3(10, 0.9f, 0));
    world.step(2);
    EXPECT_FALSE(inventory.PickupObj);
}

TEST_F(RelayTest, RootMotionSwitchFollowsTheMovementCode) {
    KxCharacter& player = character(KxActor::CHT::player);
    for (bool on : {true, false, true}) {
        player.actualCharUtils->useRootMotion = on;
        world.step();
        EXPECT_EQ(player.charAnimator->applyRootMotion, on);
    }
}

} // namespace
