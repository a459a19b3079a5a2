// The older top-down character's controller: where its roll, jump and stick aim differ from the
// current controller's, and the start-up faults it mends (no camera, no settings, allies without a
// brain, the melee input, the persistent record of each player).

#include "engine/input/input_system.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/world.h"
#include "gameplay/actors/kx_constants.h"
#include "gameplay/game/kx_player_info.h"
#include "legacy_fixture.h"

#include <gtest/gtest.h>
#include <vector>

using namespace engine;
using kx::KxTopDownCharController;

namespace {

using Controller = KxTopDownCharController;

class LegacyControllerTest : public test::LegacyFixture {
protected:
    void hold(const char* button, bool down) { pad.padButton(1, button, down); }
};

// The roll spends stamina and needs more of it than it takes: with exactly RollStaminaUse (0.5)
// left none starts. (The current character rolls whatever its stamina.)
TEST_F(LegacyControllerTest, ARollNeedsMoreStaminaThanItTakes) {
    struct Case {
        float stamina;
        bool rolls;
    };
    for (const Case c : {Case{0.5f, false}, Case{0.6f, true}, Case{1.0f, true}}) {
        SCOPED_TRACE(c.stamina);
        Controller& player = spawnPlayer(Vec3(0.0f, 0.0f, 10.0f * c.stamina));
        player.evadeAction = Controller::EAction::Roll;
        world.step(3);
        inventory->ActualStamina = c.stamina;
        hold("B", true);
        world.step(1);
        hold("B", false);
        world.step(1);
        EXPECT_EQ(player.Rolling, c.rolls);
        const float spent = c.rolls ? player.RollStaminaUse : 0.0f;
        EXPECT_NEAR(inventory->ActualStamina, c.stamina - spent, 0.05f);
        world->destroy(*player.node().parentObject());
        world.step(1);
    }
}

// A jump goes straight up by m_JumpPower and keeps the horizontal speed it had; the jump counts
// as a roll until its landing event.
TEST_F(LegacyControllerTest, AJumpKeepsTheHorizontalSpeed) {
    Controller& player = spawnPlayer();
    player.evadeAction = Controller::EAction::Jump;
    player.useRootMotion = false;
    world.run(0.5f);
    ASSERT_TRUE(player.isGrounded());
    RigidBody* body = player.getComponent<RigidBody>();
    body->setVelocity(Vec3(3.0f, 0.0f, -1.0f));
    hold("B", true);
    world.step(1);
    hold("B", false);
    EXPECT_FALSE(player.isGrounded());
    EXPECT_TRUE(player.Rolling);
    const Vec3 velocity = body->velocity();
    EXPECT_FLOAT_EQ(velocity.y, 12.0f);
    EXPECT_NEAR(velocity.x, 3.0f, 0.3f);
    EXPECT_NEAR(velocity.z, -1.0f, 0.3f);
    world.run(2.0f);
    EXPECT_TRUE(player.isGrounded());
    EXPECT_FALSE(player.Rolling) << "the landing ends the jump";
}

// While aiming with the stick the character turns along it; with the stick released (both axes
// within 0.2) and the aim held, the aim goes 2 m ahead of where it faces, so it keeps facing so.
TEST_F(LegacyControllerTest, ReleasingTheLookStickAimsTwoMetresAhead) {
    Controller& player = spawnPlayer();
    world.step(3);
    hold("LeftShoulder", true);
    pad.padAxis(1, "RightX", 1.0f);
    world.run(1.0f);
    EXPECT_TRUE(inventory->Aiming);
    EXPECT_NEAR(player.node().eulerAngles().y, 90.0f, 2.0f) << "turned east along the stick";
    pad.padAxis(1, "RightX", 0.0f);
    world.run(0.5f);
    EXPECT_TRUE(inventory->Aiming);
    const Vec3 ahead = player.joystickTarget()->node().position() - player.node().position();
    EXPECT_NEAR(ahead.x, 2.0f, 0.05f);
    EXPECT_NEAR(ahead.z, 0.0f, 0.05f);
    EXPECT_NEAR(player.node().eulerAngles().y, 90.0f, 2.0f) << "still facing the last aim";
}

// Without a camera rig or main camera the controller warns once and moves in world axes; without
// settings (or for a number past their colour list) the marker keeps its own colour; the built-in
// input map has all 18 names, so the melee input needs no settings asset.
TEST_F(LegacyControllerTest, StartsWithoutCameraSettingsOrAllyBrains) {
    SceneObject& ally = world.object("Ally");
    ally.setTag(kx::tag::AIPlayer);
    SceneObject& marker = world.object("Marker");
    auto* renderer = marker.addComponent<MeshRenderer>();
    const Color own = renderer->material().getColor("_TintColor");
    Controller& player = makeActor<Controller>("Bare", [&](Controller& c) {
        c.playerSelection = renderer;
        c.playerNmb = 2;
    });
    player.object().addComponent<CapsuleCollider>();
    player.object().addComponent<RigidBody>();
    world.step(2);
    EXPECT_FALSE(player.camera());
    EXPECT_TRUE(world.log().contains("no main camera found"));
    EXPECT_EQ(renderer->material().getColor("_TintColor"), own);
    ASSERT_EQ(player.playerCtrlMap.size(), 18u);
    EXPECT_EQ(player.playerCtrlMap[Controller::kMelee], "Melee");
    ASSERT_EQ(player.friends.size(), 1u);
    EXPECT_EQ(player.friends[0].get(), &ally);
    pad.padAxis(1, "LeftY", 1.0f);
    world.run(0.5f);
    EXPECT_EQ(player.viewYaw(), 0.0f);
    EXPECT_GT(player.m_Move.z, 0.5f) << "north in world axes";
}

// The aim marker stands for the pointer, so the pointer is hidden while the character lives and
// given back when it goes.
TEST_F(LegacyControllerTest, HidesThePointerWhileItLives) {
    InputSystem& input = world->system<InputSystem>();
    Controller& player = makeActor<Controller>("Pointer", [](Controller&) {});
    world.step();
    EXPECT_TRUE(input.pointerHidden());
    world->destroyImmediate(player.object());
    EXPECT_FALSE(input.pointerHidden());
}

// Each player writes its own slot (number − 1) and its own weapon arrays of the record, and reads
// its own back; the other players' entries stay as they were.
TEST_F(LegacyControllerTest, EachPlayerKeepsItsOwnPlaceInTheRecord) {
    for (int number = 1; number <= 4; ++number) {
        SCOPED_TRACE(number);
        SceneObject& holder = world.object(kx::KxPlayerInfo::objectName(1));
        auto* record = holder.addComponent<kx::KxPlayerInfo>();
        Controller& player = spawnPlayer(Vec3(0.0f, 0.0f, 5.0f * number));
        player.playerNmb = number;
        player.playerSettings = {}; // no record work at start: the test calls it
        world.step(2);
        const std::vector<int> numbersBefore = record->playerNumber;
        std::vector<std::vector<int>> bulletsBefore;
        for (int other = 1; other <= 4; ++other)
            bulletsBefore.push_back(record->weaponArrays(other)->bullets);
        player.SavePlayerInfo();
        const int slot = number - 1;
        EXPECT_EQ(record->playerNumber[slot], number);
        EXPECT_EQ(record->actualHealth[slot], inventory->ActualHealth);
        std::optional<kx::KxPlayerInfo::WeaponArrays> own = record->weaponArrays(number);
        ASSERT_TRUE(own);
        ASSERT_EQ(own->bullets.size(), inventory->Weapon.size());
        EXPECT_EQ(own->bullets[0], inventory->activeSlotWeapon()->ActualBullets);
        for (int other = 1; other <= 4; ++other) {
            if (other == number) continue;
            EXPECT_EQ(record->playerNumber[other - 1], numbersBefore[other - 1]);
            EXPECT_EQ(record->weaponArrays(other)->bullets, bulletsBefore[other - 1]);
        }
        record->actualHealth[slot] = 33 + number;
        player.LoadPlayerInfo();
        EXPECT_EQ(inventory->ActualHealth, 33 + number);
        world->destroy(*player.node().parentObject());
        world->destroy(holder);
        world.step(1);
    }
}

} // namespace
