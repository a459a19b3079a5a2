/*
 * Drives the orbit camera of the shipped rig frame by frame in a world and compares node poses
 * with values worked out in the tests. The fixture stands up a player with a model, a camera
 * target and a disabled controller, then wires the camera to them before the first step, because
 * the camera does its start work in that step. Tests set fields or push input, step the world and
 * read the rig, target and offset nodes back. The last test instead lets a player spawned from a
 * template bring its own rig.
 */
#include "engine/content/content_store.h"
#include "engine/input/input_system.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene/world.h"
#include "gameplay/camera_hud/kx_3rd_person_camera.h"
#include "gameplay/characters/kx_character_controller.h"
#include "gameplay/game/kx_player_settings.h"
#include "gameplay/vehicles/kx_vehicle.h"
#include "support/actor_fixture.h"
#include "support/input_driver.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace engine;
using kx::Kx3rdPersonCamera;
using kx::KxCharacterController;

namespace {

// Seconds per world step that keptAfter reckons with; the easing expectations match only while the
// fixture steps by the same length.
constexpr float kFrame = 0.02f;
constexpr const char* kOrbitRig = "templates/cameras/third_person_camera.json";

void expectVecNear(const Vec3& actual, const Vec3& expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// How much of the way an easing of `rate` per second leaves after `frames` frames.
float keptAfter(float rate, int frames) {
    // Each frame closes rate * kFrame of the remaining gap, so what is left shrinks geometrically:
    // a rate of 5 closes 0.1 a frame and leaves 0.9^20, about 0.12, after 20 frames. The clamp
    // keeps a rate above 50 from overshooting; it arrives in a single frame and leaves 0.
    return std::pow(1.0f - std::min(1.0f, rate * kFrame), float(frames));
}

// Pitch of a rotation's forward axis, degrees, positive looking down.
float pitchOf(const Quat& rotation) {
    // The forward axis has unit length, so its y is the sine of the elevation; a y of -0.5 gives
    // 30. Yaw does not enter, which lets the look tests check pitch on its own.
    return toDegrees(std::asin(-forwardOf(rotation).y));
}

// The shipped orbit rig with a player whose controller takes no steps of its own, so that the
// test sets what the camera reads of it (aiming, vehicle, stick, input names).
class ThirdPersonCameraTest : public ::testing::Test, public test::ActorFixture {
protected:
    void SetUp() override {
        SceneObject& actor = world.object("Player");
        body = &world.object("Model", &actor);
        body->node().setPosition(Vec3(5.0f, 0.0f, 2.0f));
        cameraTarget = &world.object("CameraTarget", &actor);
        cameraTarget->node().setLocalPosition(Vec3(0.5f, 1.0f, 0.0f));
        controller = actor.addComponent<KxCharacterController>();
        controller->setEnabled(false);
        controller->controlledCharacter = body->ref();

        TemplateRef rigTemplate = world->content().loadTemplate(kOrbitRig);
        ASSERT_TRUE(rigTemplate);
        rig = world->instantiate(rigTemplate);
        camera = rig->getComponent<Kx3rdPersonCamera>();
        ASSERT_NE(camera, nullptr);
        camera->playerController = controller;
        camera->TargetToFollow = cameraTarget->ref();
        offset = camera->CameraOffset.get();
        ASSERT_NE(offset, nullptr);
    }

    SceneObject* body = nullptr;
    SceneObject* cameraTarget = nullptr;
    KxCharacterController* controller = nullptr;
    SceneObject* rig = nullptr;
    Kx3rdPersonCamera* camera = nullptr;
    SceneObject* offset = nullptr;
    test::InputDriver input{world.world()};
};

// ---- start ---------------------------------------------------------------------------------

TEST_F(ThirdPersonCameraTest, StartCentresTheTargetLocksThePointerAndParksTheOffsetBodyUnlessItCollides) {
    for (bool collides : {false, true}) {
        SCOPED_TRACE(collides ? "camera collision kept" : "camera collision off");
        SceneObject* orbit = world->instantiate(world->content().loadTemplate(kOrbitRig));
        auto* cam = orbit->getComponent<Kx3rdPersonCamera>();
        cam->useCameraCollision = collides;
        cam->TargetToFollow = cameraTarget->ref();
        // Put back off centre, and the pointer unlocked below, because the pass before left the
        // target centred and the pointer locked; otherwise the second pass would succeed on old
        // state.
        cameraTarget->node().setLocalPosition(Vec3(0.5f, 1.0f, 0.0f));
        world->system<InputSystem>().setPointerLocked(false);
        // The first pass removes the rig of SetUp, the second the one handed over at the end of
        // the loop. camera and offset belonged to the rig of SetUp, so from here on the test goes
        // through cam and node.
        world->destroyImmediate(*rig); // one rig at a time
        world.step(1);
        expectVecNear(cameraTarget->node().localPosition(), Vec3(0.0f), 0.0f);
        EXPECT_TRUE(world->system<InputSystem>().pointerLocked());
        SceneObject* node = cam->CameraOffset.get();
        // The two flags are opposites: with collision the collider is on and the body is dynamic,
        // without it the collider is off and the body kinematic.
        EXPECT_EQ(node->getComponent<Collider>()->enabled(), collides);
        EXPECT_EQ(node->getComponent<RigidBody>()->isKinematic(), !collides);
        rig = orbit;
    }
}

// ---- follow --------------------------------------------------------------------------------

TEST_F(ThirdPersonCameraTest, TheRigEasesAboveTheModelOntoTheDrivenVehicleAndStaysWithoutAPlayer) {
    enum class Mode { Walking, Driving, NoController };
    struct Case {
        const char* name;
        Mode mode;
    };
    const Case cases[] = {
        {"walking", Mode::Walking}, {"driving", Mode::Driving}, {"no controller", Mode::NoController}};
    auto& vehicle = makeActor<kx::KxVehicle>("Hover", [](kx::KxVehicle&) {});
    vehicle.node().setPosition(Vec3(-4.0f, 0.5f, 8.0f));
    const int frames = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Vec3 start(0.0f, 2.0f, 0.0f);
        rig->node().setPosition(start);
        controller->insideVehicle = c.mode == Mode::Driving;
        controller->vehicleToDrive = c.mode == Mode::Driving ? &vehicle : nullptr;
        camera->playerController = c.mode == Mode::NoController ? nullptr : controller;
        world.step(frames);

        // Without a controller the goal stays at the start, the gap is zero and the formula below
        // expects no movement.
        Vec3 goal = start;
        if (c.mode == Mode::Walking) goal = body->node().position() + Vec3(0.0f, camera->cameraHeight, 0.0f);
        if (c.mode == Mode::Driving) goal = vehicle.node().position();
        expectVecNear(rig->node().position(), goal + (start - goal) * keptAfter(camera->FollowSpeed, frames),
                      1e-3f);
        if (c.mode == Mode::Walking)
            expectVecNear(cameraTarget->node().position(), body->node().position(), 1e-5f);
        if (c.mode == Mode::Driving)
            expectVecNear(cameraTarget->node().position(), vehicle.node().position(), 1e-5f);
    }
}

TEST_F(ThirdPersonCameraTest, TheOffsetNodeEasesBackToItsAuthoredPoseAndZoomsInWhileAiming) {
    world.step(1); // start: the authored height and depth are taken
    const Vec3 authored = offset->node().localPosition();
    for (bool aiming : {false, true}) {
        SCOPED_TRACE(aiming ? "aiming" : "not aiming");
        controller->Aiming = aiming;
        const Vec3 pushed(0.0f, 2.0f, -8.0f);
        offset->node().setLocalPosition(pushed);
        const int frames = 15;
        world.step(frames);
        // Aiming moves the resting depth by the zoom's z; height and side offset stay the same.
        const float depth = authored.z + (aiming ? camera->aimingCameraZoom.z : 0.0f);
        const float kept = keptAfter(camera->FollowSpeed, frames);
        // x is expected at the full side offset with no remainder, while y and z still carry the
        // unclosed share of the push.
        expectVecNear(offset->node().localPosition(),
                      Vec3(camera->playerSideOffset, authored.y + (pushed.y - authored.y) * kept,
                           depth + (pushed.z - depth) * kept),
                      1e-3f);
        world.run(3.0f);
        EXPECT_NEAR(offset->node().localPosition().z, depth, 1e-3f); // settles, never creeps on
    }
}

// ---- look ----------------------------------------------------------------------------------

TEST_F(ThirdPersonCameraTest, PitchStaysWithin35UpAnd60DownWhateverTheLookInput) {
    enum class Device { Mouse, Pad1, Pad2 };
    struct Case {
        const char* name;
        bool joystick;
        const char* mapSuffix; // the controller's input names for players 2 to 4
        Device device;
        float perFrame; // mouse pixels up per frame, or the stick's RightY
        int frames;
        float expectedPitch;
    };
    // At one degree a frame, 60 frames up would come to 60 degrees and 80 frames down to 80, so
    // the stick rows run well past their limits of 35 and 60. The last row moves pad 1 while the
    // names point to pad 2, so the pitch must stay level.
    const Case cases[] = {
        {"mouse pushed far up", false, "", Device::Mouse, 3000.0f, 6, -35.0f},
        {"mouse pulled far down", false, "", Device::Mouse, -3000.0f, 6, 60.0f},
        {"pad stick up, one degree a frame", true, "", Device::Pad1, 1.0f, 60, -35.0f},
        {"second player's stick down through its own names", true, "2", Device::Pad2, -1.0f, 80, 60.0f},
        {"another player's stick is ignored", true, "2", Device::Pad1, 1.0f, 10, 0.0f},
    };
    input.connectPad(1);
    input.connectPad(2);
    // Lives outside the loop because mouse events carry positions and not movements: the first row
    // ends at 360 + 6 * 3000 = 18360, and the second must go on from there or its first event
    // would be a huge jump.
    Vec2 mouse(640.0f, 360.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        controller->JoystickEnabled = c.joystick;
        // Starts again from the default names, otherwise the suffix would pile up and the last row
        // would look for names ending in 22.
        controller->playerCtrlMap = KxCharacterController::defaultControlMap();
        for (std::string& name : controller->playerCtrlMap)
            name += c.mapSuffix;
        // A fresh camera component starts level (the accumulated angles are its own).
        rig->node().setRotation(kIdentity);
        // The references and the speed live in the component, so the new one has to be given them
        // again; the offset node belongs to the rig and survives.
        world->destroyImmediate(*camera);
        camera = rig->addComponent<Kx3rdPersonCamera>();
        camera->playerController = controller;
        camera->TargetToFollow = cameraTarget->ref();
        camera->CameraOffset = offset->ref();
        camera->rotationSpeed = 2.0f;
        for (int frame = 0; frame < c.frames; ++frame) {
            if (c.device == Device::Mouse) {
                mouse.y += c.perFrame;
                input.push(InputEvent::mouseMove(mouse));
            } else {
                input.padAxis(c.device == Device::Pad1 ? 1 : 2, "RightY", c.perFrame);
            }
            world.step(1);
            const float pitch = pitchOf(rig->node().rotation());
            ASSERT_GE(pitch, -35.0f - 1e-3f);
            ASSERT_LE(pitch, 60.0f + 1e-3f);
        }
        EXPECT_NEAR(pitchOf(rig->node().rotation()), c.expectedPitch, 1e-3f);
        // Both sticks are released and a step is taken, so that no deflection reaches the next
        // row.
        input.padAxis(1, "RightY", 0.0f);
        input.padAxis(2, "RightY", 0.0f);
        world.step(1);
    }
}

TEST_F(ThirdPersonCameraTest, MouseXTurnsTheYawByRotationSpeed) {
    controller->JoystickEnabled = false;
    camera->rotationSpeed = 2.0f;
    camera->playerController = nullptr; // no look while the pointer is put in place
    input.push(InputEvent::mouseMove(Vec2(100.0f, 100.0f)));
    world.step(1);
    camera->playerController = controller;
    input.push(InputEvent::mouseMove(Vec2(150.0f, 100.0f))); // 50 px right: axis 5 at 0.1 per pixel
    world.step(1);
    // 50 px * 0.1 * rotationSpeed 2 = 10 degrees. deltaAngle compares across the full turn, so 370
    // would count as 10 too.
    EXPECT_NEAR(deltaAngle(rig->node().eulerAngles().y, 10.0f), 0.0f, 1e-3f);
    EXPECT_NEAR(pitchOf(rig->node().rotation()), 0.0f, 1e-3f);
}

// ---- the player's own rig ------------------------------------------------------------------

TEST_F(ThirdPersonCameraTest, APlayerAskingForTheThirdPersonRigIsFollowedByIt) {
    // The box is 1 high and centred at -0.5, which puts its top at y = 0 for the player to stand
    // on.
    SceneObject& floor = world.object("Floor");
    floor.node().setPosition(Vec3(0.0f, -0.5f, 0.0f));
    floor.setLayer(world->layers().indexOf("Floor"));
    floor.addComponent<BoxCollider>()->size = Vec3(80.0f, 1.0f, 80.0f);
    // Names both a top-down and an orbit rig, so singlePlayerThirdPerson is what decides between
    // them.
    nlohmann::json settings = {{"version", 1},
                               {"type", "KxPlayerSettings"},
                               {"singlePlayerThirdPerson", true},
                               {"singlePlayerCamera", "templates/cameras/top_down_camera.json"},
                               {"thirdPersonCamera", kOrbitRig}};
    ASSERT_NE(world->content().loadAssetFromJson("test/third_person_settings.json", settings,
                                                 kx::KxPlayerSettings::staticType()),
              nullptr);
    nlohmann::json player = {
        {"version", 1},
        {"root",
         {{"template", "templates/characters/player.json"},
          {"name", "Player1"},
          {"components",
           {{{"type", "KxCharacterController"}, {"playerSettings", "test/third_person_settings.json"}}}}}}};
    TemplateRef playerTemplate =
        world->content().loadTemplateFromJson("test/third_person_player.json", player);
    ASSERT_TRUE(playerTemplate);
    SceneObject* actor = world->instantiate(playerTemplate);
    auto* owner = actor->getComponent<KxCharacterController>();
    ASSERT_NE(owner, nullptr);
    world.run(3.0f);

    Kx3rdPersonCamera* orbit = owner->cameraComponent.get();
    ASSERT_NE(orbit, nullptr);
    // The link must hold both ways: the camera knows its controller, and the controller reaches
    // the camera through CamScript.
    EXPECT_EQ(orbit->playerController.get(), owner);
    EXPECT_EQ(owner->CamScript.get(), orbit);
    expectVecNear(orbit->node().position(),
                  owner->model()->node().position() + Vec3(0.0f, orbit->cameraHeight, 0.0f), 0.05f);
    EXPECT_TRUE(world->system<InputSystem>().pointerLocked());
}

} // namespace
