/*
 * Puts a tank and a player into a stepped physics world and checks the vehicle from boarding to
 * wreck. Tests spawn the tank first, then the player beside it. Simulated keys or a pad then go
 * through the player to the vehicle's controller, whose speed, rotation and probes move the tank,
 * turret, sounds and HUD. Some tests skip the input and write the controller's fields directly, to
 * measure a single update. The parameterised suites run one scenario over a small table of cases,
 * with a fresh world for each.
 */
#include "engine/anim/animator.h"
#include "engine/physics/rigid_body.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "gameplay/camera_hud/kx_actor_hud.h"
#include "gameplay/game/kx_game_setup.h"
#include "gameplay/game/kx_player_info.h"
#include "gameplay/weapons/kx_weapon.h"
#include "vehicle_fixture.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace engine;
using kx::KxVehicle;
using kx::KxVehicleController;

namespace {

// The shipped tank beside the shipped player, who stands in its boarding zone.
class VehicleTest : public ::testing::Test, public test::VehicleFixture {
protected:
    // Spawns the tank at its default place and boards it, with the overrides going to the player's
    // controller. Use boardSpawnedTank instead when the tank needs its own position or a change
    // before it is driven.
    void boardWithPlayer(const nlohmann::json& controllerOverrides = {}) {
        spawnTank();
        boardSpawnedTank(controllerOverrides);
    }
    // Needs a tank already spawned near the origin, because the player's place is fixed at 2 m to
    // its side. The 20 steps give the boarding zone time to notice the player and set
    // vehicleToDrive; E is pressed only once that is confirmed. A failed ASSERT returns from this
    // helper alone, not from the test that called it.
    void boardSpawnedTank(const nlohmann::json& controllerOverrides = {}) {
        spawnPlayer(Vec3(-2.0f, 0.0f, 0.0f), controllerOverrides);
        world.step(20);
        ASSERT_TRUE(player->vehicleToDrive);
        tap("E");
        ASSERT_TRUE(player->insideVehicle);
    }

    // Shots the turret weapon has fired: its pool grows by one projectile per shot.
    int turretShots() const { return static_cast<int>(tank->actualWeapon->GameBullets.size()); }

