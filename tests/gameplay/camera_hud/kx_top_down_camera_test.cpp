/*
 * Checks the top-down camera component on its shipped rig, then the three shipped rig templates as
 * content. The first fixture instantiates the single-player rig and drives it frame by frame;
 * expected positions come from closed formulas or from replaying the world's random generator, so
 * no recorded values are needed. Shake tests copy that generator before a step and rebuild the
 * same offset afterwards, which ties them to the order of the component's random draws. The second
 * fixture supplies a floor and a target and checks each template's structure, framing and layers.
 */
#include "engine/audio/audio_listener.h"
#include "engine/content/content_store.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "engine/scene/world.h"
#include "gameplay/actors/kx_actor_utils.h"
#include "gameplay/camera_hud/kx_3rd_person_camera.h"
#include "gameplay/camera_hud/kx_top_down_camera.h"
#include "gameplay/camera_hud/kx_top_down_mutiplayer_cam.h"
#include "support/actor_fixture.h"
#include "support/input_driver.h"

#include <gtest/gtest.h>

using namespace engine;
using kx::KxTopDownCamera;

namespace {

// Frame counts in the tests are worked out from this step: a 0.2 s shake, for example, spans ten
// frames. Changing it means redoing the expected times left.
constexpr float kFrame = 0.02f;
constexpr const char* kTopDownRig = "templates/cameras/top_down_camera.json";

// Compares per axis, so the tolerance is not a distance. A tolerance of 0 demands exact equality,
// which the shake tests use to show that a frame moved nothing.
void expectVecNear(const Vec3& actual, const Vec3& expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Tells a real zero offset from the NaN or infinity that dividing by a zero duration would give.
bool finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The rig's move in one frame of a running shake, replayed from the generator as it was before
// that frame: one draw per axis in [-amplitude, amplitude], faded, eased by `fraction`.
Vec3 replayShakeMove(Random generator, float amplitude, float fade, float fraction) {
    // The generator came in by value, so these draws advance only the copy. Separate statements
    // fix the order x, y, z; as arguments of one constructor call the order would be unspecified
    // and the axes could swap values.
    Vec3 offset;
    offset.x = generator.range(-amplitude, amplitude);
    offset.y = generator.range(-amplitude, amplitude);
    offset.z = generator.range(-amplitude, amplitude);
    return offset * fade * fraction;
}

// The shipped single-player rig, started, with no target (so only a shake moves it).
class TopDownCameraTest : public ::testing::Test, public test::ActorFixture {
protected:
    // A fatal assertion in SetUp keeps the test body from running, so the tests can use rig and
    // camera without checking them again.
    void SetUp() override {
        TemplateRef rigTemplate = world->content().loadTemplate(kTopDownRig);
        ASSERT_TRUE(rigTemplate);
        rig = world->instantiate(rigTemplate);
        ASSERT_NE(rig, nullptr);
        camera = rig->getComponent<KxTopDownCamera>();
        ASSERT_NE(camera, nullptr);
        world.step(1);
    }

    // Steps one frame and returns how far it moved the rig's local position.
    Vec3 stepMove(float frameSeconds = kFrame) {
        const Vec3 before = rig->node().localPosition();
        world.step(1, frameSeconds);
        return rig->node().localPosition() - before;
    }

    // Steps one frame and checks the rig's move against the replayed shake of that frame.
    void expectShakeFrame(float amplitude, float timeLeftAfter, float duration, float smoothness,
                          float frameSeconds = kFrame) {
        // Must be copied before the step, because the frame draws from this same generator.
        // Another draw earlier in that frame would shift the three values and break the replay.
        const Random before = world->random();
        const Vec3 moved = stepMove(frameSeconds);
        // For a shot of factor 3 lasting 0.2 s, the first frame leaves 0.18 s: the random offset
        // is scaled by 0.18 / 0.2 = 0.9, and the rig covers smoothness * 0.02 of that.
        expectVecNear(moved,
                      replayShakeMove(before, amplitude, timeLeftAfter / duration, smoothness * frameSeconds),
                      1e-5f);
    }

    SceneObject* rig = nullptr;
    KxTopDownCamera* camera = nullptr;
};

// ---- follow and distance -------------------------------------------------------------------

TEST_F(TopDownCameraTest, FollowAndDistanceEaseByTheirRatesPerSecondAsAClosedFormLerp) {
    struct Case {
        const char* name;
        float FollowSpeed;
        float HeightSpeed;
        float frameSeconds;
        int frames;
    };
    // In the last case 80 * 0.02 = 1.6 and 60 * 0.02 = 1.2 are both clamped to 1, so nothing of
    // the gap remains after a single frame and the rig must not overshoot.
    const Case cases[] = {
        {"default rates", 1.0f, 1.0f, kFrame, 30},
        {"shipped rates", 4.0f, 2.0f, kFrame, 40},
        {"longer frames", 3.0f, 0.5f, 0.05f, 12},
        {"a rate above one per frame arrives at once", 80.0f, 60.0f, kFrame, 1},
    };
    SceneObject& target = world.object("Target");
    camera->TargetToFollow = target.ref();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one rig, so each sets position, rates and heights afresh before
        // stepping; otherwise it would start where the previous one ended.
        const Vec3 start(2.0f, 0.0f, -1.0f);
        const Vec3 goal(10.0f, 1.0f, 4.0f);
        rig->node().setPosition(start);
        target.node().setPosition(goal);
        camera->FollowSpeed = c.FollowSpeed;
        camera->HeightSpeed = c.HeightSpeed;
        camera->ActualHeight = 5.0f;
        camera->TargetHeight = 20.0f;
        camera->targetHeightOffset = -1.0f;
        world.step(c.frames, c.frameSeconds);

        // Each frame keeps 1 - rate * frame time of the remaining gap, so n frames keep that share
        // to the power n. With the shipped rates, 1 - 4 * 0.02 = 0.92 and 0.92^40 is about 0.036,
        // which leaves x near 10 - 8 * 0.036 = 9.7. The formula holds because the target stands
        // still meanwhile.
        const float followKeep =
            std::pow(1.0f - std::min(1.0f, c.FollowSpeed * c.frameSeconds), float(c.frames));
        const float heightKeep =
            std::pow(1.0f - std::min(1.0f, c.HeightSpeed * c.frameSeconds), float(c.frames));
        expectVecNear(rig->node().position(), goal + (start - goal) * followKeep, 1e-3f);
        // The goal is TargetHeight plus targetHeightOffset, 20 - 1 = 19, approached from 5. At the
        // shipped rate 0.96^40 is about 0.195, so the value ends near 19 - 14 * 0.195 = 16.3.
        const float height = 19.0f + (5.0f - 19.0f) * heightKeep;
        EXPECT_NEAR(camera->ActualHeight, height, 1e-3f);
        // The height is applied as a distance along the offset node's local z axis, not as a world
        // y coordinate.
        expectVecNear(camera->CameraOffset->node().localPosition(), Vec3(0.0f, 0.0f, height), 1e-3f);
    }
}

// The two halves take away one dependency each: first there is no target, then a target but no
// offset node. Following and easing of the height must not depend on the offset node being alive.
TEST_F(TopDownCameraTest, WithoutTargetTheRigStaysAndWithoutOffsetNodeItStillFollows) {
    rig->node().setPosition(Vec3(1.0f, 0.0f, 1.0f));
    world.step(10);
    expectVecNear(rig->node().position(), Vec3(1.0f, 0.0f, 1.0f), 1e-6f);

    SceneObject& target = world.object("Target");
    target.node().setPosition(Vec3(6.0f, 0.0f, 1.0f));
    camera->TargetToFollow = target.ref();
    // Destroyed while the component still refers to it, so the following frames run with a
    // reference whose object is gone.
    world->destroyImmediate(*camera->CameraOffset);
    const float heightBefore = camera->ActualHeight;
    camera->TargetHeight = 30.0f;
    world.step(10);
    // The rates here are the template's own, so the bounds ask only for clear progress from x = 1
    // toward 6 and for a rising height, not for exact values.
    EXPECT_GT(rig->node().position().x, 2.0f);
    EXPECT_GT(camera->ActualHeight, heightBefore);
}

// ---- shakes --------------------------------------------------------------------------------

TEST_F(TopDownCameraTest, ShakeAmplitudeFadesWithTheShareOfTimeLeft) {
    struct Case {
        const char* name;
        bool explosion;
        float factor;
        float duration;
        int framesBefore; // frames of the shake run before the checked one
        float frameSeconds;
    };
    // The cases run one after another on the same rig and cover both kinds of shake, early and
    // late frames, and a frame time other than the default.
    const Case cases[] = {
        {"shot, first frame", false, 3.0f, 0.2f, 0, kFrame},
        {"shot, near its end", false, 3.0f, 0.2f, 8, kFrame},
        {"explosion, half way", true, 5.0f, 1.0f, 24, kFrame},
        {"explosion, longer frames", true, 2.0f, 0.6f, 3, 0.05f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.explosion) {
            camera->ExplosionShake(c.factor, c.duration);
        } else {
            camera->Shake(c.factor, c.duration);
        }
        world.step(c.framesBefore, c.frameSeconds);
        // Shots and explosions ease with separate smoothness values; using the wrong one would
        // scale the whole expected move.
        const float smoothness = c.explosion ? camera->shakeExpSmoothness : camera->shakeSmoothness;
        // The + 1 counts the checked frame itself, because its time is taken off before the fade
        // is computed. Half way through the explosion this gives 1 - 25 * 0.02 = 0.5, so half the
        // amplitude; near the end of the shot 0.2 - 9 * 0.02 = 0.02, a tenth of it.
        const float timeLeftAfter = c.duration - float(c.framesBefore + 1) * c.frameSeconds;
        expectShakeFrame(c.factor, timeLeftAfter, c.duration, smoothness, c.frameSeconds);
        world.run(c.duration + 0.2f, c.frameSeconds); // let it end before the next case
        EXPECT_FALSE(camera->isShaking || camera->isExpShaking);
    }
}

// The first shake still has 0.04 s left when the second arrives. Nothing of it may survive:
// neither its factor, nor its duration as the divisor of the fade, nor its remaining time.
TEST_F(TopDownCameraTest, ASecondShotRestartsTheShakeWithTheNewFactorAndDuration) {
    camera->Shake(2.0f, 0.1f);
    world.step(3);
    camera->Shake(4.0f, 0.51f);
    expectShakeFrame(4.0f, 0.49f, 0.51f, camera->shakeSmoothness);
    // 0.51 s lasts 26 frames of 0.02 s; the 27th finds the time left below 0 and ends it.
    world.step(25);
    // 26 frames take 0.52 s off 0.51 s, so the timer is already at -0.01 while the flag is still
    // set; the end is noticed only in the next frame.
    EXPECT_TRUE(camera->isShaking);
    EXPECT_NEAR(camera->actualShakeTimer, -0.01f, 1e-4f);
    expectVecNear(stepMove(), Vec3(0.0f), 0.0f);
    EXPECT_FALSE(camera->isShaking);
    // Ending a shake loads the timer with the duration again instead of leaving it below 0.
    EXPECT_FLOAT_EQ(camera->actualShakeTimer, 0.51f);
}

// Each kind of shake has its own flag and timer, and the explosion takes precedence. While it
// runs, the shot's timer is frozen rather than counted down unseen.
TEST_F(TopDownCameraTest, AnExplosionDuringAShotShakeRunsAloneThenTheShotContinuesFromItsTimeLeft) {
    camera->Shake(3.0f, 0.31f);
    world.step(5); // 0.21 s of the shot left
    camera->ExplosionShake(5.0f, 0.15f);
    expectShakeFrame(5.0f, 0.13f, 0.15f, camera->shakeExpSmoothness);
    // With the frame already checked this makes eight, 0.16 s against a duration of 0.15 s, so the
    // explosion's time is used up but its flag is cleared only in the ninth.
    world.step(7);
    EXPECT_TRUE(camera->isExpShaking);
    EXPECT_NEAR(camera->actualShakeTimer, 0.21f, 1e-5f); // the shot waits meanwhile
    expectVecNear(stepMove(), Vec3(0.0f), 0.0f);         // the explosion ends; nothing moves
    EXPECT_FALSE(camera->isExpShaking);
    EXPECT_TRUE(camera->isShaking);
    // The shot resumes at 0.21 - 0.02 = 0.19 s and still fades against its own 0.31 s, not against
    // the explosion's duration.
    expectShakeFrame(3.0f, 0.19f, 0.31f, camera->shakeSmoothness);
}

// The fade divides by the duration, so zero and negative durations are the edge cases of that
// division; both must yield an exact zero offset and end within one frame.
TEST_F(TopDownCameraTest, AShakeWithoutDurationEndsAtOnceWithoutMovingTheRig) {
    struct Case {
        const char* name;
        bool explosion;
        float duration;
    };
    const Case cases[] = {
        {"shot, zero", false, 0.0f},
        {"shot, negative", false, -0.5f},
        {"explosion, zero", true, 0.0f},
        {"explosion, negative", true, -1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.explosion) {
            camera->ExplosionShake(4.0f, c.duration);
        } else {
            camera->Shake(4.0f, c.duration);
        }
        // Asked directly before any frame has passed, while the shake is still flagged as running,
        // so the calculation itself has to cope with the duration.
        const Vec3 faded = camera->CalculateRandomShake(4.0f, c.explosion);
        EXPECT_TRUE(finite(faded));
        expectVecNear(faded, Vec3(0.0f), 0.0f);
        expectVecNear(stepMove(), Vec3(0.0f), 0.0f);
        EXPECT_TRUE(finite(rig->node().localPosition()));
        EXPECT_FALSE(c.explosion ? camera->isExpShaking : camera->isShaking);
    }
}

// ---- blood layer ---------------------------------------------------------------------------

TEST_F(TopDownCameraTest, KeyBTogglesTheBloodLayerOfTheRigsCameraOnly) {
    test::InputDriver input(world.world());
    Camera* lens = rig->getComponentInChildren<Camera>(true);
    ASSERT_NE(lens, nullptr);
    const int blood = world->layers().indexOf("Blood");
    ASSERT_GE(blood, 0);
    // Every layer bit except the blood layer's, used to show that the toggle leaves the rest of
    // the mask alone.
    const LayerMask others{LayerMask::all().bits & ~LayerMask::of(blood).bits};
    // The release gets a frame of its own, so that the next call is seen as a new key press and
    // not as a key still held.
    auto pressB = [&] {
        input.key("B", true);
        world.step(1);
        input.key("B", false);
        world.step(1);
    };
    ASSERT_TRUE(lens->seesLayer(blood));
    pressB();
    EXPECT_FALSE(lens->seesLayer(blood));
    EXPECT_EQ(lens->cullingMask.bits & others.bits, others.bits);
    pressB();
    EXPECT_TRUE(lens->seesLayer(blood));
    EXPECT_EQ(lens->cullingMask, LayerMask::all());

    // Without its camera the key changes nothing: the next camera still starts with blood shown.
    world->destroyImmediate(lens->object());
    pressB();
    SceneObject& replacement = world.object("Camera", camera->CameraOffset.get());
    Camera* fresh = replacement.addComponent<Camera>();
    pressB();
    // Had the press without a camera flipped a remembered state, this press would flip it back and
    // leave the layer visible.
    EXPECT_FALSE(fresh->seesLayer(blood));
}

// ---- the shipped rig templates -------------------------------------------------------------

class CameraRigTemplatesTest : public ::testing::Test, public test::ActorFixture {
protected:
    // The floor box is 1 unit thick and centred at y = -0.5, which puts its top at y = 0, the
    // plane the rigs are spawned on.
    void SetUp() override {
        SceneObject& floor = world.object("Floor");
        floor.node().setPosition(Vec3(0.0f, -0.5f, 0.0f));
        floor.setLayer(world->layers().indexOf("Floor"));
        floor.addComponent<BoxCollider>()->size = Vec3(200.0f, 1.0f, 200.0f);
        target = &world.object("Target");
    }

