/*
 * Exercises how an AI brain picks a target, sees, hears, walks its route and shows its debug
 * label. Each test spawns characters from the shipped templates onto a meshed floor, then either
 * steps the world and lets the brain's own update work, or calls a perception method directly and
 * reads the brain's public fields. Direct sight checks depend on order: step the world, let
 * FindPlayers list the candidates and choose a target, place the sensor, then call
 * CheckPlayerVisibility. Fields are often preset to the opposite of the expected result, so that a
 * pass proves the call changed them.
 */
#include "ai_level.h"
#include "engine/anim/animator.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/sphere_collider.h"
#include "engine/ui/world_text.h"
#include "gameplay/ai/kx_waypoints_route.h"
#include "support/input_driver.h"

#include <gtest/gtest.h>

using namespace engine;
using kx::KxAIController;
using State = KxAIController::AIState;

namespace {

class AIPerceptionTest : public ::testing::Test, public test::AILevel {
protected:
    // AILevel's constructor has already placed the floor, so the mesh has something to cover. If
    // the build fails, googletest skips the test body, because the failed assertion is a fatal one
    // inside SetUp.
    void SetUp() override { buildMesh(); }
    bool aiming(KxAIController& brain) { return modelOf(brain).getComponent<Animator>()->getBool("Aiming"); }
};

// ---- nearest target ------------------------------------------------------------------------------

TEST_F(AIPerceptionTest, WithoutCandidatesThereIsNoTargetAndTheBrainPatrols) {
    KxAIController& brain = enemy({0, 0, 0});
    // Starts away from Patrol, so the Patrol expected below has to come from GetClosestTarget.
    brain.actualState = State::AimingPlayer;
    brain.GetClosestTarget();
    EXPECT_FALSE(brain.charTargetTransform);
    EXPECT_EQ(brain.playerActualDistance, KxAIController::kNoCandidatesDistance);
    EXPECT_EQ(brain.actualState, State::Patrol);
}

TEST_F(AIPerceptionTest, OnlyAStrictlyNearerCandidateReplacesTheTargetAndTheFirstOfATieWins) {
    KxAIController& brain = enemy({0, 0, 0});
    kx::KxCharacter& first = player({5, 0, 0});
    kx::KxCharacter& second = player({-5, 0, 0});
    world.step();
    brain.actualSensorPos = Vec3(0.0f, 1.6f, 0.0f);
    // The world step may already have chosen a target. Clearing both the distance and the target
    // makes FindPlayers search from nothing.
    brain.playerActualDistance = KxAIController::kDroppedTargetDistance;
    brain.charTargetTransform.reset();
    brain.FindPlayers();
    ASSERT_EQ(brain.existingPossibleTargets.size(), 2u);
    // Both players stand 5 m away, so the tie goes to the one listed first; a comparison that
    // accepted equal distances would have ended on the second.
    EXPECT_EQ(brain.charTargetTransform.get(), first.model());
    // The height of the sensor adds nothing here: measured from 1.6 m up to a point on the floor,
    // the distance would be about 5.25 m.
    EXPECT_FLOAT_EQ(brain.playerActualDistance, 5.0f);
    EXPECT_EQ(brain.charTargetUtils.get(), first.actualCharUtils.get());
    EXPECT_FALSE(brain.charTargetConstroller); // a human player has no AI controller

    // The second, as near as the current target, does not replace it.
    brain.charTargetTransform = second.model()->ref();
    brain.GetClosestTarget();
    EXPECT_EQ(brain.charTargetTransform.get(), second.model());
}

TEST_F(AIPerceptionTest, ADestroyedOrDeadTargetIsDroppedBeforeTheSearch) {
    KxAIController& brain = enemy({0, 0, 0});
    kx::KxCharacter& near = player({0, 0, 4});
    kx::KxCharacter& far = player({0, 0, 12});
    world.step();
    brain.FindPlayers();
    ASSERT_EQ(brain.charTargetTransform.get(), near.model());
    // Set by hand so that the false at the end shows that losing the target also clears the sight
    // of it.
    brain.playerIsVisible = true;

    near.isDead = true; // dead but still listed: dropped, and not chosen again
    brain.GetClosestTarget();
    EXPECT_EQ(brain.charTargetTransform.get(), far.model());

    // Only the model goes, and it goes at once, without a world step. The nearer player is still
    // marked dead, so the search finds no living candidate and reports the no-candidates distance.
    world->destroyImmediate(*far.model()); // gone: dropped, with nothing left to choose
    brain.GetClosestTarget();
    EXPECT_FALSE(brain.charTargetTransform);
    EXPECT_EQ(brain.playerActualDistance, KxAIController::kNoCandidatesDistance);
    EXPECT_FALSE(brain.playerIsVisible);
}

// ---- sight -----------------------------------------------------------------------------------------

struct DistanceCase {
    // Metres from the brain along +z, the way it faces.
    float d;
    bool melee;
    State expected;
    // The Animator's "Aiming" value, which is expected to be true when attacking as well as when
    // aiming.
    bool aimingParameter;
};

// Only the parameter interface is added, because AIPerceptionTest already brings the
// ::testing::Test base; TestWithParam would bring a second one.
class AISightDistanceTest : public AIPerceptionTest, public ::testing::WithParamInterface<DistanceCase> {};

// The player stands straight ahead, so the distance to its aim point is d.
TEST_P(AISightDistanceTest, AVisibleTargetIsChasedAimedAtOrAttackedByDistance) {
    const DistanceCase c = GetParam();
    KxAIController& brain = enemy({0, 0, 0}, 0.0f, "{}", c.melee ? "templates/weapons/machete.json" : "");
    player({0, 0, c.d});
    // No perception method is called here: the brain's own update has to find the player, see it
    // and choose the state within two steps.
    world.step(2);
    EXPECT_EQ(brain.actualState, c.expected) << "d = " << c.d;
    EXPECT_EQ(aiming(brain), c.aimingParameter);
    EXPECT_TRUE(brain.playerIsVisible);
}

// The rows bracket the limits. Unarmed, the change from chasing to aiming lies between 16 and 10 m
// and the change from aiming to attacking between 10 and 7.95 m. With the machete, chasing gives
// way directly to attacking somewhere between 10 and 7.5 m.
INSTANTIATE_TEST_SUITE_P(Thresholds, AISightDistanceTest,
                         ::testing::Values(DistanceCase{16.0f, false, State::ChasingPlayer, false},
                                           DistanceCase{10.0f, false, State::AimingPlayer, true},
                                           DistanceCase{7.95f, false, State::Attacking, true},
                                           // A melee fighter never stops to aim.
                                           DistanceCase{10.0f, true, State::ChasingPlayer, false},
                                           DistanceCase{7.5f, true, State::Attacking, true}));

TEST_F(AIPerceptionTest, AMeleeFighterAimsOnlyAsFarAsItStrikes) {
    KxAIController& brain = enemy({0, 0, 0}, 0.0f, "{}", "templates/weapons/machete.json");
    // Equal distances leave no band in which AimingPlayer could be chosen, which is why the
    // machete row at 10 m expects a chase. Nothing is stepped first, so both values must be set by
    // the time the spawn returns.
    EXPECT_EQ(brain.aimingDistance, brain.attackDistance);
}

TEST_F(AIPerceptionTest, TheViewConeHidesATargetBehindUnlessLookingEverywhere) {
    KxAIController& brain = enemy({0, 0, 0}, 180.0f); // faces -z
    player({0, 0, 10});
    world.step();
    brain.FindPlayers();
    brain.actualSensorPos = Vec3(0.0f, 1.6f, 0.0f);
    brain.CheckPlayerVisibility(brain.lookAngle);
    EXPECT_FALSE(brain.playerIsVisible);
    EXPECT_EQ(brain.actualState, State::Patrol);
    // Both looks happen at the same game time, yet this one finds the player. A look refused by
    // the cone therefore does not use up the tenth of a second between rays.
    brain.CheckPlayerVisibility(360.0f);
    EXPECT_TRUE(brain.playerIsVisible);
    EXPECT_EQ(brain.actualState, State::AimingPlayer);
}

TEST_F(AIPerceptionTest, ASecondLookWithinATenthOfASecondCastsNoRayAndAMissChangesNothing) {
    KxAIController& brain = enemy({0, 0, 0}, 0.0f, R"({"doNotAttackPlayer": false})");
    player({0, 0, 10});
    world.step();
    brain.stopPlaying = true; // the frame leaves the perception to the test
    brain.FindPlayers();
    brain.actualSensorPos = Vec3(0.0f, 1.6f, 0.0f);
    // Makes a ray due now; the world step may have moved this time ahead already.
    brain.playerLastTimeSeen = 0.0f;
    brain.CheckPlayerVisibility(brain.lookAngle);
    ASSERT_TRUE(brain.playerIsVisible);
    // Despite its name, the field holds the time from which the next ray may be cast: the present
    // plus 0.1 s.
    const float nextRay = brain.playerLastTimeSeen;
    EXPECT_NEAR(nextRay, static_cast<float>(world->time().time) + 0.1f, 1e-4f);

    // The player is still in plain view, so a fresh ray would turn this back to true. Staying
    // false, with the time unchanged, shows that none was cast.
    brain.playerIsVisible = false; // within 0.1 s the stored result is used
    brain.CheckPlayerVisibility(brain.lookAngle);
    EXPECT_FALSE(brain.playerIsVisible);
    EXPECT_EQ(brain.playerLastTimeSeen, nextRay);

    world.step(6);
    // The player is 10 m away and the ray now reaches 5 m.
    brain.awarnessDistance = 5.0f; // the ray now ends short of the target: it hits nothing
    brain.playerIsVisible = true;
    brain.CheckPlayerVisibility(brain.lookAngle);
    // The moved time proves that a ray really was cast. Without this check, a look that was still
    // too early would also leave playerIsVisible true and pass for a miss.
    EXPECT_GT(brain.playerLastTimeSeen, nextRay);
    EXPECT_TRUE(brain.playerIsVisible);
}

// A vehicle collider in the line (with or without a vehicle component: vehicles have no driver
// yet) blocks the view like a wall.
TEST_F(AIPerceptionTest, AVehicleOrWallInTheLineHidesTheTarget) {
    for (const char* tagName : {"Vehicles", "Untagged"}) {
        SCOPED_TRACE(tagName);
        KxAIController& brain = enemy({0, 0, 0});
        player({0, 0, 10});
        // Spans y = 0 to 2 and x = -1.5 to 1.5 halfway to the player, so it covers the line that
        // leaves the sensor at 1.6 m.
        BoxCollider& blocker = box("Blocker", {0, 1, 5}, {3, 2, 0.5f});
        blocker.object().setTag(tagName);
        // Either layer belongs to the sight mask, so the ray stops at the blocker in both passes.
        blocker.object().setLayer(
            world->layers().indexOf(tagName == std::string("Vehicles") ? "Vehicles" : "Default"));
        world.step();
        brain.stopPlaying = true;
        brain.FindPlayers();
        brain.actualSensorPos = Vec3(0.0f, 1.6f, 0.0f);
        // Visible and chasing are the opposite of what is expected, so both must be changed by the
        // look.
        brain.playerIsVisible = true;
        brain.playerLastTimeSeen = 0.0f;
        brain.actualState = State::ChasingPlayer;
        brain.CheckPlayerVisibility(brain.lookAngle);
        // Hitting something other than the target clears the sight of it, unlike a ray that hits
        // nothing, which leaves the flag as it was.
        EXPECT_FALSE(brain.playerIsVisible);
        EXPECT_EQ(brain.actualState, State::Patrol);
        EXPECT_FALSE(brain.attackingVehicle);
        // Removed at once so that the second pass meets neither the first blocker nor the first
        // brain.
        world->destroyImmediate(blocker.object());
        world->destroyImmediate(brain.object());
    }
}

TEST_F(AIPerceptionTest, TheSightMaskIsMadeFromTheNamedLayers) {
    KxAIController& brain = enemy({0, 0, 0});
    const Layers& layers = world->layers();
    // The mask needs characters as well as obstacles, since a ray that hits nothing changes
    // nothing: what is to be seen must be hit too.
    for (const char* blocks : {"Default", "Character", "PlayerCharacter", "Vehicles", "Objects", "Floor"})
        EXPECT_TRUE(brain.sightLayers().contains(layers.indexOf(blocks))) << blocks;
    // The ray passes through these layers, so a collider on DeadCharacter lying between brain and
    // player does not hide the player.
    for (const char* passes : {"DeadCharacter", "Weapon", "Blood", "IgnoreRaycast"})
        EXPECT_FALSE(brain.sightLayers().contains(layers.indexOf(passes))) << passes;
}

// ---- hearing ----------------------------------------------------------------------------------------

// No player in the level: the state selection keeps the state the test sets.
TEST_F(AIPerceptionTest, NoiseStartsAnAlarmOnPatrolAndContinuesItForFifteenSeconds) {
    KxAIController& brain = enemy({0, 0, 0});
    world.step();
    Animator& animator = *modelOf(brain).getComponent<Animator>();
    const Vec3 noise(5.0f, 0.0f, 5.0f);

    brain.actualState = State::ChasingPlayer; // no alarm on record: not accepted off patrol
    brain.CheckPlayerNoise(noise);
    EXPECT_EQ(brain.newtAlarm, 0.0f);
    EXPECT_FALSE(animator.getTrigger("Alert"));

    brain.actualState = State::Patrol;
    brain.CheckPlayerNoise(noise);
    const float first = static_cast<float>(world->time().time);
    // An accepted noise stores the present time here; this is the start of the 15 s window that
    // later noises are measured against.
    EXPECT_EQ(brain.newtAlarm, first);
    EXPECT_EQ(brain.actualAlarmedTimer, brain.alarmedTimer);
    EXPECT_EQ(brain.lastNoisePos, noise);
    EXPECT_TRUE(animator.getTrigger("Alert"));
    // Cleared by hand so that a trigger left over from the first noise cannot be mistaken for a
    // second one.
    animator.resetTrigger("Alert");

    world.run(10.0f);                          // within 15 s: accepted in any state, without "Alert"
    EXPECT_EQ(brain.actualAlarmedTimer, 0.0f); // the alarm ran out after 10 s
    brain.actualState = State::ChasingPlayer;
    brain.CheckPlayerNoise(noise);
    EXPECT_GT(brain.newtAlarm, first);
    EXPECT_FALSE(animator.getTrigger("Alert"));

    // The window counts from the last accepted noise, not the first. With the first at t, the
    // second came at about t + 10 and was accepted; this one comes at about t + 25.1, more than 15
    // s after the second, so only a brain on patrol would take it.
    world.run(15.1f); // a new alarm again: refused while chasing
    const float second = brain.newtAlarm;
    brain.actualState = State::ChasingPlayer;
    brain.CheckPlayerNoise(noise);
    EXPECT_EQ(brain.newtAlarm, second);
}

TEST_F(AIPerceptionTest, NoiseIsIgnoredByFriendsThePassiveTheStoppedAndWhenUnreachable) {
    struct Case {
        const char* name;
        const char* settings;
        bool stop;
        Vec3 noise;
    };
    // Four overlapping walls close off a room about 3.6 m square around (10, 0, 8), leaving the
    // floor inside with no way in from the brain's place.
    box("Room S", {10, 1, 6}, {4.4f, 2, 0.4f});
    box("Room N", {10, 1, 10}, {4.4f, 2, 0.4f});
    box("Room W", {8, 1, 8}, {0.4f, 2, 4.4f});
    box("Room E", {12, 1, 8}, {0.4f, 2, 4.4f});
    // The mesh from SetUp knows nothing of the walls, so without this rebuild the last noise would
    // be reachable.
    buildMesh();
    // The first four cases use the spot at (5, 0, 5) that the previous test shows to be heard, and
    // it lies outside the room, so only the setting or the stop can explain the silence.
    const Case cases[] = {
        {"friendly", R"({"friendlyAI": true})", false, {5, 0, 5}},
        {"passive", R"({"doNotAttackPlayer": true})", false, {5, 0, 5}},
        {"tower defence", R"({"towerDefenseAI": true})", false, {5, 0, 5}},
        {"stopped", "{}", true, {5, 0, 5}},
        {"unreachable", "{}", false, {10, 0, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KxAIController& brain = enemy({0, 0, 0}, 0.0f, c.settings);
        world.step();
        brain.actualState = State::Patrol;
        if (c.stop) brain.StopAllActivities();
        brain.CheckPlayerNoise(c.noise);
        EXPECT_EQ(brain.newtAlarm, 0.0f);
        EXPECT_EQ(brain.actualAlarmedTimer, 0.0f);
        // StopAllActivities leaves the brain in Wander, and the noise must not move it from there.
        EXPECT_EQ(brain.actualState, c.stop ? State::Wander : State::Patrol);
        world->destroyImmediate(brain.object());
    }
}

TEST_F(AIPerceptionTest, ANoiseTriggerOnTheControllersObjectIsHeard) {
    KxAIController& brain = enemy({0, 0, 0});
    // The trigger sits on the controller's own object rather than on its model.
    brain.object().addComponent<SphereCollider>()->isTrigger = true;
    world.step();
    // With no alarm on record, a noise is taken up only on patrol.
    brain.actualState = State::Patrol;
    SceneObject& noise = world.object("Noise");
    noise.setTag("Noise");
    noise.node().setPosition(Vec3(0.5f, 0.0f, 0.5f));
    noise.addComponent<SphereCollider>()->isTrigger = true;
    noise.addComponent<RigidBody>()->setKinematic(true); // a trigger pair needs a side that moves
    // CheckPlayerNoise is not called by the test: the overlap of the two triggers has to lead to
    // it, with the position of the tagged object as the place of the noise.
    world.step(2);
    EXPECT_GT(brain.newtAlarm, 0.0f);
    EXPECT_EQ(brain.lastNoisePos, Vec3(0.5f, 0.0f, 0.5f));
}

// ---- waypoints -------------------------------------------------------------------------------------

struct RouteCase {
    const char* name;
    int count;
    bool pingPong;
    bool towerDefence;
    std::vector<int> visits; // actualWaypoint after each ChangeWaytpoint, from index 0
    // Expected after the last of the listed changes.
    bool pathEnded;
};

class AIRouteTest : public AIPerceptionTest, public ::testing::WithParamInterface<RouteCase> {};

TEST_P(AIRouteTest, TheIndexWalksTheRouteByMode) {
    const RouteCase c = GetParam();
    KxAIController& brain = enemy({0, 0, 0});
    auto* route = world.object("Route").addComponent<kx::KxWaypointsRoute>();
    for (int i = 0; i < c.count; ++i) {
        SceneObject& point = world.object("Waypoint" + std::to_string(i));
        point.node().setPosition(Vec3(2.0f * static_cast<float>(i), 0.0f, 3.0f));
        route->waypoints.push_back(point.ref());
    }
    brain.waypointRoute = route;
    brain.waypointPingPong = c.pingPong;
    brain.towerDefenseAI = c.towerDefence;
    brain.SetWaypoints();
    // Set after SetWaypoints, so whatever start that call picks, the walk begins at index 0 and
    // goes forward.
    brain.actualWaypoint = 0;
    brain.inverseDirection = false;
    std::vector<int> visits;
    for (size_t i = 0; i < c.visits.size(); ++i) {
        brain.ChangeWaytpoint();
        visits.push_back(brain.actualWaypoint);
    }
    EXPECT_EQ(visits, c.visits);
    EXPECT_EQ(brain.pathEnded, c.pathEnded);
    EXPECT_FALSE(brain.waiting);
    EXPECT_EQ(brain.waitTimer, 0.0f);
}

// On four points, loop goes from 3 back to 0, while ping-pong turns at 3 and at 0 without visiting
// an end twice in a row. Tower defence stops at 3 and reports the end of the path, even with
// ping-pong switched on. On a single point the index has to stay at 0 in either direction, and
// tower defence ends with its first change.
INSTANTIATE_TEST_SUITE_P(
    Modes, AIRouteTest,
    ::testing::Values(RouteCase{"loop", 4, false, false, {1, 2, 3, 0, 1}, false},
                      RouteCase{"pingPong", 4, true, false, {1, 2, 3, 2, 1, 0, 1}, false},
                      RouteCase{"towerDefence", 4, true, true, {1, 2, 3, 3}, true},
                      RouteCase{"pingPongOfOne", 1, true, false, {0, 0, 0}, false},
                      RouteCase{"towerDefenceOfOne", 1, false, true, {0}, true}),
    [](const ::testing::TestParamInfo<RouteCase>& info) { return std::string(info.param.name); });

TEST_F(AIPerceptionTest, AnEmptyRouteLeavesTheBrainStandingAndWithoutARouteItStopsPatrolling) {
    KxAIController& brain = enemy({0, 0, 0});
    world.step();
    brain.actualState = State::Patrol;
    brain.SetWaypoints();
    EXPECT_EQ(brain.actualState, State::FriendlyFollow);
    // A route that exists but holds no points: each of the three calls below must cope without an
    // element to read.
    brain.waypointRoute = world.object("EmptyRoute").addComponent<kx::KxWaypointsRoute>();
    brain.SetWaypoints();
    brain.ChangeWaytpoint();
    brain.GetCLoserWaypoint();
    EXPECT_EQ(brain.actualWaypoint, 0);
    EXPECT_FALSE(brain.agent->hasPath());
}

TEST_F(AIPerceptionTest, EveryRandomisedWaitLiesBetweenAQuarterAndSevenQuartersOfTheMean) {
    KxAIController& brain = enemy({0, 0, 0});
    // A mean of 4 s allows 1 to 7 s, that is 4 minus or plus 3. The draws are random, so many are
    // sampled rather than one compared.
    brain.timeToWait = 4.0f;
    for (int i = 0; i < 200; ++i) {
        brain.SetTimeToWait();
        EXPECT_GE(brain.actualTimeToWait, 1.0f);
        EXPECT_LE(brain.actualTimeToWait, 7.0f);
    }
}

// A brain handed its route after set-up (as a spawner does) heads for the route's first
// waypoint, not for the world origin.
TEST_F(AIPerceptionTest, ARouteGivenAfterSetUpSeedsTheGoalFromItsFirstWaypoint) {
    KxAIController& brain = enemy({6, 0, 6});
    EXPECT_EQ(brain.finalGoal, Vec3(6.0f, 0.0f, 6.0f)); // no route yet: where it stands
    auto* route = world.object("Route").addComponent<kx::KxWaypointsRoute>();
    SceneObject& point = world.object("Waypoint");
    point.node().setPosition(Vec3(-4.0f, 0.0f, 8.0f));
    route->waypoints.push_back(point.ref());
    // The route carries its own mean wait, which SetWaypoints hands to the brain along with the
    // first goal.
    route->timeToWait = 2.0f;
    brain.waypointRoute = route;
    brain.SetWaypoints();
    EXPECT_EQ(brain.finalGoal, Vec3(-4.0f, 0.0f, 8.0f));
    EXPECT_EQ(brain.timeToWait, 2.0f);
}

// ---- allies, friends and the debug label --------------------------------------------------------------

TEST_F(AIPerceptionTest, AnAllyTagWithoutAControllerIsSkippedAtSetUp) {
    SceneObject& parent = world.object("Stray");
    // Placed before the enemy is spawned, so that the brain meets the tagged object during its
    // set-up; neither it nor its parent has a controller.
    world.object("Stray ally", &parent).setTag("AIPlayer");
    KxAIController& brain = enemy({0, 0, 0});
    EXPECT_TRUE(brain.initialized());
    EXPECT_EQ(world.log().errorCount(), 0);
}

TEST_F(AIPerceptionTest, AFriendlyBrainFollowsTheNearestPlayerAndIgnoresEnemiesWithoutARelay) {
    // The local variable hides the fixture's function of the same name, hence the explicit this.
    KxAIController& ally = this->ally({0, 0, 0});
    kx::KxCharacter& near = player({0, 0, 6});
    player({0, 0, -9});
    SceneObject& dummy = world.object("Dummy enemy");
    dummy.setTag("Enemy");
    dummy.node().setPosition(Vec3(0.0f, 0.0f, 3.0f));
    // Tag and collider make the dummy a candidate, and at 3 m the nearest one, but it has none of
    // the components a spawned enemy brings.
    dummy.addComponent<CapsuleCollider>();
    world.step();
    ally.FindPlayers();
    EXPECT_EQ(ally.team, 0);
    ASSERT_TRUE(ally.closestFriend);
    // The friend is held as some object inside the player's hierarchy, not necessarily its root,
    // so descent is checked instead of equality.
    EXPECT_TRUE(ally.closestFriend->node().isDescendantOf(near.object()));
    ASSERT_EQ(ally.charTargetTransform.get(), &dummy);
    world.step(3);
    EXPECT_FALSE(ally.playerIsVisible); // the relay-less enemy is not fought
    EXPECT_EQ(ally.actualState, State::FriendlyFollow);
    EXPECT_TRUE(ally.agent->hasPath()); // walking toward the friend, 6 m away
}

// After a fight the nearest enemy may be out of view: the ally goes back to its friend rather
// than keep aiming at nothing.
TEST_F(AIPerceptionTest, AnAllyWhoseNearestEnemyIsOutOfViewFollowsItsFriendAgain) {
    KxAIController& ally = this->ally({0, 0, 0}); // faces +z
    player({0, 0, 8});
    // Passive, so it does not open a fight, and 5 m behind an ally that faces the other way.
    KxAIController& behind = enemy({0, 0, -5}, 0.0f, R"({"doNotAttackPlayer": true})");
    world.step();
    ally.FindPlayers();
    ASSERT_TRUE(ally.charTargetTransform);
    EXPECT_TRUE(ally.charTargetTransform->node().isDescendantOf(behind.object()));
    ally.actualState = State::AimingPlayer; // as it was against its last enemy
    world.step();
    EXPECT_EQ(ally.actualState, State::FriendlyFollow);
    EXPECT_FALSE(animatorOf(ally).getBool("Aiming"));
}

TEST_F(AIPerceptionTest, ReleasingF1TogglesTheDebugLabel) {
    SceneObject& label = world.object("Label");
    auto* text = label.addComponent<WorldText>();
    KxAIController& brain = enemy({0, 0, 0});
    // Given before the first step, so the brain uses this label and has no need to make its own.
    brain.DebugText = text;
    test::InputDriver input(world.world());
    world.step();
    for (bool shown : {true, false}) {
        // Press and release each get a step of their own, so the brain can see the key go down in
        // one frame and up in a later one.
        input.key("F1", true);
        world.step();
        input.key("F1", false);
        world.step();
        EXPECT_EQ(brain.DebugOn, shown);
        EXPECT_EQ(text->enabled(), shown);
    }
    // The loop ended with the label off, so this direct call turns it on again; the step after it
    // lets the brain write the text.
    brain.SwitchDebug();
    world.step();
    EXPECT_EQ(text->text, "Patrol\nAlarmed= 0\nForgetPlayer= 5");
    EXPECT_EQ(text->color, Color::white);
}

// A brain whose template carries no label gets one above its model when it is first shown.
TEST_F(AIPerceptionTest, F1GivesABrainWithoutALabelOneAboveItsModel) {
    KxAIController& brain = enemy({0, 0, 0});
    test::InputDriver input(world.world());
    world.step();
    // Makes sure the template really brings no label, as otherwise the rest would prove nothing.
    ASSERT_FALSE(brain.DebugText);
    input.key("F1", true);
    world.step();
    input.key("F1", false);
    world.step(2);
    ASSERT_TRUE(brain.DebugText);
    // As a child of the model, the label moves along with it.
    EXPECT_EQ(brain.DebugText->object().node().parentObject(), brain.model());
    EXPECT_TRUE(brain.DebugText->enabled());
    EXPECT_EQ(brain.DebugText->text, "Patrol\nAlarmed= 0\nForgetPlayer= 5");
}

} // namespace
