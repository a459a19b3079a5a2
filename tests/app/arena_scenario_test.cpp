/*
 * Plays the Arena scene in a game session, with the scene's own script acting for the player, and
 * checks the world at chosen game times. SetUp starts a new session for each test and finds the
 * player; the test then moves the clock on with runUntil and reads characters, weapons and the log
 * in between. The clock only runs forward, so checkpoints within a test must ascend. States that
 * come and go between two checkpoints, such as a roll, a beam or a grenade in flight, are caught
 * by a callback after each frame. Characters are held through Ref, which tests false once its
 * actor is destroyed.
 */
#include "app/game_session.h"
#include "app/scenario_script.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene/world.h"
#include "gameplay/characters/kx_character.h"
#include "gameplay/characters/kx_character_controller.h"
#include "gameplay/characters/kx_character_inventory.h"
#include "gameplay/characters/kx_character_ragdoll.h"
#include "gameplay/weapons/kx_weapon.h"
#include "support/test_world.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace {

using namespace engine;
using kx::KxCharacter;
using kx::KxWeapon;

// The arena scene run through the game session, with its script driving the player. The
// checkpoints below follow the times of the script in content/scenes/Arena.json.
class ArenaScenarioTest : public ::testing::Test {
protected:
    void SetUp() override {
        options.contentDir = test::contentDir();
        options.scene = "Arena";
        std::string error;
        // A fatal failure in SetUp keeps the test body from running, so the bodies may use the
        // session and the player without testing them again.
        ASSERT_TRUE(session.start(options, error)) << error;
        session.world().log().setConsoleEnabled(false);
        session.world().log().startCapture();
        player = character("Player1");
        ASSERT_NE(player, nullptr);
    }

    World& world() { return session.world(); }

    // Steps frames until the game clock reaches `seconds`, calling `eachFrame` after each one.
    void runUntil(double seconds, const std::function<void()>& eachFrame = {}) {
        // The margin absorbs rounding in the summed steps: 1.5 s is 75 steps of 0.02, and a clock
        // at 1.49999997 must not cost a 76th. A time already reached steps nothing.
        while (world().time().time < seconds - 1e-6) {
            session.step(0.02f);
            if (eachFrame) eachFrame();
        }
    }

    // Null both when no object has the name and when the object has no KxCharacter.
    KxCharacter* character(const char* name) {
        SceneObject* object = world().find(name);
        return object ? object->getComponent<KxCharacter>() : nullptr;
    }
    kx::KxCharacterInventory& inventory() { return *player->characterInventory; }
    KxWeapon& activeWeapon() {
        KxWeapon* weapon = inventory().activeSlotWeapon();
        EXPECT_NE(weapon, nullptr);
        return *weapon;
    }
    // Read from the model's node, as the melee test does for the soldier, so the two positions can
    // be compared.
    Vec3 playerPosition() { return player->model()->node().position(); }

    // A victim without a model or without a ragdoll component counts as not active.
    static bool ragdollActive(const KxCharacter& victim) {
        const SceneObject* body = victim.model();
        const auto* ragdoll = body ? body->getComponent<kx::KxCharacterRagdoll>() : nullptr;
        return ragdoll && ragdoll->ragdollActive();
    }
    // A dead soldier lies as a live ragdoll and shows its death effect.
    static void expectFallenSoldier(const Ref<KxCharacter>& soldier, const char* name) {
        // A fatal failure leaves only this helper, not the test that called it; the name in the
        // message tells which soldier it was.
        ASSERT_TRUE(soldier) << name;
        EXPECT_TRUE(soldier->isDead) << name;
        EXPECT_TRUE(ragdollActive(*soldier)) << name;
        const SceneObject* effect = soldier->actualDeathVFX.get();
        ASSERT_NE(effect, nullptr) << name;
        EXPECT_TRUE(effect->activeInHierarchy()) << name;
    }

