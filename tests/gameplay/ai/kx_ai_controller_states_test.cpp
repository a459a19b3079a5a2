/*
 * Drives one AI soldier at a time on a navigation mesh and checks what its controller does when
 * dead, walking, attacking, stopped, on patrol or defending against a tower. Most tests make an
 * enemy, step the world once, set the controller's public fields, then either call one of its
 * methods directly or let frames run. Where a test calls the methods itself it first sets
 * stopPlaying, so the controller's own decisions do not mix with the calls. The results are read
 * back from the agent, the animator, the inventory and the model's node. Walks need a route, which
 * is handed over after the enemy exists.
 */
#include "ai_level.h"
#include "engine/physics/capsule_collider.h"
#include "gameplay/actors/kx_constants.h"
#include "gameplay/ai/kx_waypoints_route.h"
#include "gameplay/weapons/kx_weapon.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace engine;
using kx::KxAIController;
using State = KxAIController::AIState;

namespace {

class AIStatesTest : public ::testing::Test, public test::AILevel {
protected:
    void SetUp() override { buildMesh(); }
    // Each point becomes its own object, and the route holds references to those objects rather
    // than positions. The serial number gives every route object a different name.
    kx::KxWaypointsRoute& route(const std::vector<Vec3>& points, float wait) {
        auto* made = world.object("Route" + std::to_string(serial++)).addComponent<kx::KxWaypointsRoute>();
        for (const Vec3& p : points) {
            SceneObject& point = world.object("Waypoint");
            point.node().setPosition(p);
            made->waypoints.push_back(point.ref());
        }
        made->timeToWait = wait;
        return *made;
    }
    // The route has to be in place before SetWaypoints, which reads it, and the state is Patrol
    // before the next waypoint is chosen. The enemy already exists by then, so this is done by
    // hand.
    void giveRoute(KxAIController& brain, kx::KxWaypointsRoute& walk) {
        brain.waypointRoute = &walk;
        brain.SetWaypoints();
        brain.actualState = State::Patrol;
        brain.GetCLoserWaypoint();
    }
};

TEST_F(AIStatesTest, AnAIAtZeroHealthIsDeadAndDisappearsAfterItsTimer) {
    KxAIController& brain = enemy({0, 0, 0});
    player({0, 0, 6});
    world.step();
    brain.character->destroyOnDeadtimer = 3.0f;
    brain.character->ActualHealth = 0;
    // A reference that can be tested after the object is gone; the brain itself must not be
    // touched once the timer has run out.
    const ObjectRef actor = brain.objectRef();
    world.run(0.5f);
    EXPECT_EQ(brain.actualState, State::Dead);
    // The two runs add up to 2.8 s, just short of the 3 s timer, so the actor must still exist;
    // the next 0.4 s brings the total to 3.2 s and it must be gone.
    world.run(2.3f);
    EXPECT_TRUE(actor);
    world.run(0.4f);
    EXPECT_FALSE(actor);
}

// The last two fields are the expected results. With temperature in use the agent's speed is the
// product of the two: 0.75 * 0.5 = 0.375 and 0.75 * 0.2 = 0.15. The animation does not follow all
// the way down: at 0.2 it is still expected at 0.375, the value for a temperature of 0.5. Without
// temperature both equal the speed asked for.
struct SpeedCase {
    bool useTemperature;
    float temperature;
    float speed; // normal, aiming or chasing speed asked for
    float agentSpeed;
    float animSpeed;
};

class AIMoveSpeedTest : public AIStatesTest, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(AIMoveSpeedTest, WithoutRootMotionTheWalkAndItsAnimationFollowSpeedAndTemperature) {
    const SpeedCase c = GetParam();
    KxAIController& brain = enemy({0, 0, 0}, 0.0f, R"({"useRootmotion": false})");
    world.step();
    brain.stopPlaying = true; // the test drives the walk
    brain.character->useTemperature = c.useTemperature;
    for (int frame = 0; frame < 100; ++frame) {
        // Set again before every call, so that a change made to it during a step cannot alter the
        // speed under test.
        brain.character->temperature = c.temperature;
        brain.MoveForward(c.speed, Vec3(0.0f, 0.0f, 15.0f));
        world.step();
    }
    // The agent's speed must match almost exactly, while the animator's value only has to have
    // come within 0.01 after the hundred frames.
    EXPECT_NEAR(brain.agent->speed, c.agentSpeed, 1e-5f);
    EXPECT_NEAR(animatorOf(brain).getFloat("Speed"), c.animSpeed, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Speeds, AIMoveSpeedTest,
                         ::testing::Values(SpeedCase{false, 1.0f, 0.3f, 0.3f, 0.3f},     // aiming
                                           SpeedCase{false, 1.0f, 1.0f, 1.0f, 1.0f},     // chasing
                                           SpeedCase{true, 0.5f, 0.75f, 0.375f, 0.375f}, // freezing
                                           SpeedCase{true, 0.2f, 0.75f, 0.15f, 0.375f}));

TEST_F(AIStatesTest, AFrozenAIMayNotBeTurnedByItsAgent) {
    KxAIController& brain = enemy({0, 0, 0});
    world.step();
    brain.character->temperature = 0.04f;
    brain.ApplyRotation();
    EXPECT_FALSE(brain.agent->updateRotation);
    // Warming up has to hand the turning back to the agent; without this half a flag that stays
    // off for good would pass.
    brain.character->temperature = 1.0f;
    brain.ApplyRotation();
    EXPECT_TRUE(brain.agent->updateRotation);
}

TEST_F(AIStatesTest, AnAttackWaitsUntilTheTargetIsWithinTheAttackAngleAndForTheFireRate) {
    KxAIController& brain = enemy({0, 0, 0}, 10.0f, "{}", "templates/weapons/rifle.json");
    kx::KxCharacter& target = player({0, 0, 6});
    world.step();
    brain.stopPlaying = true;
    brain.FindPlayers();
    brain.actualSensorPos = Vec3(0.0f, 1.6f, 0.0f);
    ASSERT_EQ(brain.charTargetTransform.get(), target.model());
    kx::KxCharacterInventory& inventory = *brain.characterInventory;
    EXPECT_GT(inventory.FireRateTimer, 0.0f);
    // Puts the last shot far in the past, so the fire rate cannot be what holds back the next
    // call. The value also serves as a marker: if it is unchanged, no shot was fired.
    inventory.LastFireTimer = -100.0f;
    brain.AttackTarget(); // 10 degrees off
    EXPECT_EQ(inventory.LastFireTimer, -100.0f);

    // The identity rotation faces along +z, straight at the player, which leaves the angle as the
    // only thing changed since the refused attack.
    modelOf(brain).node().setRotation(kIdentity);
    brain.AttackTarget();
    const float fired = inventory.LastFireTimer;
    // A shot stores the current game time, so comparing this field before and after a call tells
    // whether the call fired.
    EXPECT_EQ(fired, static_cast<float>(world->time().time));
    EXPECT_TRUE(animatorOf(brain).getTrigger("CancelAlert"));
    world.step();
    brain.AttackTarget(); // sooner than the fire rate
    EXPECT_EQ(inventory.LastFireTimer, fired);
    // Waiting one whole fire interval on top of the single step before it puts the next call past
    // the limit.
    world.run(inventory.FireRateTimer);
    brain.AttackTarget();
    EXPECT_GT(inventory.LastFireTimer, fired);
}

TEST_F(AIStatesTest, MeleeBlowsCycleTheirTypeAndHoldTheFighterUntilTheBlowEnds) {
    KxAIController& brain =
        enemy({0, 0, 0}, 0.0f, R"({"chooseRandomMeleeAttack": false, "meleeAttacksOptions": 3})",
              "templates/weapons/machete.json");
    world.step();
    std::vector<int> types;
    for (int blow = 0; blow < 4; ++blow) {
        brain.UseMeleeWeapon();
        EXPECT_TRUE(brain.standInPlace);
        // Read while the blow is still going on. With three options and no random choice the type
        // counts 0, 1, 2 and the fourth blow wraps round to 0.
        types.push_back(animatorOf(brain).getInt("MeleeType"));
        // The model's relay passes the animation's end event to the controller.
        world->send(modelOf(brain), kx::msg::EndMelee);
        EXPECT_FALSE(brain.standInPlace);
    }
    EXPECT_EQ(types, (std::vector<int>{0, 1, 2, 0}));

    brain.canAttack = false; // a hit interrupted the fighter
    // A refused blow must not set standInPlace, since no end event would follow to release the
    // fighter.
    brain.UseMeleeWeapon();
    EXPECT_FALSE(brain.standInPlace);
    world->send(modelOf(brain), "CanAttack");
    EXPECT_TRUE(brain.canAttack);
}

// Hit reactions end with the same event as a blow: a guard set to stand keeps standing.
TEST_F(AIStatesTest, TheEndOfABlowReturnsToTheDesignersStandInPlace) {
    KxAIController& guard =
        enemy({0, 0, 0}, 0.0f, R"({"standInPlace": true})", "templates/weapons/machete.json");
    world.step();
    guard.UseMeleeWeapon();
    world->send(modelOf(guard), kx::msg::EndMelee);
    // The same flag holds the designer's setting and the hold during a blow, so the end event has
    // to restore the configured value and not simply clear it.
    EXPECT_TRUE(guard.standInPlace);
}

TEST_F(AIStatesTest, AfterStopAllActivitiesTheAINeitherSensesMovesNorTurns) {
    KxAIController& brain = enemy({0, 0, 0}, 0.0f, R"({"useRootmotion": false})");
    player({3, 0, 17});
    world.step(10);
    // The AI must be chasing first, or standing still afterwards would prove nothing.
    ASSERT_EQ(brain.actualState, State::ChasingPlayer);
    brain.StopAllActivities();
    const Pose before{modelOf(brain).node().position(), modelOf(brain).node().rotation()};
    world.run(2.0f);
    EXPECT_EQ(brain.actualState, State::Wander);
    // The player is still in the level during these 2 s, so an empty list shows that the AI did
    // not gather its targets again.
    EXPECT_TRUE(brain.existingPossibleTargets.empty());
    EXPECT_LT(distance(modelOf(brain).node().position(), before.position), 0.05f);
    EXPECT_TRUE(nearlyEqual(modelOf(brain).node().rotation(), before.rotation, 0.5f));
    EXPECT_FALSE(animatorOf(brain).getBool("Aiming"));
}

TEST_F(AIStatesTest, ALockedRotationHoldsAfterEveryFrame) {
    KxAIController& brain = enemy({0, 0, 0}, 0.0f, R"({"lockRotation": true, "lockedRotDir": [0, 135, 0]})");
    // Straight ahead at yaw 0, this player gives the AI a reason to turn away from the locked 135
    // degrees.
    player({0, 0, 12});
    world.step(20);
    EXPECT_TRUE(nearlyEqual(modelOf(brain).node().rotation(), fromEuler(0.0f, 135.0f, 0.0f), 0.01f));
}

TEST_F(AIStatesTest, LookingAtAPointStraightAboveKeepsTheRotationAndAFrameOfNoTimeMovesNothing) {
    KxAIController& brain = enemy({0, 0, 0}, 30.0f);
    player({0, 0, 12});
    world.step();
    const Quat before = modelOf(brain).node().rotation();
    // The direction to this point has no horizontal part and so gives no yaw to turn to. The
    // starting yaw of 30 degrees would reveal a reset to identity.
    brain.LookToTarget(modelOf(brain).node().position() + Vec3(0.0f, 3.0f, 0.0f));
    EXPECT_TRUE(nearlyEqual(modelOf(brain).node().rotation(), before));

    // In frames of zero length any speed worked out as distance over time would divide by zero,
    // and an infinity or NaN would then spread to the agent, the animator and the position.
    world.step(5, 0.0f);
    const Vec3 velocity = brain.agent->velocity();
    EXPECT_TRUE(std::isfinite(velocity.x) && std::isfinite(velocity.z));
    EXPECT_TRUE(std::isfinite(animatorOf(brain).getFloat("Speed")));
    const Vec3 p = modelOf(brain).node().position();
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
}

TEST_F(AIStatesTest, AModelWithoutACapsuleGetsAMoverOfTheDefaultSize) {
    auto bare = world->content().loadTemplateFromJson(
        "test/bare_model.json", nlohmann::json::parse(R"({"version": 1, "root": {"name": "BareModel",
          "components": [{"type": "KxActorUtils"}, {"type": "RigidBody"}]}})"));
    ASSERT_TRUE(bare);
    // Overrides only the actorPrefab of the soldier's KxCharacter, so the usual controller runs
    // with a model that has no capsule.
    auto* brain = spawn<KxAIController>(
        "templates/characters/enemy_soldier.json",
        nlohmann::json::array({{{"component", "KxCharacter"}, {"actorPrefab", {"test/bare_model.json"}}}}),
        {0, 0, 0}, 0.0f);
    ASSERT_NE(brain, nullptr);
    ASSERT_TRUE(brain->AIController);
    EXPECT_EQ(brain->AIController->height, 2.0f);
    EXPECT_EQ(brain->AIController->radius, 0.5f);
    EXPECT_EQ(brain->AIController->center, Vec3(0.0f, 1.0f, 0.0f));

