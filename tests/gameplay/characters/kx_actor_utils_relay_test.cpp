/*
 * Checks the component on a character's model that passes animation events and trigger contacts on
 * to the actor object's controller, inventory and camera. Tests build a character around a small
 * JSON model, then either send a message to the model, call a trigger handler directly or let
 * physics report the contact. What the relay passes on depends on its own Type, which tests
 * override after the character is built to show that the other kinds are ignored. Objects made
 * inside a loop are destroyed at its end, so that the next case starts without leftover contacts.
 */
#include "engine/content/content_store.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/mesh_renderer.h"
#include "gameplay/actors/kx_actor_utils.h"
#include "gameplay/ai/kx_ai_controller.h"
#include "gameplay/camera_hud/kx_actor_hud.h"
#include "gameplay/camera_hud/kx_top_down_camera.h"
#include "gameplay/characters/kx_character.h"
#include "gameplay/characters/kx_character_controller.h"
#include "gameplay/characters/kx_character_inventory.h"
#include "gameplay/game/kx_player_settings.h"
#include "gameplay/vehicles/kx_vehicle.h"
#include "gameplay/weapons/kx_bullet.h"
#include "gameplay/world/kx_copy_position.h"
#include "gameplay/world/kx_environment_zone.h"
#include "gameplay/world/kx_usable_device.h"
#include "support/actor_fixture.h"
#include "support/recording_pickup.h"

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
    // Registers the two handlers under the names by which messages are sent, so they are found by
    // string and not through an interface.
    static void describe(TypeBuilder<MeleeListener>& t) {
        t.message("EndMelee", &MeleeListener::EndMelee);
        t.message("MeleeEvent", &MeleeListener::MeleeEvent);
    }
    void EndMelee() { ++ends; }
    void MeleeEvent() { ++blows; }
    // Two counters instead of one, so that an event delivered to the wrong handler shows up.
    int ends = 0;
    int blows = 0;
};

using TestPickup = test::RecordingPickup;

// The smallest model the relay tests need: an animator for the throw clip, a capsule for the
// trigger contacts and a skinned mesh to tint. "@left" refers to the child whose id is "left", so
// renaming that id breaks the weapon reference.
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

// The 30 s fuse far outlasts the 1.1 s of the throw test, so the grenade still exists when it is
// counted. Without gravity and pooling, a thrown grenade is simply one new object in the world.
const char* kGrenade = R"({"version": 1, "root": {"name": "TestGrenade", "components": [
  {"type": "KxBullet", "isGrenade": true, "explodeTimer": 30, "UsePhysicsToTranslate": true, "usePooling": false},
  {"type": "RigidBody", "mass": 0.4, "useGravity": false}, {"type": "SphereCollider", "radius": 0.1}]}})";

class RelayTest : public ::testing::Test, public test::ActorFixture {
protected:
    void SetUp() override {
        // Both test components are registered up front, before any test adds one to an object.
        registerType<MeleeListener>();
        registerType<TestPickup>();
        model = world->content().loadTemplateFromJson("test/relay_model.json", nlohmann::json::parse(kModel));
        grenade =
            world->content().loadTemplateFromJson("test/relay_grenade.json", nlohmann::json::parse(kGrenade));
        ASSERT_TRUE(model && grenade)
            << (world->content().lastError() ? world->content().lastError()->message() : "");
    }