    kx::RunOptions options;
    kx::GameSession session;
    // Declared after the session and so destroyed before it, while the world it points into still
    // exists.
    Ref<KxCharacter> player;
};

TEST_F(ArenaScenarioTest, ThePlayerRunsJumpsAndRollsOnTheFloor) {
    const Vec3 start = playerPosition();
    runUntil(1.5);
    EXPECT_GT(playerPosition().z - start.z, 2.0f); // ran forward
    EXPECT_TRUE(player->characterController->isGrounded());

    // Height and ground contact are sampled every frame, because by 3.3 s the player has landed
    // and the end state shows nothing of the jump.
    float highest = 0.0f;
    bool leftTheGround = false;
    runUntil(3.3, [&] {
        highest = std::max(highest, playerPosition().y);
        leftTheGround = leftTheGround || !player->characterController->isGrounded();
    });
    EXPECT_TRUE(leftTheGround);
    EXPECT_GT(highest, 1.0f);
    EXPECT_TRUE(player->characterController->isGrounded()); // landed before the roll

    const Vec3 beforeRoll = playerPosition();
    bool rolled = false;
    runUntil(4.4, [&] { rolled = rolled || player->characterController->Rolling; });
    EXPECT_TRUE(rolled);
    EXPECT_FALSE(player->characterController->Rolling); // the roll animation ended it
    EXPECT_GT(playerPosition().z - beforeRoll.z, 1.5f); // the roll carried it forward
    EXPECT_NEAR(playerPosition().y, 0.0f, 0.05f);
}

TEST_F(ArenaScenarioTest, PistolReloadSwitchRifleAndFanGunKillTheirTargets) {
    const Ref<KxCharacter> pistolTarget = character("Target Pistol");
    const Ref<KxCharacter> rifleTarget = character("Target Rifle");
    const Ref<KxCharacter> fanTarget = character("Target FanGun");
    runUntil(4.4);
    // This reference is used until after the switch to the rifle, which works because a holstered
    // weapon is deactivated, not destroyed.
    KxWeapon& pistol = activeWeapon();
    ASSERT_EQ(pistol.WeaponName, "Pistol");
    ASSERT_EQ(pistol.ActualBullets, pistol.Bullets);

    runUntil(7.3);
    EXPECT_LT(pistol.ActualBullets, pistol.Bullets);
    expectFallenSoldier(pistolTarget, "Target Pistol");

    // Read after the shooting and before the reload, which must take exactly one clip: from 3,
    // say, to 2.
    const int clipsBeforeReload = pistol.ActualClips;
    runUntil(8.7);
    EXPECT_EQ(pistol.ActualBullets, pistol.Bullets);
    EXPECT_EQ(pistol.ActualClips, clipsBeforeReload - 1);
    // The reload must be over by now, not just the bullets refilled.
    EXPECT_TRUE(inventory().CanShoot);

    runUntil(8.9);
    KxWeapon& rifle = activeWeapon();
    EXPECT_EQ(rifle.WeaponName, "Rifle");
    EXPECT_FALSE(pistol.object().activeSelf()); // holstered
    runUntil(10.6);
    EXPECT_LT(rifle.ActualBullets, rifle.Bullets);
    expectFallenSoldier(rifleTarget, "Target Rifle");

    // The fan gun replaces the active rifle (both slots are full) and spends a unit per pellet.
    runUntil(11.0);
    KxWeapon& fanGun = activeWeapon();
    ASSERT_EQ(fanGun.WeaponName, "FanGun");
    ASSERT_GT(fanGun.BulletsPerShoot, 1);
    // Keeps the lowest count seen, since a reload before the checkpoint would hide the shots.
    int fewestLeft = fanGun.ActualBullets;
    runUntil(13.5, [&] { fewestLeft = std::min(fewestLeft, fanGun.ActualBullets); });
    // At least two shots: with 40 bullets and 8 per shot, 24 or fewer must have been left at some
    // moment. The next check would then accept 24 but not 23.
    EXPECT_LE(fewestLeft, fanGun.Bullets - 2 * fanGun.BulletsPerShoot);
    EXPECT_EQ(fewestLeft % fanGun.BulletsPerShoot, 0);
    EXPECT_LT(fanTarget->ActualHealth, fanTarget->Health);
    runUntil(15.5);
    expectFallenSoldier(fanTarget, "Target FanGun");
}