    KxAIController& soldier = enemy({4, 0, 0}); // the soldier's capsule becomes its mover
    EXPECT_EQ(soldier.characterHeight, 1.8f);
    EXPECT_EQ(soldier.AIController->radius, 0.3f);
    // The collider is gone from the model once its size has been taken over, so the body is not
    // covered by two shapes.
    EXPECT_EQ(modelOf(soldier).getComponent<CapsuleCollider>(), nullptr);
}

// ---- walks ------------------------------------------------------------------------------------

TEST_F(AIStatesTest, APatrolWithNoWaitGoesOnFromEveryWaypoint) {
    KxAIController& brain = enemy({0, 0, 0}, 0.0f, R"({"useRootmotion": false, "normalSpeed": 3})");
    world.step();
    giveRoute(brain, route({{-4, 0, 4}, {4, 0, 4}}, 0.0f));
    std::vector<int> visited;
    // At 3 m/s the first leg of about 5.7 m takes 1.9 s and each 8 m leg after it 2.7 s. Four
    // entries, the starting one included, need about 7.3 s of the 12 s run here.
    for (int frame = 0; frame < 600; ++frame) {
        world.step();
        if (visited.empty() || visited.back() != brain.actualWaypoint)
            visited.push_back(brain.actualWaypoint);
    }
    EXPECT_GE(visited.size(), 4u);
}

// The body stays kinematic while the agent drives it, so it gathers no fall speed: after 20 s of
// walking the soldier still stands on the mesh.
TEST_F(AIStatesTest, ASoldierWalkingItsRouteForTwentySecondsStaysOnTheMesh) {
    KxAIController& brain = enemy({0, 0, 0});
    world.step();
    giveRoute(brain, route({{-8, 0, -8}, {8, 0, -8}, {8, 0, 8}, {-8, 0, 8}}, 0.5f));
    float travelled = 0.0f;
    Vec3 last = modelOf(brain).node().position();
    for (int frame = 0; frame < 1000; ++frame) {
        world.step();
        const Vec3 p = modelOf(brain).node().position();
        // Adds up the path frame by frame, because the route is a loop and the distance from the
        // start could be small after a long walk. It keeps a soldier that never moved from passing
        // the height check.
        travelled += distance(p, last);
        last = p;
        ASSERT_NEAR(p.y, 0.0f, 0.2f) << "frame " << frame; // the mesh lies a little above the floor
    }
    EXPECT_TRUE(brain.agent->isOnNavMesh());
    EXPECT_GT(travelled, 10.0f);
    EXPECT_TRUE(brain.AIRigidBody->isKinematic());
    EXPECT_LT(std::abs(brain.AIRigidBody->velocity().y), 0.5f); // no fall speed gathered
}

TEST_F(AIStatesTest, TheShippedSoldierPatrolsThenChasesAPlayerItSees) {
    KxAIController& brain = enemy({0, 0, 0}, 0.0f);
    world.step();
    giveRoute(brain, route({{-3, 0, 0}, {3, 0, 0}}, 0.5f));
    // Starts with the current waypoint, so back() is valid in the loop and three entries mean two
    // changes of waypoint.
    std::vector<int> visited{brain.actualWaypoint};
    float farthest = 0.0f;
    for (int frame = 0; frame < 500; ++frame) {
        world.step();
        if (visited.back() != brain.actualWaypoint) visited.push_back(brain.actualWaypoint);
        farthest = std::max(farthest, std::abs(modelOf(brain).node().position().x));
    }
    EXPECT_EQ(brain.actualState, State::Patrol);
    EXPECT_GE(visited.size(), 3u);
    EXPECT_GT(farthest, 1.5f);
    const Vec3 patrolled = modelOf(brain).node().position();

    // Beyond the aiming distance, within the awareness distance, in front of the soldier.
    const Vec3 ahead = patrolled + modelOf(brain).node().forward() * 16.5f;
    kx::KxCharacter& target = player({ahead.x, 0, ahead.z});
    world.step(); // the player's start makes every AI look for the players again
    ASSERT_FALSE(brain.existingPossibleTargets.empty());
    bool chased = false;
    float nearest = 1e9f;
    for (int frame = 0; frame < 500 && !chased; ++frame) {
        world.step();
        chased = brain.actualState == State::ChasingPlayer;
        nearest =
            std::min(nearest, distance(modelOf(brain).node().position(), target.model()->node().position()));
    }
    // Chasing starts once the soldier turns its way and sees it; then the distance shrinks.
    EXPECT_TRUE(chased);
    // Measured only after the chase has begun, so the turning and noticing before it do not count
    // towards the comparison.
    const float start = distance(modelOf(brain).node().position(), target.model()->node().position());
    world.run(2.0f);
    EXPECT_LT(distance(modelOf(brain).node().position(), target.model()->node().position()), start);
}

TEST_F(AIStatesTest, ATowerDefenceAIWalksItsRouteThenAttacksTheTowerFromWhereItStopped) {
    SceneObject& tower = world.object("Tower");
    tower.node().setPosition(Vec3(0.0f, 0.0f, 12.0f));
    KxAIController& brain =
        enemy({0, 0, -8}, 0.0f, R"({"towerDefenseAI": true, "useRootmotion": false, "normalSpeed": 3})",
              "templates/weapons/rifle.json");
    brain.towerDefenseTarget = tower.ref();
    brain.waypointRoute = &route({{0, 0, -6}, {0, 0, -2}, {0, 0, 2}}, 1.0f);
    brain.SetWaypoints();
    kx::KxCharacterInventory& inventory = *brain.characterInventory;
    inventory.LastFireTimer = -100.0f;
    int frames = 0;
    // The frame limit ends the loop if the AI never gets there; the assertion after it then
    // reports the stage reached.
    while (brain.towerDefenseStage != 2 && frames++ < 1000)
        world.step();
    ASSERT_EQ(brain.towerDefenseStage, 2);
    EXPECT_TRUE(brain.pathEnded);
    EXPECT_EQ(brain.actualWaypoint, 2);
    // The last waypoint lies 10 m from the tower. The AI has to end up within 0.8 of its attack
    // distance, with 0.1 m of slack.
    EXPECT_LE(distance(modelOf(brain).node().position(), tower.node().position()),
              0.8f * brain.attackDistance + 0.1f);
    const Vec3 stoppedAt = brain.attackPos;
    world.run(1.5f);
    EXPECT_GT(inventory.LastFireTimer, 0.0f); // it turned to the tower and attacked
    // Attacking must not move it: after 1.5 s it is still within a centimetre of the spot recorded
    // when it stopped.
    EXPECT_LT(distance(modelOf(brain).node().position(), stoppedAt), 0.01f);
}

// Its set-up finds the player as a target, but a tower-defence AI fires at its tower only.
TEST_F(AIStatesTest, ATowerDefenceAIShootsAtItsTowerNotAtThePlayerItsSetUpFound) {
    // Made before the enemy, so that the enemy's set-up finds this player and stores it as a
    // target; the assertion on charTargetTransform confirms it.
    kx::KxCharacter& bystander = player({8, 0, -8}, 0.0f);
    SceneObject& tower = world.object("Tower");
    tower.node().setPosition(Vec3(0.0f, 0.0f, 6.0f));
    KxAIController& brain =
        enemy({0, 0, -4}, 0.0f, R"({"towerDefenseAI": true, "useRootmotion": false, "normalSpeed": 3})",
              "templates/weapons/rifle.json");
    ASSERT_TRUE(brain.charTargetTransform);
    brain.towerDefenseTarget = tower.ref();
    brain.waypointRoute = &route({{0, 0, -2}}, 1.0f);
    brain.SetWaypoints();
    kx::KxCharacterInventory& inventory = *brain.characterInventory;
    inventory.LastFireTimer = -100.0f;
    // The 2 m walk to the only waypoint takes about 0.7 s at 3 m/s, which leaves time for the 1 s
    // wait, the turn and a shot.
    world.run(3.0f);
    ASSERT_EQ(brain.towerDefenseStage, 2);
    EXPECT_GT(inventory.LastFireTimer, 0.0f); // it fired
    ASSERT_TRUE(inventory.actualWeapon);
    // A shot alone does not show whom it was meant for, so the weapon's own target is compared
    // with the tower, and the bystander must still have full health.
    EXPECT_EQ(inventory.actualWeapon->AIEnemyTarget.get(), &tower);
    EXPECT_EQ(bystander.ActualHealth, bystander.Health);
}

} // namespace