    // Reports a missing template with EXPECT and returns null, because the fatal ASSERT macros
    // cannot be used in a function that returns a value. Callers therefore assert on the result.
    SceneObject* spawnRig(const char* path, const Vec3& position) {
        TemplateRef rigTemplate = world->content().loadTemplate(path);
        EXPECT_TRUE(rigTemplate) << path;
        if (!rigTemplate) return nullptr;
        InstantiateOptions options;
        options.position = position;
        return world->instantiate(rigTemplate, options);
    }

    SceneObject* target = nullptr;
};

TEST_F(CameraRigTemplatesTest, EachRigHasItsComponentOffsetNodeAndATaggedCameraThatDrawsBlood) {
    const int blood = world->layers().indexOf("Blood");
    for (const char* path :
         {"templates/cameras/top_down_camera.json", "templates/cameras/multiplayer_camera.json",
          "templates/cameras/third_person_camera.json"}) {
        SCOPED_TRACE(path);
        SceneObject* rig = spawnRig(path, Vec3(0.0f));
        ASSERT_NE(rig, nullptr);
        // The lookup by the base top-down type has to succeed on all three rigs, the multiplayer
        // and third-person ones included.
        auto* follow = rig->getComponent<KxTopDownCamera>();
        ASSERT_NE(follow, nullptr);
        SceneObject* offset = follow->CameraOffset.get();
        ASSERT_NE(offset, nullptr);
        EXPECT_EQ(offset->name(), "CameraOffset");
        EXPECT_TRUE(offset->node().isDescendantOf(*rig));
        Camera* lens = offset->getComponentInChildren<Camera>(true);
        ASSERT_NE(lens, nullptr);
        EXPECT_EQ(lens->object().tag(), "MainCamera");
        EXPECT_NE(lens->getComponent<AudioListener>(), nullptr);
        EXPECT_TRUE(lens->seesLayer(blood));
        // Removed before the next rig is spawned, so that only one object tagged as the main
        // camera stands in the world at a time.
        world->destroyImmediate(*rig);
    }
    EXPECT_EQ(world.log().errorCount(), 0);
}

TEST_F(CameraRigTemplatesTest, TopDownRigsFrameTheTargetFromAbout55DegreesWithPositiveDistanceFarther) {
    struct Case {
        const char* path;
        bool shared;
    };
    const Case cases[] = {{"templates/cameras/top_down_camera.json", false},
                          {"templates/cameras/multiplayer_camera.json", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Spawned away from the origin, where the target stands, so a centred target proves that
        // the rig travelled there.
        SceneObject* rig = spawnRig(c.path, Vec3(6.0f, 0.0f, -4.0f));
        ASSERT_NE(rig, nullptr);
        auto* follow = rig->getComponent<KxTopDownCamera>();
        // The shared rig receives a list of targets through its own component, and the target
        // needs a child with actor utilities; the single rig just takes one reference.
        if (c.shared) {
            SceneObject& model = world.object("Model", target);
            model.addComponent<kx::KxActorUtils>();
            rig->getComponent<kx::KxTopDownMutiplayerCam>()->MultiplayerCam({target->ref()});
        } else {
            follow->TargetToFollow = target->ref();
        }
        world.run(6.0f);
        const Camera* lens = rig->getComponentInChildren<Camera>(true);
        // In viewport coordinates 0.5, 0.5 is the centre of the picture and z is the distance from
        // the camera along its view axis, so z can be compared with the distance goal directly.
        const Vec3 seen = lens->worldToViewportPoint(Vec3(0.0f));
        EXPECT_NEAR(seen.x, 0.5f, 0.01f);
        EXPECT_NEAR(seen.y, 0.5f, 0.01f);
        const float distanceGoal = follow->TargetHeight + follow->targetHeightOffset;
        EXPECT_NEAR(seen.z, distanceGoal, 0.05f);
        EXPECT_GT(distanceGoal, 10.0f);
        // The forward vector has unit length, so its y is minus the sine of the downward angle:
        // about -0.819 at 55 degrees.
        const float elevation = toDegrees(std::asin(-lens->node().forward().y));
        EXPECT_NEAR(elevation, 55.0f, 1.0f);
        // Follows from the two checks above: at least 10 units away at 55 degrees gives 10 *
        // 0.819, about 8.2 units above the target.
        EXPECT_GT(lens->node().position().y, 8.0f);

        // A larger distance moves the camera away along its view axis; the target stays centred.
        follow->TargetHeight += 10.0f;
        // Long enough for the eased distance to settle again; the tolerance below is wider than
        // before because the last part of the gap closes slowly.
        world.run(8.0f);
        const Vec3 farther = lens->worldToViewportPoint(Vec3(0.0f));
        EXPECT_NEAR(farther.z, distanceGoal + 10.0f, 0.1f);
        EXPECT_NEAR(farther.x, 0.5f, 0.01f);
        EXPECT_NEAR(farther.y, 0.5f, 0.01f);
        world->destroyImmediate(*rig);
    }
}

TEST_F(CameraRigTemplatesTest, SharedRigHasFourInactiveWallsAndTheThirdPersonRigAnAimReferenceAhead) {
    SceneObject* shared = spawnRig("templates/cameras/multiplayer_camera.json", Vec3(0.0f));
    ASSERT_NE(shared, nullptr);
    const auto* cam = shared->getComponent<kx::KxTopDownMutiplayerCam>();
    ASSERT_EQ(cam->walls.size(), 4u);
    const int playerLayer = world->layers().indexOf("PlayerCharacter");
    for (const ObjectRef& wall : cam->walls) {
        ASSERT_TRUE(wall);
        // The walls ship switched off, yet their layer must already be set to collide with
        // players, so that activating them is enough to make them block.
        EXPECT_FALSE(wall->activeSelf());
        EXPECT_NE(wall->getComponent<BoxCollider>(), nullptr);
        EXPECT_TRUE(world->system<PhysicsWorld>().layersCollide(wall->layer(), playerLayer));
    }

    SceneObject* orbit = spawnRig("templates/cameras/third_person_camera.json", Vec3(0.0f));
    ASSERT_NE(orbit, nullptr);
    const auto* third = orbit->getComponent<kx::Kx3rdPersonCamera>();
    ASSERT_NE(third, nullptr);
    ASSERT_TRUE(third->aimingPos);
    const Camera* lens = orbit->getComponentInChildren<Camera>(true);
    // Projecting the aim reference shows that it lies on the camera's view axis; a z above 5 also
    // proves that it is in front of the lens and not behind it.
    const Vec3 aim = lens->worldToViewportPoint(third->aimingPos->node().position());
    EXPECT_NEAR(aim.x, 0.5f, 1e-3f);
    EXPECT_NEAR(aim.y, 0.5f, 1e-3f);
    EXPECT_GT(aim.z, 5.0f);
}

} // namespace