TEST_F(ArenaScenarioTest, RocketLaserAndGrenadeBringDownTheGroupAndTheRobot) {
    const Ref<KxCharacter> groupA = character("Target Rocket A");
    const Ref<KxCharacter> groupB = character("Target Rocket B");
    const Ref<KxCharacter> robot = character("Robot");
    // Copied now because the actors are gone by the end, and their members with them; the effects
    // must outlive them.
    const ObjectRef explosiveDeathA = groupA->actualExplosiveDeathVFX;
    const ObjectRef explosiveDeathB = groupB->actualExplosiveDeathVFX;
    ASSERT_TRUE(explosiveDeathA && explosiveDeathB);

    runUntil(15.8);
    KxWeapon& launcher = activeWeapon();
    ASSERT_EQ(launcher.WeaponName, "RocketLauncher");
    runUntil(17.0);
    EXPECT_LT(launcher.ActualClips, launcher.Clips); // fired its one rocket and began reloading
    // The blast hurts both soldiers of the group without killing them.
    for (const Ref<KxCharacter>& soldier : {groupA, groupB}) {
        ASSERT_TRUE(soldier);
        EXPECT_LT(soldier->ActualHealth, soldier->Health);
        EXPECT_FALSE(soldier->isDead);
    }

    runUntil(17.2);
    KxWeapon& laser = activeWeapon();
    ASSERT_EQ(laser.WeaponName, "Laser");
    bool beamShown = false;
    runUntil(19.8, [&] {
        const SceneObject* beams = laser.beamsParent();
        // There may be no parent for the beams yet in some frames.
        if (!beams) return;
        for (const ObjectRef& beam : beams->node().children())
            beamShown = beamShown || (beam && beam->activeSelf());
    });
    EXPECT_TRUE(beamShown);
    EXPECT_LT(laser.ActualBullets, laser.Bullets);
    ASSERT_TRUE(robot);
    EXPECT_TRUE(robot->isDead);
    // The wreck's body is left to physics.
    const SceneObject* root = robot->model()->node().findChild("Root");
    ASSERT_NE(root, nullptr);
    // Non-kinematic means that forces and gravity move the body.
    EXPECT_FALSE(root->getComponent<RigidBody>()->isKinematic());

    const int grenades = inventory().grenadesCount;
    bool grenadeFlew = false;
    // The grenade can be found only between the throw and the blast, so each frame has to look for
    // it.
    runUntil(21.0, [&] { grenadeFlew = grenadeFlew || world().find("Grenade") != nullptr; });
    EXPECT_EQ(inventory().grenadesCount, grenades - 1);
    EXPECT_TRUE(grenadeFlew);
    runUntil(23.6);
    EXPECT_EQ(world().find("Grenade"), nullptr); // it went off
    // Its blast finishes the group: both bodies burst and their actors are gone.
    EXPECT_FALSE(groupA);
    EXPECT_FALSE(groupB);
    ASSERT_TRUE(explosiveDeathA && explosiveDeathB);
    EXPECT_TRUE(explosiveDeathA->activeSelf());
    EXPECT_TRUE(explosiveDeathB->activeSelf());
    EXPECT_FALSE(player->isDead); // out of the blast
}