    bool playerCanvasShown() const { return player->characterHUD->Canvases.front()->activeSelf(); }
    // Hits the character itself, not the tank, so the same call can show that a driver is immune
    // and that a player on foot is not.
    void hurtPlayer(int damage) { character->ApplyDamage(damage, 0.0f, 1, Vec3(0.0f), false, 1.0f, 0); }
};

// Checks the same set of properties twice, once after getting in and once after getting out, so a
// property added to the hand-over belongs in both halves.
TEST_F(VehicleTest, BoardingHandsInputTeamAndBodyToTheVehicleAndLeavingGivesThemBack) {
    boardWithPlayer();
    SceneObject& body = *player->model();
    EXPECT_EQ(controller->playerCtrlMap, player->playerCtrlMap);
    EXPECT_EQ(controller->driverController.get(), player);
    EXPECT_TRUE(controller->controlON);
    EXPECT_EQ(tank->driver.get(), &body);
    EXPECT_EQ(tank->team, character->team);
    EXPECT_EQ(tank->object().layer(), world->layers().indexOf("PlayerCharacter"));
    EXPECT_EQ(body.node().parentObject(), tank->driverLocation.get());
    EXPECT_EQ(body.getComponent<RigidBody>(), nullptr);
    EXPECT_FALSE(player->m_CanMove);
    EXPECT_FALSE(inventory->Armed);
    EXPECT_TRUE(tank->hudObject()->activeSelf());
    EXPECT_FALSE(playerCanvasShown());
    // Read once and used for both hits: the final value must be health - 30, not health - 60, so
    // the hit taken while driving is not made up for later either.
    const int health = character->ActualHealth;
    hurtPlayer(30);
    EXPECT_EQ(character->ActualHealth, health) << "a driver cannot be hit";

    world.step(10);
    tap("E");
    ASSERT_FALSE(player->insideVehicle);
    // The component is looked up anew because boarding removed the model's body; a pointer taken
    // before boarding could not be used here.
    const RigidBody* restored = body.getComponent<RigidBody>();
    ASSERT_NE(restored, nullptr);
    EXPECT_FLOAT_EQ(restored->mass(), 70.0f) << "the authored mass of the model's body";
    EXPECT_TRUE(restored->freezesRotation());
    EXPECT_EQ(body.node().parentObject(), &player->object());
    EXPECT_EQ(tank->team, KxVehicle::kNoTeam);
    EXPECT_FALSE(tank->driver);
    EXPECT_FALSE(controller->controlON);
    EXPECT_EQ(tank->object().layer(), world->layers().indexOf("Vehicles"));
    EXPECT_TRUE(inventory->Armed) << "the weapon drawn on boarding is drawn again";
    EXPECT_FALSE(tank->hudObject()->activeSelf());
    EXPECT_TRUE(playerCanvasShown());
    EXPECT_TRUE(player->m_CanMove);
    hurtPlayer(30);
    EXPECT_EQ(character->ActualHealth, health - 30);
}

// Three presses follow the boarding. The first gets out, the second comes at once and is refused,
// and the third comes after ten more steps, about 0.28 s after leaving with 0.02 s frames, and is
// accepted.
TEST_F(VehicleTest, EnteringIsRefusedWithinAFractionOfASecondOfLeaving) {
    boardWithPlayer();
    world.step(10);
    tap("E"); // out; the same press must not put the player back in
    EXPECT_FALSE(player->insideVehicle);
    tap("E"); // 0.04 s after leaving
    EXPECT_FALSE(player->insideVehicle);
    world.step(10);
    tap("E");
    EXPECT_TRUE(player->insideVehicle);
}

// The counterpart of the boarding test, where a drawn weapon comes back: leaving must restore the
// state from before boarding, not simply arm the player.
TEST_F(VehicleTest, APlayerWhoBoardedUnarmedStaysUnarmed) {
    spawnTank();
    spawnPlayer(Vec3(-2.0f, 0.0f, 0.0f));
    world.step(20);
    tap("Q"); // EquipWeapon: holster
    world.step(5);
    ASSERT_FALSE(inventory->Armed);
    tap("E");
    world.step(10);
    tap("E");
    EXPECT_FALSE(player->insideVehicle);
    EXPECT_FALSE(inventory->Armed);
}

// A frame that runs no physics step keeps its presses for the next one: the boarding press must
// not then reach the vehicle as "get out".
TEST_F(VehicleTest, BoardingInAFrameWithoutPhysicsStepsKeepsTheDriverIn) {
    spawnTank();
    spawnPlayer(Vec3(-2.0f, 0.0f, 0.0f));
    world.step(21);
    // The key is held by hand instead of tapped, so that the length of the frame that sees the
    // press can be chosen.
    input.key("E", true);
    // 0.005 s is shorter than the 0.02 s physics step, so the player boards in a frame that runs
    // none.
    world.step(1, 0.005f);
    ASSERT_TRUE(player->insideVehicle);
    input.key("E", false);
    // These frames do run physics steps, so a press left over from boarding would reach the
    // vehicle here and put the driver out.
    world.step(10);
    EXPECT_TRUE(player->insideVehicle);
}

TEST_F(VehicleTest, WhileDrivingTheAnimationReadsNoBodyVelocity) {
    boardWithPlayer({{"physicsMovement", false}});
    input.key("W", true);
    world.step(50);
    // Shows that the tank really moves; otherwise the zero in the animator's "Y" would prove
    // nothing.
    EXPECT_GT(controller->velocity, 1.0f);
    EXPECT_NEAR(player->model()->getComponent<Animator>()->getFloat("Y"), 0.0f, 1e-4f);
}

// ---- speed and steering ------------------------------------------------------------------------

struct ThrottleCase {
    const char* name;
    float accelerationRate;
    float limit;
    float heldSeconds;
    // The smaller of rate times time and the limit: 1 * 2 s = 2 stays under 100, while 4 * 2 s = 8
    // is cut to 3.
    float expectedSpeed;
};

class ThrottleTest : public VehicleTest, public ::testing::WithParamInterface<ThrottleCase> {};

TEST_P(ThrottleTest, FullThrottleGainsSpeedUpToTheLimit) {
    const ThrottleCase& c = GetParam();
    boardWithPlayer();
    // Set after boarding, so the case's values replace the ones the tank was spawned with.
    controller->acceleration = c.accelerationRate;
    controller->maxVelocity = c.limit;
    input.key("W", true);
    world.run(c.heldSeconds);
    EXPECT_NEAR(controller->velocity, c.expectedSpeed, 0.05f);
}

// The lambda turns each case's name into the test's suffix, so names must be unique and made of
// letters and digits only. The other suites here do the same.
INSTANTIATE_TEST_SUITE_P(Vehicle, ThrottleTest,
                         ::testing::Values(ThrottleCase{"TwoSecondsAtOne", 1.0f, 100.0f, 2.0f, 2.0f},
                                           ThrottleCase{"ClampedAtTheLimit", 4.0f, 3.0f, 2.0f, 3.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(VehicleTest, ReleasedThrottleDecaysAndSnapsToStandstill) {
    boardWithPlayer();
    input.key("W", true);
    world.run(1.0f);
    input.key("W", false);
    // One step lets the controller see the released key, so the speed recorded next no longer
    // includes a gain from the throttle.
    world.step(1);
    const float released = controller->velocity;
    world.step(10);
    EXPECT_LT(controller->velocity, released);
    // Still rolling after ten steps: letting go of the throttle must not stop the tank at once.
    EXPECT_GT(controller->velocity, 0.25f);
    world.run(8.0f);
    // Compared exactly, since the speed has to end at zero and not merely come close to it.
    EXPECT_EQ(controller->velocity, 0.0f);
}

struct SteerCase {
    const char* name;
    float speed;
    float throttle;
    float expectedTurn; // degrees in one step at full right steering, steerAcceleration 2
};

class SteeringTest : public VehicleTest, public ::testing::WithParamInterface<SteerCase> {};

// The expected turn is steerAcceleration times speed / 2, with that ratio held between -1 and 1.
// At 1 m/s this gives 2 * 0.5 = 1 degree, at 6 m/s 2 * 1 = 2 degrees, and at -2 m/s 2 * -1 = -2
// degrees.
TEST_P(SteeringTest, SteeringTurnsInProportionToSpeedUpTo2MetresPerSecond) {
    const SteerCase& c = GetParam();
    spawnTank();
    world.step(2);
    controller->steerAcceleration = 2.0f;
    controller->velocity = c.speed;
    controller->v = c.throttle;
    controller->h = 1.0f;
    const float before = controller->rotation;
    // Called directly and once, with nobody aboard, so the difference is the turn of exactly one
    // update and depends only on the values set above.
    controller->UpdateMovement();
    EXPECT_NEAR(controller->rotation - before, c.expectedTurn, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Vehicle, SteeringTest,
                         ::testing::Values(SteerCase{"AtRest", 0.0f, 0.0f, 0.0f},
                                           SteerCase{"AtOneMetrePerSecond", 1.0f, 0.0f, 1.0f},
                                           SteerCase{"AtTwo", 2.0f, 0.0f, 2.0f},
                                           SteerCase{"AtSix", 6.0f, 1.0f, 2.0f},
                                           SteerCase{"ReversingTurnsTheOtherWay", -2.0f, -1.0f, -2.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

// Throttle and steering are held for 6 s, long enough for the wheels to reach their 50 degree lock
// while the spin angle keeps growing.
TEST_F(VehicleTest, SteeringWheelsReachTheLockAndSpinWithSpeed) {
    boardWithPlayer();
    input.key("W", true);
    input.key("D", true);
    world.run(6.0f);
    EXPECT_NEAR(tank->wheelsYRot, 50.0f, 0.5f);
    EXPECT_GT(tank->wheelsXRot, 100.0f);
    ASSERT_EQ(tank->wheelsPivots.size(), 2u);
    EXPECT_EQ(tank->wheelsPivots[0]->name(), "FL_Pivot");
    // The wheel is a child of its pivot, so the pivot can steer while the wheel spins inside it.
    EXPECT_EQ(tank->rotWheels[0]->node().parentObject(), tank->wheelsPivots[0].get());
    EXPECT_NEAR(tank->wheelsSize, 0.6f, 1e-4f);
}

// ---- hover -------------------------------------------------------------------------------------

struct HoverCase {
    const char* name;
    bool floorUnderFront;
    float stepUnderFront; // height of a block under the front probe only; 0: none
    // The hover height of 0.5 m plus the mean ground height under the probes that hit something.
    // With the step this is 0.5 + (1 + 0) / 2 = 1; with no ground in front only the back probe
    // counts, giving 0.5 + 0.
    float expectedHeight;
};

class HoverTest : public VehicleTest, public ::testing::WithParamInterface<HoverCase> {
protected:
    // The fixture's floor would lie under both probes in every case, so it goes before the test
    // lays its own blocks.
    HoverTest() { world->destroyImmediate(*world->find("Floor")); }
};

// The hull's own collider is off, so that blocks under a probe do not push the tank about.
TEST_P(HoverTest, TheTankHoversAtItsHeightAboveTheProbesThatFindGround) {
    const HoverCase& c = GetParam();
    // The two slabs meet at z = 0 with their tops at y = 0, so each carries one probe: the front
    // one at z = 1.2, the back one at z = -1.2.
    box("Back", Vec3(0.0f, -0.5f, -20.0f), Vec3(40.0f, 1.0f, 40.0f));
    if (c.floorUnderFront) box("Front", Vec3(0.0f, -0.5f, 20.0f), Vec3(40.0f, 1.0f, 40.0f));
    // The block's top lies at stepUnderFront, and it spans z from 0.9 to 1.5, so the back probe
    // never sees it.
    if (c.stepUnderFront > 0.0f)
        box("Step", Vec3(0.0f, c.stepUnderFront - 0.5f, 1.2f), Vec3(4.0f, 1.0f, 0.6f));
    spawnTank();
    // Done only after spawning, because the probes take their places from this collider.
    tank->getComponent<BoxCollider>()->setEnabled(false);
    boardSpawnedTank();
    world.run(5.0f);
    EXPECT_NEAR(tankHeight(), c.expectedHeight, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Vehicle, HoverTest,
                         ::testing::Values(HoverCase{"Flat", true, 0.0f, 0.5f},
                                           HoverCase{"OneMetreStepUnderTheFront", true, 1.0f, 1.0f},
                                           HoverCase{"NoGroundUnderTheFront", false, 0.0f, 0.5f}),
                         [](const auto& info) { return std::string(info.param.name); });

// The floor goes from under a driven (hovering) or an empty (resting) tank. With a pit floor 3 m
// down the tank lands at its height over it; with nothing below it falls freely.
struct DropCase {
    const char* name;
    bool driven;
    bool pitFloor;
    float expectedHeight; // over the pit floor; unused without one
};

class DropTest : public VehicleTest, public ::testing::WithParamInterface<DropCase> {};

TEST_P(DropTest, WithoutGroundUnderEitherProbeTheTankFallsUntilItFindsGround) {
    const DropCase& c = GetParam();
    if (c.driven) {
        boardWithPlayer();
    } else {
        spawnTank();
    }
    // Lets the tank settle first, so the drop is measured from a steady height.
    world.run(2.0f);
    const float before = tankHeight();
    world->destroyImmediate(*world->find("Floor"));
    // The pit's top is at -3.5 + 0.5 = -3 m. A driven tank hovers 0.5 m above it at -2.5, an empty
    // one rests 0.25 m above it at -2.75.
    if (c.pitFloor) box("Pit Floor", Vec3(0.0f, -3.5f, 0.0f), Vec3(80.0f, 1.0f, 80.0f));
    constexpr float kSeconds = 1.0f;
    world.run(kSeconds);
    if (!c.pitFloor) {
        // About 4.9 m in one second. The tolerance leaves room for the error of adding gravity in
        // discrete steps, roughly 0.1 m at 0.02 s each.
        EXPECT_NEAR(before - tankHeight(), 0.5f * 9.81f * kSeconds * kSeconds, 0.3f) << "a free fall";
        return;
    }
    // The 3 m fall takes about 0.8 s, so the tank has already landed and this time is for
    // settling.
    world.run(3.0f);
    EXPECT_NEAR(tankHeight(), c.expectedHeight, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Vehicle, DropTest,
                         ::testing::Values(DropCase{"DrivenIntoAPit", true, true, -2.5f},
                                           DropCase{"EmptyIntoAPit", false, true, -2.75f},
                                           DropCase{"DrivenOverNothing", true, false, 0.0f},
                                           DropCase{"EmptyOverNothing", false, false, 0.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

// Levels lay their ground on "Default" or on "Floor": the tank, placed a metre up, comes down to
// rest over either, and hovers over it once driven.
class GroundLayerTest : public VehicleTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(GroundLayerTest, TheTankRestsAndHoversOverTheGroundOfEitherLevelLayer) {
    // Changed before the tank is spawned, so it meets the ground on the tested layer from its
    // first step.
    world->find("Floor")->setLayer(world->layers().indexOf(GetParam()));
    spawnTank(Vec3(0.0f, 1.0f, 0.0f));
    world.run(3.0f);
    EXPECT_NEAR(tankHeight(), 0.25f, 0.01f) << "resting";
    boardSpawnedTank();
    world.run(3.0f);
    EXPECT_NEAR(tankHeight(), 0.5f, 0.01f) << "hovering";
}

INSTANTIATE_TEST_SUITE_P(Vehicle, GroundLayerTest, ::testing::Values("Default", "Floor"),
                         [](const auto& info) { return std::string(info.param); });

// A yaw of 90 degrees turns +z to +x, so the front probe, 1.2 m ahead, lands at x = 1.2. No step
// is run: the probes must be in place as soon as the tank is spawned.
TEST_F(VehicleTest, TheProbesLieAlongTheForwardAxisOfATurnedVehicle) {
    spawnTank(Vec3(0.0f), 90.0f);
    const Vec3 front = controller->frontBbox->node().position();
    const Vec3 back = controller->backBbox->node().position();
    EXPECT_NEAR(front.x, 1.2f, 1e-4f);
    EXPECT_NEAR(back.x, -1.2f, 1e-4f);
    EXPECT_NEAR(front.z, 0.0f, 1e-4f);
}

TEST_F(VehicleTest, EngineOffLetsTheTankCoastAndSinkToItsRestingHeight) {
    boardWithPlayer();
    input.key("W", true);
    world.run(1.0f);
    input.key("W", false);
    // Confirms the hover height first, so that the later 0.25 m is a real descent.
    EXPECT_NEAR(tankHeight(), 0.5f, 0.02f);
    tap("R"); // engine off
    ASSERT_FALSE(tank->turnedOn);
    world.run(4.0f);
    EXPECT_NEAR(tankHeight(), 0.25f, 0.01f);
    EXPECT_EQ(controller->velocity, 0.0f);
    EXPECT_EQ(controller->playingEngineAudio, KxVehicleController::kSoundStopped);
}

// Covers idle, running and idle again, checking both the controller's state and the clip loaded in
// the audio source.
TEST_F(VehicleTest, TheEngineSoundFollowsTheThrottle) {
    boardWithPlayer();
    world.step(2);
    EXPECT_EQ(controller->playingEngineAudio, KxVehicleController::kSoundIdle);
    input.key("W", true);
    world.step(2);
    EXPECT_EQ(controller->playingEngineAudio, KxVehicleController::kSoundRunning);
    EXPECT_EQ(controller->vehicleEngine->clip, "engine_running");
    input.key("W", false);
    world.step(2);
    EXPECT_EQ(controller->vehicleEngine->clip, "engine_idle");
}

// ---- turret ------------------------------------------------------------------------------------

struct PressCase {
    const char* name;
    float frameSeconds; // 0.005: no physics step in the press frame; 0.06: three
};

class FirePressTest : public VehicleTest, public ::testing::WithParamInterface<PressCase> {};

TEST_P(FirePressTest, OnePressFiresOneShotWhateverTheFramesPhysicsSteps) {
    boardWithPlayer();
    world.run(0.5f);
    input.key("F", true);
    world.step(1, GetParam().frameSeconds);
    // Ordinary frames, so that a press made in a frame without a physics step gets one to fire in.
    world.step(3);
    EXPECT_EQ(turretShots(), 1);
    world.run(1.0f); // held: no further shot
    EXPECT_EQ(turretShots(), 1);
}

INSTANTIATE_TEST_SUITE_P(Vehicle, FirePressTest,
                         ::testing::Values(PressCase{"NoPhysicsStep", 0.005f}, PressCase{"OneStep", 0.02f},
                                           PressCase{"ThreeSteps", 0.06f}),
                         [](const auto& info) { return std::string(info.param.name); });

// Presses fall at 0, 0.1, up to 1.1 s. With 0.3 s between shots those at 0, 0.3, 0.6 and 0.9 s
// fire and the rest are dropped, which makes four.
TEST_F(VehicleTest, RepeatedPressesFireAtTheTurretsRate) {
    boardWithPlayer();
    world.run(0.5f);
    for (int press = 0; press < 12; ++press)
        tap("F", 0.05f); // a press every 0.1 s for 1.2 s; the rate allows one per 0.3 s
    EXPECT_EQ(turretShots(), 4);
}

TEST_F(VehicleTest, TheTurretTurnsTowardTheStickAimAndItsWeaponFiresAtTheAimPoint) {
    boardWithPlayer();
    input.connectPad(1);
    input.padAxis(1, "RightX", 1.0f);
    world.run(3.0f);
    // The stick aims well off to the side, at ground level, and the turret has turned to it.
    const Vec3 aim = controller->actualAimTarget->node().position();
    EXPECT_EQ(aim.y, 0.0f);
    EXPECT_GT(std::abs(aim.x), 10.0f);
    const Vec3 gun = tank->turret->node().position();
    // atan2 takes x before z, so the angle runs from +z toward +x as the turret's yaw does.
    const float toAim = toDegrees(std::atan2(aim.x - gun.x, aim.z - gun.z));
    const float yaw = tank->turret->node().eulerAngles().y;
    // The remainder brings the difference into -180 to 180 degrees: a yaw of 270 against an aim of
    // -90 differs by 360, which counts as 0.
    EXPECT_NEAR(std::remainder(yaw - toAim, 360.0f), 0.0f, 2.0f);
    // The weapon holds the very object the controller moves, not a copy of its position, so it
    // follows the aim without being told again.
    EXPECT_EQ(tank->actualWeapon->AIEnemyTarget, controller->actualAimTarget);
}

// ---- HUD and destruction -----------------------------------------------------------------------

struct SpeedCase {
    const char* name;
    float speed;
    float limit;
    const char* expectedText;
    // The speed without its sign over the limit, 7.6 / 10 = 0.76. A limit of zero must give an
    // empty bar instead of a division by zero.
    float expectedFill;
};

class SpeedDisplayTest : public VehicleTest, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(SpeedDisplayTest, TheHUDShowsTheRoundedSpeedAndItsShareOfTheLimit) {
    const SpeedCase& c = GetParam();
    boardWithPlayer();
    controller->velocity = c.speed;
    controller->maxVelocity = c.limit;
    // Called directly, with no step after the speed is set, so that the controller cannot change
    // it before it is shown.
    tank->UpdateVehicleHUD();
    kx::KxActorHUD& hud = *tank->actualHUD;
    EXPECT_EQ(hud.speedText->text, c.expectedText);
    EXPECT_NEAR(hud.SpeedBar->fillAmount, c.expectedFill, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Vehicle, SpeedDisplayTest,
                         ::testing::Values(SpeedCase{"Reversing", -7.6f, 10.0f, "8", 0.76f},
                                           SpeedCase{"NoLimit", 3.0f, 0.0f, "3", 0.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(VehicleTest, ATurretVehicleHidesTheAmmunitionCounters) {
    spawnTank();
    world.step(2);
    kx::KxActorHUD& hud = *tank->actualHUD;
    EXPECT_FALSE(hud.HUDWeaponBullets->activeSelf());
    EXPECT_FALSE(hud.HUDWeaponClips->activeSelf());
    EXPECT_FALSE(hud.HUDWeaponBulletsBar->activeSelf());
    EXPECT_FALSE(tank->actualWeapon->useQuickReload);
}

TEST_F(VehicleTest, DestroyingADrivenTankKillsItsDriverOnceAndLeavesAWreck) {
    boardWithPlayer();
    const kx::KxPlayerInfo* record =
        world->find(kx::KxPlayerInfo::objectName(1))->getComponent<kx::KxPlayerInfo>();
    // Index 0 belongs to player 1, whose record was found by name above.
    const int lives = record->lives.at(0);
    // The last argument is the number of the player who gets the kill, here 2, so the driver is
    // not his own killer.
    tank->ApplyDamage(1000, 0.0f, 1, tank->node().position(), false, 1.0f, 2);
    // More than one step, so a second death of the same driver would show up as another lost life.
    world.step(2);
    EXPECT_TRUE(tank->isDead);
    EXPECT_TRUE(character->isDead);
    EXPECT_EQ(record->lives.at(0), lives - 1) << "one death, one life";
    EXPECT_FALSE(controller->enabled());
    EXPECT_TRUE(tank->m_rigidbody->isKinematic());
    EXPECT_EQ(tank->object().tag(), "Untagged");
    EXPECT_FALSE(tank->object().activeSelf());
    ASSERT_TRUE(tank->actualDeathVFX);
    EXPECT_TRUE(tank->actualDeathVFX->activeSelf());
    EXPECT_EQ(tank->actualDeathVFX->node().position(), tank->node().position());
}

// The player stands where the boarding tests put him but never presses E, so being next to the
// tank must not count as being its driver.
TEST_F(VehicleTest, DestroyingAnEmptyTankKillsNobody) {
    spawnTank();
    spawnPlayer(Vec3(-2.0f, 0.0f, 0.0f));
    world.step(5);
    tank->ApplyDamage(1000, 0.0f, 1, tank->node().position(), false, 1.0f, 2);
    world.step(2);
    EXPECT_TRUE(tank->isDead);
    EXPECT_FALSE(character->isDead);
}

// A director credits player 1's kills: a destroyed prop earns him its reward, the destroyed
// tank (worth as much) nothing.
TEST_F(VehicleTest, DestroyingAVehicleAwardsItsDestroyerNoExperience) {
    // The prop goes first as a control: it proves that kills are credited in this scene, so the
    // unchanged experience after the tank can only come from how vehicles are treated.
    spawnTank();
    spawnPlayer(Vec3(-6.0f, 0.0f, 0.0f));
    SceneObject& game = world.object("Game");
    game.setTag("Game");
    auto* director = game.addComponent<kx::KxGameSetup>();
    kx::KxActor& prop = makeActor<kx::KxActor>("Crate", [](kx::KxActor& a) {
        a.type = kx::KxActor::CHT::destroyable;
        a.useHUD = false;
    });
    world.step(5);
    director->playerCharacters[0] = character; // after the director's start, which lists its own
    // With a reward of zero the last check would pass even if vehicles did award experience.
    ASSERT_GT(tank->XPReward, 0);
    const int start = character->experience();
    prop.ApplyDamage(1000, 0.0f, 1, Vec3(5.0f, 0.0f, 0.0f), false, 1.0f, 1);
    ASSERT_TRUE(prop.isDead);
    const int afterProp = character->experience();
    ASSERT_EQ(afterProp, start + prop.XPReward) << "the director credits player 1";
    tank->ApplyDamage(1000, 0.0f, 1, tank->node().position(), false, 1.0f, 1);
    world.step(2);
    ASSERT_TRUE(tank->isDead);
    // The kill is still recorded under player 1; only the experience is withheld.
    EXPECT_EQ(tank->killerPlayerNumber(), 1);
    EXPECT_EQ(character->experience(), afterProp);
}

// The probes are spaced by the hull's BoxCollider. Without one they share a single point, which is
// logged, and the vehicle must still run its steps without an error.
TEST_F(VehicleTest, ATemplateWithoutABoxColliderPutsBothProbesAtItsMiddle) {
    const nlohmann::json bare = {
        {"version", 1},
        {"root",
         {{"name", "Bare"},
          {"components",
           {{{"type", "KxVehicle"}, {"Name", "Bare"}, {"useHUD", false}}, {{"type", "RigidBody"}}}}}}};
    ASSERT_TRUE(world->content().loadTemplateFromJson("test/bare_vehicle.json", bare));
    spawnTank(Vec3(0.0f), 0.0f, {{"vehicle", "test/bare_vehicle.json"}});
    ASSERT_NE(tank, nullptr);
    EXPECT_EQ(controller->frontBbox->node().position(), controller->backBbox->node().position());
    EXPECT_TRUE(world.log().contains("has no BoxCollider"));
    world.step(5);
    EXPECT_EQ(world.log().errorCount(), 0);
}

} // namespace