    // Builds an actor of the given kind with the parts its relay reports to: a character
    // controller for the player, an AI controller for the other kinds, and an inventory and melee
    // listener for both. They sit on the actor object, while the relay sits on the model, so
    // events have to cross from one to the other.
    KxCharacter& character(KxActor::CHT kind) {
        return makeActor<KxCharacter>("Actor", [&](KxCharacter& c) {
            c.type = kind;
            c.actorPrefab = {model};
            // No HUD is created by default; a test that needs one attaches it through useHelperOf.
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
    SceneObject& trigger(const char* name, const char* tagName, const Vec3& position,
                         SceneObject* parent = nullptr) {
        SceneObject& volume = world.object(name, parent);
        volume.setTag(tagName);
        volume.node().setPosition(position);
        auto* box = volume.addComponent<BoxCollider>();
        box->isTrigger = true;
        // The box reaches 0.5 to each side. At x = 0, 0.2 or 0.5 it overlaps the model's capsule
        // of radius 0.3 around the origin; at x = 10, where tests move it to end the contact, it
        // is well clear.
        box->size = Vec3(1.0f);
        volume.addComponent<RigidBody>()->setKinematic(true);
        return volume;
    }

    // A usable device's trigger.
    SceneObject& device(const char* name, const Vec3& position) {
        SceneObject& volume = trigger(name, "Usable", position);
        volume.addComponent<kx::KxUsableDevice>();
        return volume;
    }

    // Gives the player a HUD whose use prompt is shown; returns the prompt.
    SceneObject& useHelperOf(KxCharacter& player) {
        // Wired by hand, since character() turns the HUD off. The prompt starts out active, so a
        // test can see the relay hide it.
        SceneObject& hudObject = world.object("HUD");
        auto* hud = hudObject.addComponent<kx::KxActorHUD>();
        SceneObject& helper = world.object("UseHelper", &hudObject);
        hud->HUDUseHelper = helper.ref();
        player.actualHUD = hud;
        return helper;
    }

    // What the model's animator does with a clip event: a named message on the model.
    void raise(KxCharacter& c, const char* event, MessageArg arg = {}) {
        // Sent to the model and not to the actor object, so anything that reaches a controller has
        // gone through the relay.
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
    // The relay is tested alone here, without a character, so tag and layer can come only from its
    // Type. The child mesh must take the same layer as the body.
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
    // The cast above relies on the JSON type name and the requested static type being the same; a
    // failed load ends the test here.
    ASSERT_NE(settings, nullptr);
    // What the material reports when no tint was applied, so the cases without a colour expect
    // this value.
    const Color none = Color::clear;
    // The mode picks the list and the index an entry in it: mode 1 with index 2 takes the third
    // player colour, yellow; mode 2 with index 1 the second co-op colour, cyan; mode 3 with index
    // 1 the second team colour, blue. Modes 0 and 4 tint nothing even though their index is valid.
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
        // The two teams differ, and neither is 0, so the relay's team afterwards tells whether it
        // was copied or left alone.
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
        // Overrides the type the character gave its relay. A player controller is present in both
        // passes, so an unchanged modifier of 1 in the second pass comes from the relay's type and
        // not from a missing receiver.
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
    // The event carries a number, and only 1 allows jumping; 2 has to switch it off just like 0,
    // so the value is not treated as a plain non-zero flag.
    for (int value : {0, 1, 2}) {
        raise(player, "CanJump", value);
        EXPECT_EQ(controller.b_canJump, value == 1) << value;
    }
    // Both states are set at once because the end of a roll has to clear both.
    controller.Rolling = controller.Jumping = true;
    raise(player, "EndRoll");
    EXPECT_FALSE(controller.Rolling);
    EXPECT_FALSE(controller.Jumping);
    // Rotation was locked by the first event of this test, so this also shows that ending a roll
    // unlocks it. Moving the checks apart would lose that.
    EXPECT_TRUE(controller.b_CanRotate);

    controller.m_CanMove = false;
    raise(player, "EndPickup");
    EXPECT_TRUE(controller.m_CanMove);
}

TEST_F(RelayTest, CanAttackReachesTheAIController) {
    KxCharacter& enemy = character(KxActor::CHT::enemy);
    // Cleared first, so that a true value afterwards can come only from the event.
    enemy.AIController->canAttack = false;
    raise(enemy, "CanAttack");
    EXPECT_TRUE(enemy.AIController->canAttack);
}

// The first four cases keep the type that belongs to the character. The last two give an enemy's
// relay a vehicle or destroyable type: the listener is still there, so a count of 0 shows that the
// relay held the events back.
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
        // Each event is raised once, so a count above 1 would reveal double delivery.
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
    // Remembered rather than assumed, because the starting count is the inventory's own default.
    const int carried = inventory.grenadesCount;
    // What the controller does when the grenade button is pressed.
    inventory.isThrowing = true;
    player.charAnimator->setTrigger("ThrowG");
    // Switched off here so that the check at the end can show the throw's end event switching it
    // on again.
    inventory.EnableArmIK(false);

    world.run(0.3f); // the clip's release event is at 0.45 of its 1 s, after a 0.1 s blend
    EXPECT_EQ(inventory.grenadesCount, carried);
    EXPECT_TRUE(world->findComponents<kx::KxBullet>().empty());
    // 0.7 s in total: past the release, which is due at 0.45 s or 0.55 s with the blend added, but
    // before the end event. The grenade must therefore be out while the throw still counts as
    // running.
    world.run(0.4f);
    EXPECT_EQ(inventory.grenadesCount, carried - 1);
    EXPECT_EQ(world->findComponents<kx::KxBullet>().size(), 1u);
    EXPECT_TRUE(inventory.isThrowing);
    // Now 1.1 s in total, past the end event even with the 0.1 s blend added to its 0.9 s.
    world.run(0.4f); // the end event at 0.9
    EXPECT_FALSE(inventory.isThrowing);
    EXPECT_TRUE(inventory.armIKEnabled());
}

// The handlers are called directly, without a world step, so the order of contacts is fixed by the
// test and not by physics.
TEST_F(RelayTest, APickupAtHandIsKeptUntilAnyPickupIsLeft) {
    KxCharacter& player = character(KxActor::CHT::player);
    KxActorUtils& relay = *player.actualCharUtils;
    kx::KxCharacterInventory& inventory = *player.characterInventory;
    SceneObject& first = trigger("First", "Pickup", Vec3(0, 0.5f, 0));
    SceneObject& second = trigger("Second", "Pickup", Vec3(0.2f, 0.5f, 0));
    SceneObject& door = trigger("Door", "Usable", Vec3(0, 0.5f, 0));
    Collider& firstBox = *first.getComponent<Collider>();
    Collider& secondBox = *second.getComponent<Collider>();

    // A volume with another tag must leave the pickup slot empty, even though it touches the model
    // like the pickups do.
    relay.onTriggerStay(*door.getComponent<Collider>());
    EXPECT_FALSE(inventory.PickupObj);
    relay.onTriggerStay(firstBox);
    relay.onTriggerStay(secondBox);
    // The second contact does not replace the pickup already held; the slot has to be emptied
    // first.
    EXPECT_EQ(inventory.PickupObj.get(), &first);
    // Leaving clears the slot without comparing: the second box is left here while the first is
    // held, and the slot is empty all the same. During play the next stay contact fills it again.
    relay.onTriggerExit(secondBox);
    EXPECT_FALSE(inventory.PickupObj);
    relay.onTriggerStay(secondBox);
    EXPECT_EQ(inventory.PickupObj.get(), &second);
    // The same the other way round, leaving the first box while the second is held.
    relay.onTriggerExit(firstBox);
    EXPECT_FALSE(inventory.PickupObj);

    // Only a player's model takes pickups.
    relay.Type = KxActorUtils::AT::friendlyAI;
    // The slot was empty before this call, so it stays empty only because the type is no longer a
    // player's.
    relay.onTriggerStay(firstBox);
    EXPECT_FALSE(inventory.PickupObj);
}

TEST_F(RelayTest, WalkingThroughAPickupSetsAndClearsIt) {
    KxCharacter& player = character(KxActor::CHT::player);
    kx::KxCharacterInventory& inventory = *player.characterInventory;
    SceneObject& pickup = trigger("Ammo", "Pickup", Vec3(0, 0.9f, 0));
    // Here the contact comes from the physics step, so the world needs frames to report it before
    // the slot is checked; the same goes for the exit below.
    world.step(2);
    EXPECT_EQ(inventory.PickupObj.get(), &pickup);
    pickup.node().setPosition(Vec3(10, 0.9f, 0));
    world.step(2);
    EXPECT_FALSE(inventory.PickupObj);
}

TEST_F(RelayTest, StandingInTwoUsableTriggersKeepsTheFirstDeviceAndLeavingEitherClearsIt) {
    KxCharacter& player = character(KxActor::CHT::player);
    kx::KxCharacterController& controller = *player.characterController;
    SceneObject& helper = useHelperOf(player);
    SceneObject& first = device("Console", Vec3(0, 0.9f, 0));
    SceneObject& second = device("Terminal", Vec3(0.2f, 0.9f, 0));
    const Vec3 away(10, 0.9f, 0);
    world.step(2);
    EXPECT_EQ(controller.UsableObject.get(), &first);
    // More frames with both triggers touched: the choice has to stay put and not alternate between
    // the two devices from frame to frame.
    world.step(3);
    EXPECT_EQ(controller.UsableObject.get(), &first);

    // Leaving the other device hides the prompt; the device still touched is taken up again.
    second.node().setPosition(away);
    world.step(2);
    // The prompt goes away on any exit, even though the device at hand was not the one left.
    EXPECT_FALSE(helper.activeSelf());
    EXPECT_EQ(controller.UsableObject.get(), &first);

    // Leaving the device at hand clears it, so the other one, touched again, takes its place.
    second.node().setPosition(Vec3(0.2f, 0.9f, 0));
    world.step(2);
    // The earlier exit hid the prompt, so it is shown again by hand; otherwise the check below
    // would pass without the relay doing anything.
    helper.setActive(true);
    first.node().setPosition(away);
    world.step(2);
    EXPECT_FALSE(helper.activeSelf());
    EXPECT_EQ(controller.UsableObject.get(), &second);
}

TEST_F(RelayTest, ADisabledDeviceIsNotTakenUntilItIsEnabled) {
    KxCharacter& player = character(KxActor::CHT::player);
    kx::KxCharacterController& controller = *player.characterController;
    SceneObject& locked = device("Locked", Vec3(0, 0.9f, 0));
    trigger("NoDevice", "Usable", Vec3(0.1f, 0.9f, 0)); // tagged, but nothing to use
    auto& usable = *locked.getComponent<kx::KxUsableDevice>();
    // Disabled before the first step, so the device is locked from the first contact on.
    usable.IsEnabled = false;
    world.step(3);
    EXPECT_FALSE(controller.UsableObject);
    usable.IsEnabled = true;
    // One frame is enough, and the player never has to step out and back in: the device is checked
    // again on each frame of contact, not just on entry.
    world.step();
    EXPECT_EQ(controller.UsableObject.get(), &locked);
}

TEST_F(RelayTest, WithAutoPickupTouchingAPickupTakesItAtOnceWithoutTheAnimation) {
    // Both settings go through the same contact, so the button pass shows what automatic pickup
    // adds: the slot is filled in both, but the item is received in only one.
    for (bool automatic : {true, false}) {
        SCOPED_TRACE(automatic ? "automatic" : "by button");
        KxCharacter& player = character(KxActor::CHT::player);
        kx::KxCharacterController& controller = *player.characterController;
        controller.AutoPickupItems = automatic;
        // Beside the model, so that a turn toward it would show.
        SceneObject& ammo = trigger("Ammo", "Pickup", Vec3(0.5f, 0.9f, 0));
        auto& receiver = *ammo.addComponent<TestPickup>();
        world.step(2);
        EXPECT_EQ(player.characterInventory->PickupObj.get(), &ammo);
        world.step(10); // still touching: taken once only
        // The list holds one entry per call received. Ten more frames of contact must not add a
        // second entry, and without automatic pickup the list stays empty.
        EXPECT_EQ(receiver.received, automatic ? std::vector<int>{0} : std::vector<int>{});
        if (automatic) {
            Animator& animator = *player.charAnimator;
            EXPECT_FALSE(animator.getTrigger("Pickup"));
            EXPECT_FALSE(animator.getCurrentStateInfo(0).isName("Pickup"));
            // Picking up by contact must not enter the state of an animated use: no object in use
            // and no lock on movement that an end event would have to release.
            EXPECT_FALSE(controller.UsingObject);
            EXPECT_TRUE(controller.m_CanMove);
            EXPECT_TRUE(nearlyEqual(player.model()->node().forward(), kForward, 1e-4f));
        }
        world->destroyImmediate(player.object());
        // Both objects go before the next pass; a leftover pickup would touch the new player as
        // well.
        world->destroyImmediate(ammo);
    }
}

TEST_F(RelayTest, AVehiclesTriggerUnderAVehicleGivesTheVehicleToDriveUntilLeftOnFoot) {
    KxCharacter& player = character(KxActor::CHT::player);
    kx::KxCharacterController& controller = *player.characterController;
    auto& car = makeActor<kx::KxVehicle>("Car", [](kx::KxVehicle& v) { v.useHUD = false; });
    // The trigger is a child of the car and carries no vehicle component itself, so the vehicle
    // has to be found through its parents.
    SceneObject& door = trigger("DoorZone", "Vehicles", Vec3(0, 0.9f, 0), &car.object());
    const Vec3 near(0, 0.9f, 0), away(10, 0.9f, 0);
    world.step(2);
    EXPECT_EQ(controller.vehicleToDrive.get(), &car);

    // Driving off leaves the trigger behind without losing the vehicle.
    controller.insideVehicle = true;
    door.node().setPosition(away);
    world.step(2);
    // Leaving the trigger is ignored while the player sits inside, since the trigger moves with
    // the car.
    EXPECT_EQ(controller.vehicleToDrive.get(), &car);

    controller.insideVehicle = false;
    // Contact is made again first, so that moving the door away afterwards causes a real exit,
    // this time on foot.
    door.node().setPosition(near);
    world.step(2);
    EXPECT_EQ(controller.vehicleToDrive.get(), &car);
    door.node().setPosition(away);
    world.step(2);
    EXPECT_FALSE(controller.vehicleToDrive);
}

// Only the combination of a player's relay and a volume with a zone component changes the camera.
// The other two cases drop one condition each and expect the starting height of 3.
TEST_F(RelayTest, EnteringAnEnvironmentZoneSetsThePlayersCameraHeight) {
    struct Case {
        const char* label;
        KxActorUtils::AT relayType;
        bool withZone;
        float height;
    } cases[] = {
        {"player enters a zone", KxActorUtils::AT::player, true, 12.0f},
        {"tagged volume without a zone", KxActorUtils::AT::player, false, 3.0f},
        {"enemy model", KxActorUtils::AT::enemy, true, 3.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        KxCharacter& player = character(KxActor::CHT::player);
        player.actualCharUtils->Type = c.relayType;
        SceneObject& rig = world.object("PlayerCamera_GO");
        auto& camera = *rig.addComponent<kx::KxTopDownCamera>();
        camera.TargetHeight = 3.0f;
        // The relay reaches the camera through the player's controller, so the reference has to be
        // set before the zone is touched.
        player.characterController->CamScript = &camera;
        SceneObject& zone = trigger("Zone", "EnvZone", Vec3(0, 0.9f, 0));
        if (c.withZone) zone.addComponent<kx::KxEnvironmentZone>()->CameraHeight = 12.0f;
        world.step(2);
        EXPECT_FLOAT_EQ(camera.TargetHeight, c.height);
        zone.node().setPosition(Vec3(10, 0.9f, 0)); // leaving changes nothing
        world.step(2);
        EXPECT_FLOAT_EQ(camera.TargetHeight, c.height);
        // Zone and rig go along with the player; a zone left behind, or a second rig of the same
        // name, would carry over into the next case.
        for (SceneObject* object : {&player.object(), &rig, &zone})
            world->destroyImmediate(*object);
    }
}

// An AI soldier here: a player's own movement step sets the switch every frame.
TEST_F(RelayTest, RootMotionSwitchFollowsTheMovementCode) {
    KxCharacter& player = character(KxActor::CHT::enemy);
    // Switching on, off and on again checks both directions, so neither the animator's initial
    // value nor a switch that only ever turns on can pass.
    for (bool on : {true, false, true}) {
        player.actualCharUtils->useRootMotion = on;
        // The flag is set on the relay, and one frame has to be enough to carry it over to the
        // animator.
        world.step();
        EXPECT_EQ(player.charAnimator->applyRootMotion, on);
    }
}

} // namespace
