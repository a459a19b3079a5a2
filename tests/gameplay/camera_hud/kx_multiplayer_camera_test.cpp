/*
 * Exercises the shared top-down camera on the rig template in a simulated world: which point it
 * frames, how the spread of the players sets its height offset, and when and where its four walls
 * stand. Tests spawn a rig, set its public fields, pass player references to MultiplayerCam and
 * advance the world before reading the results. The fixture holds the latest rig and a running
 * player count, and the world carries over between rows of the table test, so each row removes its
 * own objects. The last test builds a rig by hand, without a camera.
 */
#include "engine/content/content_store.h"
#include "engine/physics/box_collider.h"
#include "engine/render/camera.h"
#include "engine/scene/world.h"
#include "gameplay/actors/kx_actor_utils.h"
#include "gameplay/camera_hud/kx_top_down_mutiplayer_cam.h"
#include "support/actor_fixture.h"

#include <gtest/gtest.h>

using namespace engine;
using kx::KxTopDownMutiplayerCam;

namespace {

constexpr const char* kSharedRig = "templates/cameras/multiplayer_camera.json";

// Compares each axis on its own, so a failure names the axis that is off. The tolerance is per
// component, not a limit on the length of the difference.
void expectVecNear(const Vec3& actual, const Vec3& expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The shipped shared rig over a floor, framing players made of an actor object with a model
// (the object carrying the relay) below it.
class MultiplayerCameraTest : public ::testing::Test, public test::ActorFixture {
protected:
    void SetUp() override {
        // The box is 1 high and centred at y = -0.5, which puts its top at y = 0, the height at
        // which the wall test expects the view edges to land.
        SceneObject& floor = world.object("Floor");
        floor.node().setPosition(Vec3(0.0f, -0.5f, 0.0f));
        floor.setLayer(world->layers().indexOf("Floor"));
        floor.addComponent<BoxCollider>()->size = Vec3(400.0f, 1.0f, 400.0f);
    }

    // Keeps the new instance in `rig`, replacing the previous pointer without destroying that
    // object. A test that spawns repeatedly must destroy the old rig before calling again.
    KxTopDownMutiplayerCam& spawnRig(const Vec3& position = Vec3(0.0f)) {
        TemplateRef rigTemplate = world->content().loadTemplate(kSharedRig);
        EXPECT_TRUE(rigTemplate);
        InstantiateOptions options;
        options.position = position;
        rig = world->instantiate(rigTemplate, options);
        return *rig->getComponent<KxTopDownMutiplayerCam>();
    }

    // A player's actor object; its model (returned in `model`) is where the camera looks.
    ObjectRef player(const Vec3& position, SceneObject** model = nullptr) {
        // The counter gives every actor in a test its own name: Player1, Player2 and so on.
        SceneObject& actor = world.object("Player" + std::to_string(++players));
        SceneObject& body = world.object("Model", &actor);
        body.addComponent<kx::KxActorUtils>();
        // Only the model is moved, not the actor. The expected framed points therefore hold only
        // if the camera goes through the relay to the model instead of reading the actor's
        // position.
        body.node().setPosition(position);
        if (model) *model = &body;
        return actor.ref();
    }

    std::vector<ObjectRef> playersAt(const std::vector<Vec3>& positions) {
        std::vector<ObjectRef> out;
        for (const Vec3& position : positions)
            out.push_back(player(position));
        return out;
    }

    Vec3 framedPoint(const KxTopDownMutiplayerCam& cam) const {
        return cam.multiplayerCamTarget->node().position();
    }

    SceneObject* rig = nullptr;
    int players = 0;
};

// ---- framing and distance ------------------------------------------------------------------

TEST_F(MultiplayerCameraTest, TheNumberOfPlayersPicksHowTheSpreadMovesTheCamera) {
    struct Case {
        const char* name;
        std::vector<Vec3> positions;
        // Smallest spread in x, largest in y. The table shows the lower limit growing with the
        // number of players.
        Vec2 range;
        float factor;
        bool collisions;
        // The rows that expect -1 are those where the spread leaves the offset alone: walls on, or
        // three or more players out of range.
        float expectedOffset;
        Vec3 expectedFramed; // the mean moved by minus the correction (-3) on each axis
    };
    // With a range of 8 to 50, two players need a spread above 8, three above 2 * 8 = 16 and four
    // above 2.5 * 8 = 20. The "19 apart" row measures sqrt(19 * 19 + 1), about 19.03, so it stays
    // below 20. In the factor row the spread of 20 becomes 20 * 1.5 = 30.
    const Case cases[] = {
        {"one player is framed exactly, 2 closer", {{4, 0, 2}}, {10, 40}, 1.0f, false, -2.0f, {4, 0, 2}},
        {"two players 30 apart", {{-15, 0, 0}, {15, 0, 0}}, {8, 50}, 1.0f, false, 30.0f, {3, 3, 3}},
        {"two, the factor scales the spread",
         {{0, 0, 0}, {0, 0, 20}},
         {8, 50},
         1.5f,
         false,
         30.0f,
         {3, 3, 13}},
        {"two closer than the range fall back to the last height",
         {{0, 0, 0}, {5, 0, 0}},
         {8, 50},
         1.0f,
         false,
         0.0f,
         {5.5f, 3, 3}},
        {"two with the walls keep their distance",
         {{-15, 0, 0}, {15, 0, 0}},
         {8, 50},
         1.0f,
         true,
         -1.0f,
         {3, 3, 3}},
        {"three 12 apart: below twice the minimum",
         {{0, 0, 0}, {6, 0, 0}, {12, 0, 0}},
         {8, 50},
         1.0f,
         false,
         -1.0f,
         {9, 3, 3}},
        {"three 20 apart", {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}}, {8, 50}, 1.0f, false, 20.0f, {13, 3, 3}},
        {"three beyond the maximum",
         {{0, 0, 0}, {30, 0, 0}, {60, 0, 0}},
         {8, 50},
         1.0f,
         false,
         -1.0f,
         {33, 3, 3}},
        {"four 19 apart: below 2.5 times the minimum",
         {{0, 0, 0}, {19, 0, 0}, {0, 0, 1}, {19, 0, 1}},
         {8, 50},
         1.0f,
         false,
         -1.0f,
         {12.5f, 3, 3.5f}},
        {"four 21 apart",
         {{0, 0, 0}, {21, 0, 0}, {10, 0, 0}, {11, 0, 0}},
         {8, 50},
         1.0f,
         false,
         21.0f,
         {13.5f, 3, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KxTopDownMutiplayerCam& cam = spawnRig();
        // Set after spawning, to replace what the template brought, and before the world steps, so
        // that the first update already uses the row's values.
        cam.targetHeightVariation = c.range;
        cam.targetHeightDistanceFactor = c.factor;
        cam.useCameraColisions = c.collisions;
        const std::vector<ObjectRef> framed = playersAt(c.positions);
        cam.MultiplayerCam(framed);
        world.step(5);
        EXPECT_NEAR(cam.targetHeightOffset, c.expectedOffset, 1e-4f);
        expectVecNear(framedPoint(cam), c.expectedFramed, 1e-4f);
        // The camera follows its own target object, even when a single player is framed.
        EXPECT_EQ(cam.TargetToFollow, cam.multiplayerCamTarget);
        // Each row needs a fresh rig: the row that falls back to the last height expects 0, which
        // a height remembered from an earlier row would spoil.
        world->destroyImmediate(*rig);
        for (const ObjectRef& actor : framed)
            world->destroyImmediate(*actor);
    }
}

TEST_F(MultiplayerCameraTest, TwoPlayersLeavingTheRangeKeepTheHeightBeforeTheLastInRangeStep) {
    KxTopDownMutiplayerCam& cam = spawnRig();
    cam.targetHeightVariation = Vec2(8.0f, 50.0f);
    SceneObject* a = nullptr;
    SceneObject* b = nullptr;
    cam.MultiplayerCam({player(Vec3(-15, 0, 0), &a), player(Vec3(15, 0, 0), &b)});
    // Several steps in range let the remembered height settle at 30 too. It trails the current one
    // by a step, so after a single step the fallback could still be an older value.
    world.step(10);
    EXPECT_FLOAT_EQ(cam.targetHeightOffset, 30.0f);
    b->node().setPosition(Vec3(45, 0, 0)); // 60 apart
    world.step(10);
    EXPECT_FLOAT_EQ(cam.targetHeightOffset, 30.0f);
    b->node().setPosition(Vec3(5, 0, 0)); // 20 apart: back in range
    // One step is enough, as the offset takes the new spread at once instead of easing towards it.
    world.step(1);
    EXPECT_FLOAT_EQ(cam.targetHeightOffset, 20.0f);
}

TEST_F(MultiplayerCameraTest, EmptyAndDestroyedPlayersAreSkippedAndTheLiveCountPicksTheCase) {
    KxTopDownMutiplayerCam& cam = spawnRig();
    cam.targetHeightVariation = Vec2(8.0f, 50.0f);
    SceneObject& noRelay = world.object("Spectator");
    SceneObject* far = nullptr;
    cam.MultiplayerCam({player(Vec3(0, 0, 0)), ObjectRef(), noRelay.ref(), player(Vec3(12, 0, 0)),
                        player(Vec3(30, 0, 0), &far)});
    // Five references go in and three stay: the empty one and the object without a relay are
    // dropped on entry.
    ASSERT_EQ(cam.playersGO.size(), 3u);
    EXPECT_FLOAT_EQ(cam.MostDistantPlayer(), 30.0f);
    world.step(2);
    EXPECT_FLOAT_EQ(cam.targetHeightOffset, 30.0f); // three players: 16 < 30 < 50

    world->destroyImmediate(*far);
    // Written straight into the list, past the filtering in MultiplayerCam. The list now holds
    // four entries with two live, so the two-player limits must apply; by list size the limit
    // would be 20 and a spread of 12 would fail it.
    cam.playersGO.push_back(ObjectRef());
    world.step(2);
    EXPECT_FLOAT_EQ(cam.MostDistantPlayer(), 12.0f);
    EXPECT_FLOAT_EQ(cam.targetHeightOffset, 12.0f); // two live players: 8 < 12 < 50
    // The mean of the live players is (6, 0, 0), and the shift of 3 on each axis gives (9, 3, 3).
    expectVecNear(framedPoint(cam), Vec3(9, 3, 3), 1e-4f);
}

// ---- walls ---------------------------------------------------------------------------------

TEST_F(MultiplayerCameraTest, WallsRiseThreeSecondsAfterAResetAndStandWhereTheViewEdgesMeetTheFloor) {
    // Two players with the walls on: the distance stays, so a rig placed on its framed point
    // holds still and the walls can be checked against its camera.
    KxTopDownMutiplayerCam& cam = spawnRig(Vec3(3, 3, 3));
    cam.useCameraColisions = true;
    // Any other offset would hold the rig away from its framed point, and the camera would move
    // while the walls are being checked.
    cam.targetHeightOffset = 0.0f;
    cam.MultiplayerCam({player(Vec3(-10, 0, 0)), player(Vec3(10, 0, 0))});
    // Must come before the helpers below: allActive is true for an empty list, and the loop
    // further down indexes four walls.
    ASSERT_EQ(cam.walls.size(), 4u);
    auto anyActive = [&] {
        bool any = false;
        for (const ObjectRef& wall : cam.walls)
            any = any || wall->activeSelf();
        return any;
    };
    auto allActive = [&] {
        bool all = true;
        for (const ObjectRef& wall : cam.walls)
            all = all && wall->activeSelf();
        return all;
    };
    // 2.9 s and then 3.2 s in total bracket the three-second delay, with room for the length of a
    // step.
    world.run(2.9f);
    EXPECT_FALSE(anyActive());
    world.run(0.3f);
    EXPECT_TRUE(allActive());

    const Camera* lens = rig->getComponentInChildren<Camera>(true);
    const Vec3 eye = lens->node().position();
    const Vec4 margin = cam.camaraLimitBounds;
    // Viewport points in the middle of each edge, moved inwards by that edge's margin and taken 10
    // units in front of the camera. Their order matches the order of the walls.
    const Vec3 edges[4] = {{margin.x, 0.5f, 10.0f},
                           {1.0f - margin.y, 0.5f, 10.0f},
                           {0.5f, margin.z, 10.0f},
                           {0.5f, 1.0f - margin.w, 10.0f}};
    ASSERT_EQ(cam.cameraBounds.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const Vec3 bound = lens->viewportToWorldPoint(edges[i]);
        expectVecNear(cam.cameraBounds[i], bound, 1e-3f);
        // Extends the ray from the eye through the bound until y is 0. With the eye at height 20
        // and the bound at 12, the factor is 20 / 8 = 2.5 and the height 20 - 8 * 2.5 = 0. This
        // needs the bound to lie below the eye.
        const Vec3 onFloor = eye + (bound - eye) * (eye.y / (eye.y - bound.y));
        expectVecNear(cam.walls[i]->node().position(), Vec3(onFloor.x, 0.0f, onFloor.z), 1e-2f);
    }
    // Left, right, bottom, top of the picture.
    auto seen = [&](int i) { return lens->worldToViewportPoint(cam.walls[i]->node().position()); };
    // Projects the walls back into the picture, which checks independently of the ray arithmetic
    // that each index stands on its own side.
    EXPECT_LT(seen(0).x, 0.1f);
    EXPECT_GT(seen(1).x, 0.9f);
    EXPECT_LT(seen(2).y, 0.1f);
    EXPECT_GT(seen(3).y, 0.9f);

    // Lowers the walls at once and starts the full delay again, even though they were already up.
    cam.ResetWalls();
    EXPECT_FALSE(anyActive());
    world.run(2.9f);
    EXPECT_FALSE(anyActive());
    world.run(0.3f);
    EXPECT_TRUE(allActive());
}

TEST_F(MultiplayerCameraTest, WithoutWallCollisionsTheWallsStayDown) {
    KxTopDownMutiplayerCam& cam = spawnRig();
    cam.MultiplayerCam({player(Vec3(-10, 0, 0)), player(Vec3(10, 0, 0))});
    // Longer than the three-second delay, so walls that were merely waiting would be up by now.
    world.run(4.0f);
    for (const ObjectRef& wall : cam.walls)
        EXPECT_FALSE(wall->activeSelf());
}

TEST_F(MultiplayerCameraTest, ARigWithoutCameraOrWithAMissingWallStillFramesItsPlayers) {
    SceneObject& bare = world.object("SharedRig");
    auto* cam = bare.addComponent<KxTopDownMutiplayerCam>();
    SceneObject& gone = world.object("GoneWall");
    SceneObject& wall = world.object("Wall");
    wall.node().setPosition(Vec3(1, 2, 3));
    cam->walls = {gone.ref(), wall.ref()};
    // Destroyed after the list is filled, which leaves a dead reference ahead of the live one. The
    // live wall must still be raised.
    world->destroyImmediate(gone);
    cam->useCameraColisions = true;
    cam->MultiplayerCam({player(Vec3(0, 0, 0)), player(Vec3(0, 0, 10))});
    world.run(3.5f);
    // The mean (0, 0, 5) plus 3 on each axis; framing does not depend on a camera being present.
    expectVecNear(framedPoint(*cam), Vec3(3, 3, 8), 1e-4f);
    EXPECT_TRUE(wall.activeSelf());
    expectVecNear(wall.node().position(), Vec3(1, 2, 3), 0.0f); // no camera: no edge rays
    for (const Vec3& bound : cam->cameraBounds)
        expectVecNear(bound, Vec3(0.0f), 0.0f);
}

} // namespace