TEST_F(ArenaScenarioTest, TheArmedAISoldierTakesAMeleeBlowAndFallsAsARagdoll) {
    const Ref<KxCharacter> soldier = character("AI Soldier");
    ASSERT_TRUE(soldier);
    runUntil(0.1);
    const KxWeapon* held = soldier->characterInventory->activeSlotWeapon();
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->WeaponName, "Rifle");

    runUntil(23.4);
    // Full health just before the blow, so the loss seen at 24.1 s can come only from the time
    // between.
    ASSERT_EQ(soldier->ActualHealth, soldier->Health);
    const Vec3 toSoldier = soldier->model()->node().position() - playerPosition();
    // Height is left out: only the distance along the floor counts.
    EXPECT_LT(length(Vec3(toSoldier.x, 0.0f, toSoldier.z)), 1.6f); // ran up to it
    runUntil(24.1);
    EXPECT_LT(soldier->ActualHealth, soldier->Health);
    EXPECT_FALSE(soldier->isDead);

    runUntil(25.0);
    expectFallenSoldier(soldier, "AI Soldier");
    // An explosive death would destroy the actor instead of leaving a ragdoll.
    EXPECT_FALSE(soldier->explosiveDeath);
}

TEST_F(ArenaScenarioTest, EveryStepIsLoggedAndTheRunHasNoErrors) {
    const auto* script = world().find("Scenario")->getComponent<kx::ScenarioScript>();
    ASSERT_NE(script, nullptr);
    runUntil(28.0);
    // One info line is expected per step, so a step left out or logged twice breaks the equality.
    // The cast avoids comparing signed with unsigned.
    EXPECT_EQ(world().log().count(LogLevel::Info, "Scenario: "), static_cast<int>(script->steps.size()));
    EXPECT_EQ(world().log().count(LogLevel::Warning, "Scenario step"), 0);
    EXPECT_EQ(world().log().errorCount(), 0);
    EXPECT_FALSE(player->isDead);
}

TEST_F(ArenaScenarioTest, AStepThatCannotBePerformedIsSkippedWithOneWarning) {
    auto* script = world().find("Scenario")->getComponent<kx::ScenarioScript>();
    ASSERT_NE(script, nullptr);
    // Added before the script starts, so they are scheduled with the scene's own steps.
    kx::ScenarioStep dance;
    // Each of the four steps has a single flaw: an unknown action, target, actor or weapon. That
    // way every warning can be traced to one cause.
    dance.time = 0.5f;
    dance.action = "dance";
    kx::ScenarioStep ghostTarget;
    ghostTarget.time = 0.5f;
    ghostTarget.action = "fire";
    ghostTarget.target = "Nobody";
    kx::ScenarioStep ghostActor;
    ghostActor.time = 0.6f;
    ghostActor.action = "jump";
    ghostActor.actor = "Ghost";
    kx::ScenarioStep unknownWeapon;
    unknownWeapon.time = 0.6f;
    unknownWeapon.action = "equip";
    unknownWeapon.weapon = "Trebuchet";
    // Appended behind steps with later times, so the list is no longer sorted; the new steps must
    // still come due by their own time.
    script->steps.insert(script->steps.end(), {dance, ghostTarget, ghostActor, unknownWeapon});

    runUntil(1.0);
    const Log& log = world().log();
    // Four in total and one of each kind below: the last step is due at 0.6 s, and the 20 or so
    // frames left until 1.0 s would show a warning that repeats.
    EXPECT_EQ(log.count(LogLevel::Warning, "Scenario step"), 4);
    EXPECT_EQ(log.count(LogLevel::Warning, "unknown action"), 1);
    EXPECT_EQ(log.count(LogLevel::Warning, "\"Nobody\""), 1);
    EXPECT_EQ(log.count(LogLevel::Warning, "\"Ghost\""), 1);
    EXPECT_EQ(log.count(LogLevel::Warning, "\"Trebuchet\""), 1);
    // The scene's own steps go on: the player is still running its first step.
    EXPECT_TRUE(log.contains("Scenario: run Player1"));
    // The failed "equip" must leave the weapon in hand as it was.
    EXPECT_EQ(activeWeapon().WeaponName, "Pistol");
}

} // namespace
