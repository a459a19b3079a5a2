/*
 * Checks how the player character jumps, crouches, walks, sprints, rolls and stops, by comparing
 * the controller's state and its model's body, capsule and animator with worked-out numbers. The
 * fixture spawns a player and keeps the newest one in members that its accessors read. Input then
 * takes one of two routes. Stepping frames with the pad held runs the controller's own input step,
 * while calling its input and move methods directly shows their effect before another physics step
 * can change it. On the direct route the order counts: the crouch input may rewrite the stick
 * values, the move takes them, and the sprint input judges the state they leave.
 */
#include "engine/anim/animator.h"
#include "engine/content/content_store.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/sphere_collider.h"
#include "engine/scene/world.h"
#include "gameplay/actors/kx_actor_utils.h"
#include "gameplay/characters/kx_character.h"
#include "gameplay/characters/kx_character_controller.h"
#include "support/actor_fixture.h"
#include "support/input_driver.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

using namespace engine;
using kx::KxCharacter;
using kx::KxCharacterController;

namespace {

constexpr float kStandingHeight = 1.8f; // the test model's capsule
// Crouching divides the height by 1.5, so 1.8 m becomes 1.2 m. The ceiling heights in the
// crouching cases are chosen around these two values.
constexpr float kCrouchedHeight = kStandingHeight / 1.5f;

// Drops the vertical part, so that gravity and floor contact do not disturb a comparison of
// walking velocities.
Vec3 horizontal(const Vec3& v) {
    return Vec3(v.x, 0.0f, v.z);
}

// The buttons held in one frame.
struct Input {
    bool crouch = false;
    bool roll = false;
    bool sprint = false;
};

// Pad 1 drives the player: its left stick gives the movement axes unchanged (no dead zone),
// A crouches, B is the evade button, X sprints.
const char* kPadMap = R"([
  {"name": "Horizontal", "pad": 1, "padAxis": "LeftX", "deadZone": 0},
  {"name": "Vertical", "pad": 1, "padAxis": "LeftY", "deadZone": 0},
  {"name": "Crouch", "pad": 1, "positivePadButtons": ["A"]},
  {"name": "Roll", "pad": 1, "positivePadButtons": ["B"]},
  {"name": "Sprint", "pad": 1, "positivePadButtons": ["X"]}])";

// A player from the test templates standing on a static floor whose top is at height 0, driven
// through the input system by a pad. The model does not turn toward the stick, so moves stay
// along the axes the cases name.
class MovementTest : public ::testing::Test, public test::ActorFixture {
protected:
    void SetUp() override {
        // The centre lies at -0.5 and half the height is 0.5, which puts the top at exactly 0,
        // where players spawn by default.
        box("Floor", Vec3(0.0f, -0.5f, 0.0f), Vec3(40.0f, 1.0f, 40.0f));
        pad.useMap("test/pad_map.json", kPadMap);
        pad.connectPad(1);
    }

    // Adds a collider but no rigid body, so the box stays where it is put. The returned reference
    // lets a case destroy the box later.
    SceneObject& box(const std::string& name, const Vec3& center, const Vec3& size) {
        SceneObject& object = world.object(name);
        object.node().setPosition(center);
        object.addComponent<BoxCollider>()->size = size;
        return object;
    }

    // Every call replaces `controller` and `character`, so the accessors below then describe the
    // new player. An earlier player stays in the world, and references to it still mean the old
    // one. No frame is stepped here.
    KxCharacterController& spawnPlayer(const Vec3& at = Vec3(0.0f), float yaw = 0.0f) {
        TemplateRef player = world->content().loadTemplate("templates/characters/test_movement_player.json");
        EXPECT_TRUE(player);
        InstantiateOptions options;
        options.position = at;
        options.rotation = fromEuler(0.0f, yaw, 0.0f);
        SceneObject* actor = world->instantiate(player, options);
        controller = actor->getComponent<KxCharacterController>();
        character = actor->getComponent<KxCharacter>();
        controller->b_CanRotate = false;
        return *controller;
    }

    // Spawns the player and lets it settle on the floor.
    KxCharacterController& standingPlayer(float yaw = 0.0f, const Vec3& at = Vec3(0.0f)) {
        spawnPlayer(at, yaw);
        settle();
        return *controller;
    }

    // Twenty idle frames of 0.02 s give 0.4 s to come to rest. They also release whatever buttons
    // an earlier frame held.
    void settle() {
        for (int i = 0; i < 20; ++i)
            frame(0.0f, 0.0f);
    }

    // One frame with the stick at (h, v) and the given buttons held; the controller's own
    // input step reads them.
    void frame(float h, float v, Input input = {}, float frameSeconds = 0.02f) {
        // Both axes are written every frame, so the stick does not stay deflected by itself. A
        // case that wants it held must pass the same values again.
        pad.padAxis(1, "LeftX", h);
        pad.padAxis(1, "LeftY", v);
        // A button left out of `input` counts as released, so a held crouch or sprint must be
        // repeated in each frame's input.
        setButton("A", input.crouch, held_.crouch);
        setButton("B", input.roll, held_.roll);
        setButton("X", input.sprint, held_.sprint);
        world.step(1, frameSeconds);
    }
    // Uses the default frame length of 0.02 s, so 50 frames are one second. Cases that need
    // another length call `frame` themselves.
    void frames(int count, float h, float v, Input input = {}) {
        for (int i = 0; i < count; ++i)
            frame(h, v, input);
    }

    // The model is reached through the controller and need not be the controller's own object.
    // These accessors dereference without a check, so a player must have been spawned, and
    // `body()` must not be used once a case has destroyed the rigid body.
    SceneObject& model() const { return *controller->model(); }
    Animator& animator() const { return *model().getComponent<Animator>(); }
    CapsuleCollider& capsule() const { return *model().getComponent<CapsuleCollider>(); }
    RigidBody& body() const { return *model().getComponent<RigidBody>(); }

    // Null until `spawnPlayer` runs.
    KxCharacterController* controller = nullptr;
    KxCharacter* character = nullptr;
    test::InputDriver pad{world.world()};

private:
    // Sends an event only when the state changes, so three frames of held crouch are one press and
    // not three. `wasDown` refers into `held_`, which carries the state to the next frame.
    void setButton(const char* button, bool down, bool& wasDown) {
        if (down != wasDown) pad.padButton(1, button, down);
        wasDown = down;
    }
    Input held_;
};

// The tolerance applies to each axis separately, not to the distance. A mismatch is reported
// without ending the case.
void expectNear(const Vec3& actual, const Vec3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// ---- set-up ----------------------------------------------------------------------------------

TEST_F(MovementTest, InitialisationTakesOverTheModelsBodyCapsuleAndAnimator) {
    // Nothing has been stepped yet, so these checks also require the set-up to be complete as soon
    // as the template is instantiated.
    KxCharacterController& c = spawnPlayer();
    EXPECT_EQ(c.modelBody(), &body());
    EXPECT_TRUE(body().freezesRotation());
    EXPECT_FALSE(body().isKinematic());
    EXPECT_EQ(c.characterUtils.get(), model().getComponent<kx::KxActorUtils>());
    EXPECT_FLOAT_EQ(c.groundCheckDistance(), 0.25f);
    EXPECT_FALSE(world.log().contains("PlayerExtras"));
}

// ---- ground and jumping ------------------------------------------------------------------------

TEST_F(MovementTest, GroundedOnTheFloorAirborneAfterAJumpAndGroundedAgainOnLanding) {
    KxCharacterController& c = standingPlayer();
    ASSERT_TRUE(c.isGrounded());
    EXPECT_TRUE(c.characterUtils->useRootMotion);
    EXPECT_TRUE(animator().getBool("OnGround"));

    c.Aiming = true;
    // The last two arguments are crouch and jump. The second vector is the move as seen from the
    // model, whose z is the forward part.
    c.Move(Vec3(0.0f), Vec3(0.0f), false, true);
    EXPECT_FALSE(c.isGrounded());
    EXPECT_FALSE(c.characterUtils->useRootMotion);
    // A tenth of the standing distance. With the long reach the floor just left could still count
    // as ground during the first frames of the rise.
    EXPECT_FLOAT_EQ(c.groundCheckDistance(), 0.025f);

    float highest = 0.0f;
    bool airborneThroughout = true;
    // Covers the first half second after the jump. The flag gathers all frames, so one grounded
    // frame anywhere in the rise fails the check once, after the loop.
    for (int i = 0; i < 25; ++i) {
        frame(0.0f, 0.0f);
        highest = std::max(highest, model().node().position().y);
        airborneThroughout = airborneThroughout && !c.isGrounded();
    }
    EXPECT_TRUE(airborneThroughout);
    EXPECT_GT(highest, 1.0f);
    EXPECT_FALSE(animator().getBool("OnGround"));

    // Three more seconds, enough to pass the top of the jump, fall and come to rest.
    frames(150, 0.0f, 0.0f);
    EXPECT_TRUE(c.isGrounded());
    EXPECT_NEAR(model().node().position().y, 0.0f, 0.05f);
    EXPECT_FLOAT_EQ(c.groundCheckDistance(), 0.25f); // restored while falling
}

struct JumpCase {
    const char* name;
    bool aiming;
    float forwardInput; // the model-relative move's forward part
    float modelYaw;
    Vec3 expectedDirection; // the jump velocity divided by the jump power (12)
};

// Joins the fixture with the table rows, so each row gets its own world and player.
class JumpVelocityTest : public MovementTest, public ::testing::WithParamInterface<JumpCase> {};

// The velocity is read straight after `Move`, before a physics step can take gravity off it.
// Running with forward input 0.5 gives 0.5 * 0.5 * 12 = 3 ahead and 12 up.
TEST_P(JumpVelocityTest, AimingJumpsStraightUpRunningCarriesHalfTheForwardInput) {
    const JumpCase& jc = GetParam();
    KxCharacterController& c = standingPlayer(jc.modelYaw);
    c.Aiming = jc.aiming;
    c.Move(Vec3(0.0f), Vec3(0.0f, 0.0f, jc.forwardInput), false, true);
    expectNear(body().velocity(), jc.expectedDirection * 12.0f, 1e-3f);
}

// The row facing right shows that the forward half follows the model: at yaw 90 it comes out along
// +x instead of +z. The aiming row has full forward input and must still go straight up.
INSTANTIATE_TEST_SUITE_P(Cases, JumpVelocityTest,
                         ::testing::Values(JumpCase{"AimingFullStick", true, 1.0f, 0.0f, Vec3(0, 1, 0)},
                                           JumpCase{"RunningFullStick", false, 1.0f, 0.0f, Vec3(0, 1, 0.5f)},
                                           JumpCase{"RunningHalfStick", false, 0.5f, 0.0f, Vec3(0, 1, 0.25f)},
                                           JumpCase{"RunningFacingRight", false, 1.0f, 90.0f,
                                                    Vec3(0.5f, 1, 0)},
                                           JumpCase{"StandingStill", false, 0.0f, 0.0f, Vec3(0, 1, 0)}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MovementTest, NoJumpWhileCrouchingOrOutsideTheGroundedStates) {
    KxCharacterController& c = standingPlayer();
    c.Move(Vec3(0.0f), Vec3(0.0f), true, true);
    EXPECT_TRUE(c.isGrounded());
    // A jump would have set 12 here, so the loose limit of 0.5 still tells the two outcomes apart
    // while allowing for contact jitter.
    EXPECT_LT(body().velocity().y, 0.5f);

    // A second player, 5 m away because the first still stands at the origin. `c` keeps meaning
    // the first one, so the rest of the case goes through `controller`.
    standingPlayer(0.0f, Vec3(5.0f, 0.0f, 0.0f));
    // The animator is put in a state from which jumping is not allowed, and the step lets that
    // take effect before the jump is tried. The character still stands on the floor, so the state
    // alone must stop the jump.
    animator().play("Idle", 0);
    world.step(1);
    controller->Move(Vec3(0.0f), Vec3(0.0f), false, true);
    EXPECT_TRUE(controller->isGrounded());
    EXPECT_LT(body().velocity().y, 0.5f);
}

TEST_F(MovementTest, HoldingTheJumpButtonRequestsAJumpAtMostEveryFifthOfASecond) {
    KxCharacterController& c = standingPlayer();
    // A state outside the grounded set keeps the character on the floor, so only the
    // request's own rate limit is seen.
    animator().play("Idle", 0);
    world.step(1);
    std::vector<double> requests;
    for (int i = 0; i < 60; ++i) {
        // The button is reported as held on every pass. Each request is noted with its time and
        // then used up by the move, so a request seen on a later pass must be a new one.
        c.jumpInput(true);
        if (c.jumpRequested()) requests.push_back(world->time().time);
        c.moveWithInput(0.0f, 0.0f);
        ASSERT_FALSE(c.jumpRequested()); // the move consumes the request
        world.step(1);
    }
    // Three requests give at least two gaps to measure. Without this check the loop below could
    // pass by having nothing to compare.
    ASSERT_GE(requests.size(), 3u);
    for (size_t i = 1; i < requests.size(); ++i) {
        // A request can only come on a frame, so the pause of 0.2 s may stretch by up to one frame
        // of 0.02 s, to 0.22 s.
        const double gap = requests[i] - requests[i - 1];
        EXPECT_GE(gap, 0.2 - 1e-4);
        EXPECT_LE(gap, 0.2 + 0.02 + 1e-4); // and again as soon as the pause is over
    }
}

struct JumpGateCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table must not capture anything.
    void (*arrange)(KxCharacterController&, Animator&);
    bool expectRequest;
};

class JumpRequestGateTest : public MovementTest, public ::testing::WithParamInterface<JumpGateCase> {};

TEST_P(JumpRequestGateTest, JumpRequestNeedsTheGroundAndAFreeCharacter) {
    const JumpGateCase& gc = GetParam();
    KxCharacterController& c = standingPlayer();
    frames(10, 0.0f, 0.0f); // well past the first 0.2 s
    // Arranged after the last frame and directly before the request, so no controller step can
    // undo the condition in between.
    gc.arrange(c, animator());
    c.jumpInput(true);
    EXPECT_EQ(c.jumpRequested(), gc.expectRequest);
    // The animator's trigger must agree with the request, so a refused jump does not start the
    // jump animation either.
    EXPECT_EQ(animator().getTrigger("Jump"), gc.expectRequest);
}

// Each refusing row changes one condition from the free state, so a failing row names the gate
// that broke. The unlock row shows that the animation lock can be lifted again.
INSTANTIATE_TEST_SUITE_P(
    Cases, JumpRequestGateTest,
    ::testing::Values(
        JumpGateCase{"Free", [](KxCharacterController&, Animator&) {}, true},
        JumpGateCase{"Crouching",
                     [](KxCharacterController& c, Animator&) {
                         // `crouchInput` takes the stick values by reference and may change them,
                         // so it needs variables even though this row ignores them.
                         float h = 0, v = 0;
                         c.crouchInput(true, h, v);
                     },
                     false},
        JumpGateCase{"Rolling", [](KxCharacterController& c, Animator&) { c.Rolling = true; }, false},
        JumpGateCase{"UsingObject", [](KxCharacterController& c, Animator&) { c.UsingObject = true; }, false},
        JumpGateCase{"JumpLockedByAnimation", [](KxCharacterController& c, Animator&) { c.CanJump(0); },
                     false},
        JumpGateCase{"JumpUnlockedAgain",
                     [](KxCharacterController& c, Animator&) {
                         c.CanJump(0);
                         c.CanJump(1);
                     },
                     true},
        JumpGateCase{
            "EvadeIsRoll",
            [](KxCharacterController& c, Animator&) { c.evadeAction = KxCharacterController::EAction::Roll; },
            false},
        JumpGateCase{"LandingAnimation", [](KxCharacterController&, Animator& a) { a.play("JumpEnd", 0); },
                     false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MovementTest, NoJumpRequestInTheAir) {
    spawnPlayer(Vec3(0.0f, 8.0f, 0.0f));
    // Twelve frames are 0.24 s, longer than the 0.2 s pause between requests, so being in the air
    // is what must refuse this one.
    frames(12, 0.0f, 0.0f);
    controller->jumpInput(true);
    EXPECT_FALSE(controller->jumpRequested());
}

// ---- extra gravity -------------------------------------------------------------------------------

class ExtraGravityTest : public MovementTest, public ::testing::WithParamInterface<float> {};

// The airborne state's extra gravity belongs to the physics step: whatever the frame rate, a
// falling character gains m_GravityMultiplier (2) times what a plain body falling beside it
// gains, over the same physics steps.
TEST_P(ExtraGravityTest, FallingGainsTwiceGravityWhateverTheFrameRate) {
    const float frameSeconds = GetParam();
    spawnPlayer(Vec3(0.0f, 30.0f, 0.0f));
    SceneObject& stone = world.object("Stone");
    // Same height but 10 m to the side, so both bodies fall through the same steps without
    // touching.
    stone.node().setPosition(Vec3(10.0f, 30.0f, 0.0f));
    stone.addComponent<SphereCollider>()->radius = 0.2f;
    auto* stoneBody = stone.addComponent<RigidBody>();
    frame(0.0f, 0.0f); // components start

    // Both speeds are read after the shared first frame, so that only what is gained from here on
    // is compared, over identical physics steps.
    const float characterStart = body().velocity().y;
    const float stoneStart = stoneBody->velocity().y;
    // The count is cut to a whole number: 25 frames at 0.02 s, 50 at 0.01 s, and 12 at 0.04 s,
    // which cover 0.48 s. The shorter span does no harm, because the result is a ratio of two
    // gains over the same time.
    for (int i = 0; i < static_cast<int>(0.5f / frameSeconds); ++i)
        frame(0.0f, 0.0f, {}, frameSeconds);
    EXPECT_FALSE(controller->isGrounded());
    const float stoneGain = stoneBody->velocity().y - stoneStart;
    // The gain is the divisor below. If the stone had hardly fallen the ratio would mean nothing,
    // so the case stops here.
    ASSERT_LT(stoneGain, -1.0f);
    EXPECT_NEAR((body().velocity().y - characterStart) / stoneGain, 2.0f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(FrameRates, ExtraGravityTest, ::testing::Values(0.02f, 0.01f, 0.04f));

// ---- crouching -----------------------------------------------------------------------------------

TEST_F(MovementTest, ReleasingCrouchUnderALowCeilingStaysCrouchedUntilClear) {
    KxCharacterController& c = standingPlayer();
    frames(3, 0.0f, 0.0f, {.crouch = true});
    EXPECT_TRUE(c.isCrouching());
    EXPECT_NEAR(capsule().height, kCrouchedHeight, 1e-5f);
    EXPECT_TRUE(animator().getBool("Crouch"));

    // Room for the crouched capsule (1.2 m) but not for the standing one (1.8 m).
    SceneObject& ceiling = box("Ceiling", Vec3(0.0f, 1.4f + 0.25f, 0.0f), Vec3(3.0f, 0.5f, 3.0f));
    // Crouch is released from here on. The box is 0.5 m high and centred at 1.65 m, so its
    // underside is at 1.4 m, between the two capsule heights.
    frames(10, 0.0f, 0.0f);
    EXPECT_TRUE(c.isCrouching());
    EXPECT_NEAR(capsule().height, kCrouchedHeight, 1e-5f);
    EXPECT_TRUE(animator().getBool("Crouch"));

    world->destroy(ceiling);
    frames(2, 0.0f, 0.0f);
    EXPECT_FALSE(c.isCrouching());
    EXPECT_NEAR(capsule().height, kStandingHeight, 1e-5f);
    // The centre goes back to half the standing height, which puts the bottom of the capsule at 0
    // again.
    expectNear(capsule().center, Vec3(0.0f, 0.9f, 0.0f), 1e-5f);
    EXPECT_FALSE(animator().getBool("Crouch"));
}

// An obstacle just above the standing capsule makes the character crouch in the animation
// without shrinking the capsule; a crouch input after that must still shrink it.
TEST_F(MovementTest, CrouchAfterTheHeadroomTestStillShrinksTheCapsule) {
    KxCharacterController& c = standingPlayer();
    // The underside is at 1.9 m, only 0.1 m above the standing capsule.
    SceneObject& ceiling = box("Ceiling", Vec3(0.0f, 1.9f + 0.25f, 0.0f), Vec3(3.0f, 0.5f, 3.0f));
    frames(3, 0.0f, 0.0f);
    EXPECT_TRUE(c.isCrouching());
    EXPECT_NEAR(capsule().height, kStandingHeight, 1e-5f);

    frames(3, 0.0f, 0.0f, {.crouch = true});
    EXPECT_NEAR(capsule().height, kCrouchedHeight, 1e-5f);
    // The centre shrinks by the same factor as the height: 0.9 / 1.5 = 0.6, half of 1.2 m. The
    // bottom therefore stays on the floor instead of lifting off.
    expectNear(capsule().center, Vec3(0.0f, 0.9f / 1.5f, 0.0f), 1e-5f);

    world->destroy(ceiling);
    frames(2, 0.0f, 0.0f);
    EXPECT_FALSE(c.isCrouching());
    EXPECT_NEAR(capsule().height, kStandingHeight, 1e-5f);
}

TEST_F(MovementTest, CrouchingWhileAimingZeroesTheStick) {
    KxCharacterController& c = standingPlayer();
    struct Row {
        bool aiming;
        bool crouchHeld;
        float expected;
    };
    // Only aiming and crouching together clear the stick. The other two rows show that neither is
    // enough alone.
    for (const Row row : {Row{true, true, 0.0f}, Row{false, true, 0.7f}, Row{true, false, 0.7f}}) {
        c.Aiming = row.aiming;
        float h = 0.7f, v = 0.7f;
        c.crouchInput(row.crouchHeld, h, v);
        EXPECT_FLOAT_EQ(h, row.expected);
        EXPECT_FLOAT_EQ(v, row.expected);
    }
}

// ---- the move vector and the ground move -----------------------------------------------------

struct MoveVectorCase {
    const char* name;
    bool joystick;
    float h, v;
    float rigYaw; // the camera rig's yaw; the camera itself looks down at 50 degrees
    float modelYaw;
    Vec3 expectedWorldMove;
    Vec2 expectedTurnForward; // m_TurnAmount, m_ForwardAmount (the model-relative move)
};

class MoveVectorTest : public MovementTest, public ::testing::WithParamInterface<MoveVectorCase> {};

// The camera's downward pitch must not leak into the move: every expected vector is level and
// keeps its full length despite the 50 degrees.
TEST_P(MoveVectorTest, KeysGiveAUnitMoveTheStickKeepsItsLengthBothFollowTheCamera) {
    const MoveVectorCase& mc = GetParam();
    KxCharacterController& c = standingPlayer(mc.modelYaw);
    // The rig carries the yaw and its child camera the pitch, so the camera's own forward vector
    // points partly at the floor.
    SceneObject& rig = world.object("CameraRig");
    rig.node().setEulerAngles(Vec3(0.0f, mc.rigYaw, 0.0f));
    SceneObject& camera = world.object("Camera", &rig);
    camera.node().setLocalEulerAngles(Vec3(50.0f, 0.0f, 0.0f));
    c.m_Cam = camera.ref();
    c.JoystickEnabled = mc.joystick;

    c.moveWithInput(mc.h, mc.v);
    expectNear(c.m_Move, mc.expectedWorldMove);
    // These two are the x and z of the move as seen from the model, so they depend on its yaw
    // while the world move does not.
    EXPECT_NEAR(c.turnAmount(), mc.expectedTurnForward.x, 1e-4f);
    EXPECT_NEAR(c.forwardAmount(), mc.expectedTurnForward.y, 1e-4f);
}

// One over the square root of two. Two keys held together give (1, 1), which is brought down to
// length 1, while a stick at (0.6, 0.6) keeps its length of about 0.85.
constexpr float kDiag = 0.70710678f;

// With the camera at yaw 90, forward means world +x. A model facing +z sees that as a pure turn,
// (1, 0), and a model that also faces +x sees it as straight ahead, (0, 1).
INSTANTIATE_TEST_SUITE_P(
    Cases, MoveVectorTest,
    ::testing::Values(
        MoveVectorCase{"KeyboardDiagonal", false, 1, 1, 0, 0, Vec3(kDiag, 0, kDiag), Vec2(kDiag, kDiag)},
        MoveVectorCase{"KeyboardForward", false, 0, 1, 0, 0, Vec3(0, 0, 1), Vec2(0, 1)},
        MoveVectorCase{"StickDiagonalKeepsLength", true, 0.6f, 0.6f, 0, 0, Vec3(0.6f, 0, 0.6f),
                       Vec2(0.6f, 0.6f)},
        MoveVectorCase{"StickSmallPush", true, 0, 0.3f, 0, 0, Vec3(0, 0, 0.3f), Vec2(0, 0.3f)},
        MoveVectorCase{"KeyboardNothing", false, 0, 0, 0, 0, Vec3(0, 0, 0), Vec2(0, 0)},
        MoveVectorCase{"CameraTurnedRight", false, 0, 1, 90, 0, Vec3(1, 0, 0), Vec2(1, 0)},
        MoveVectorCase{"CameraAndModelTurnedRight", false, 0, 1, 90, 90, Vec3(1, 0, 0), Vec2(0, 1)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MovementTest, WithoutPhysicsTheMoveIsModelRelativeAndTranslatesTheModel) {
    KxCharacterController& c = standingPlayer(90.0f);
    c.physicsMovement = false;
    c.useRootMotion = false;
    c.JoystickEnabled = false;
    const Vec3 start = model().node().position();
    frames(50, 0.0f, 1.0f);                      // one second, forward in world +z (no camera)
    expectNear(c.m_Move, Vec3(-1, 0, 0), 1e-4f); // +z seen from a model facing +x
    // The model-relative move is applied along the model's own axes: back to world +z.
    const Vec3 moved = model().node().position() - start;
    // Fifty frames of 0.02 s at a move of length 1 cover about 1 m. At yaw 90 the model's right is
    // world -z, so -1 along it leads to +z.
    EXPECT_NEAR(moved.z, 1.0f, 0.05f);
    EXPECT_NEAR(moved.x, 0.0f, 0.05f);
}

class TrapSpeedTest : public MovementTest, public ::testing::WithParamInterface<float> {};

TEST_P(TrapSpeedTest, ATrapsSpeedFactorScalesTheMoveUntilTheNextOne) {
    const float factor = GetParam();
    KxCharacterController& c = standingPlayer();
    c.useRootMotion = false;
    c.JoystickEnabled = false;
    // Sent by name to the controller's object, where the factor stays in force over the following
    // frames until another message replaces it.
    world->send(c.object(), "SetNewSpeed", factor);
    c.moveWithInput(0.0f, 1.0f);
    EXPECT_NEAR(magnitude(c.m_Move), factor, 1e-5f);
    expectNear(horizontal(body().velocity()), Vec3(0.0f, 0.0f, factor));

    const Vec3 start = model().node().position();
    frames(25, 0.0f, 1.0f);
    EXPECT_FLOAT_EQ(c.m_MoveSpeedSpecialModifier, factor);
    // Half a second at this speed would cover 0.5 * factor metres, and 40 percent of that is
    // required. For a factor of 0.25 that is 0.05 m out of 0.125 m.
    EXPECT_GT(model().node().position().z - start.z, 0.5f * factor * 0.4f); // it did walk

    // The new factor replaces the old one and is not multiplied with it: after 0.25, sending 1
    // must give full speed again.
    world->send(c.object(), "SetNewSpeed", 1.0f);
    c.moveWithInput(0.0f, 1.0f);
    EXPECT_NEAR(magnitude(horizontal(body().velocity())), 1.0f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Factors, TrapSpeedTest, ::testing::Values(1.0f, 0.5f, 0.25f));

TEST_F(MovementTest, TrapSpeedThroughTheModelsRelayReachesThePlayerController) {
    KxCharacterController& c = standingPlayer();
    // Sent to the model's object this time, not the controller's, so the value has to be passed on
    // to arrive.
    world->send(model(), "SetNewSpeed", 0.5f);
    EXPECT_FLOAT_EQ(c.m_MoveSpeedSpecialModifier, 0.5f);
}

struct GroundMoveCase {
    const char* name;
    bool rootMotion;
    bool aiming;
    bool crouch;
    bool sprint;
    Vec3 expectedVelocity; // horizontal, for a full forward stick with the model facing +x
    bool expectRelayRootMotion;
};

class GroundMoveTest : public MovementTest, public ::testing::WithParamInterface<GroundMoveCase> {};

TEST_P(GroundMoveTest, EachMovementModeSetsItsVelocity) {
    const GroundMoveCase& gc = GetParam();
    // The model faces +x while the input points to +z, so the direction of the velocity tells
    // whether a mode follows the facing or the move.
    KxCharacterController& c = standingPlayer(90.0f);
    c.useRootMotion = gc.rootMotion;
    c.JoystickEnabled = false;
    c.PlayerSprintSpeed = 1.5f;
    // Holding crouch on the pad for a few frames brings the character into the crouched state
    // before the direct calls below.
    frames(3, 0.0f, 0.0f, {.crouch = gc.crouch});
    c.Aiming = gc.aiming;
    float h = 0.0f, v = 1.0f;
    c.crouchInput(gc.crouch, h, v);
    // Set directly, so neither stamina nor the sprint conditions play a part here.
    c.Sprinting = gc.sprint;
    c.moveWithInput(h, v); // world +z, while the model faces +x
    expectNear(horizontal(body().velocity()), gc.expectedVelocity, 1e-3f);
    EXPECT_EQ(c.characterUtils->useRootMotion, gc.expectRelayRootMotion);
}

// The move has length 1 in every row, so the expected numbers are the speed factors themselves: 1
// running, 1.5 as set for sprinting, 0.75 crouched and 1.2 aiming.
INSTANTIATE_TEST_SUITE_P(
    Cases, GroundMoveTest,
    ::testing::Values(
        // Root motion leaves the body alone: the animation carries the model.
        GroundMoveCase{"RootMotion", true, false, false, false, Vec3(0, 0, 0), true},
        // Running goes along the model's facing, at the move's length.
        GroundMoveCase{"Running", false, false, false, false, Vec3(1, 0, 0), false},
        GroundMoveCase{"Sprinting", false, false, false, true, Vec3(1.5f, 0, 0), false},
        GroundMoveCase{"Crouching", false, false, true, false, Vec3(0.75f, 0, 0), false},
        // Aiming strafes along the move vector itself, whatever the facing and root motion.
        GroundMoveCase{"Aiming", true, true, false, false, Vec3(0, 0, 1.2f), false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MovementTest, AnimatorSpeedFollowsTheMoveAndIsTwoWhileSprinting) {
    KxCharacterController& c = standingPlayer();
    c.JoystickEnabled = true;
    // Two seconds of the same input, so the animator's values have time to settle before they are
    // compared.
    frames(100, 0.0f, 0.5f);
    EXPECT_NEAR(animator().getFloat("Speed"), 0.5f, 0.01f);
    EXPECT_NEAR(animator().getFloat("Y"), 0.5f, 0.01f);
    EXPECT_NEAR(animator().getFloat("X"), 0.0f, 0.01f);
    // Forty frames spend 0.8 of the one unit of stamina the character starts with. A longer run
    // would end the sprint before the checks.
    frames(40, 0.0f, 0.5f, {.sprint = true}); // less than the stamina lasts
    EXPECT_TRUE(c.Sprinting);
    EXPECT_NEAR(animator().getFloat("Speed"), 2.0f, 0.05f);
}

// ---- sprinting and rolling on stamina ----------------------------------------------------------

struct SprintCase {
    const char* name;
    float stamina;
    float stick; // forward deflection
    bool crouch;
    bool rolling;
    bool expectSprint;
};

class SprintTest : public MovementTest, public ::testing::WithParamInterface<SprintCase> {};

TEST_P(SprintTest, SprintNeedsStaminaAndAFreeMovingCharacter) {
    const SprintCase& sc = GetParam();
    KxCharacterController& c = standingPlayer();
    c.JoystickEnabled = true;
    character->ActualStamina = sc.stamina;
    c.Rolling = sc.rolling;
    float h = 0.0f, v = sc.stick;
    c.crouchInput(sc.crouch, h, v);
    c.moveWithInput(h, v);
    // Called last, because it judges the crouch state and the stick amount that the two calls
    // above have left behind.
    c.sprintInput(true);
    EXPECT_EQ(c.Sprinting, sc.expectSprint);
    EXPECT_EQ(character->UsingStamina, sc.expectSprint);
}

// The threshold belongs to the allowed side: a stick at 0.2 sprints and one at 0.15 does not.
INSTANTIATE_TEST_SUITE_P(Cases, SprintTest,
                         ::testing::Values(SprintCase{"Free", 1.0f, 1.0f, false, false, true},
                                           SprintCase{"NoStamina", 0.0f, 1.0f, false, false, false},
                                           SprintCase{"StickBarelyPushed", 1.0f, 0.15f, false, false, false},
                                           SprintCase{"StickAtThreshold", 1.0f, 0.2f, false, false, true},
                                           SprintCase{"Crouching", 1.0f, 1.0f, true, false, false},
                                           SprintCase{"Rolling", 1.0f, 1.0f, false, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MovementTest, SprintingDrainsStaminaAndStopsWhenItRunsOut) {
    KxCharacterController& c = standingPlayer();
    c.JoystickEnabled = false;
    frame(0.0f, 1.0f, {.sprint = true});
    ASSERT_TRUE(c.Sprinting);
    const double start = world->time().time;
    // The limit of 3 s ends the loop even if stamina never runs out, so a failure shows up in the
    // checks below instead of as a hang.
    while (c.Sprinting && world->time().time - start < 3.0)
        frame(0.0f, 1.0f, {.sprint = true});
    EXPECT_FALSE(c.Sprinting);
    EXPECT_FALSE(character->UsingStamina);
    // The last frame may spend more than is left, so the value can end slightly below zero.
    EXPECT_LE(character->ActualStamina, 0.0f);
    // Sprinting spends one unit of stamina per second; the character starts with Stamina.
    EXPECT_NEAR(world->time().time - start, character->Stamina, 0.1);
}

TEST_F(MovementTest, AlwaysAimAimsExactlyWhenNotSprinting) {
    KxCharacterController& c = standingPlayer();
    c.alwaysAim = true;
    c.JoystickEnabled = false;
    // Sprinting wins over `alwaysAim` while the button is held, and aiming returns in the very
    // next frame without it.
    frame(0.0f, 1.0f, {.sprint = true});
    EXPECT_FALSE(c.Aiming);
    EXPECT_FALSE(animator().getBool("Aiming"));
    frame(0.0f, 1.0f);
    EXPECT_TRUE(c.Aiming);
    EXPECT_TRUE(animator().getBool("Aiming"));
}

TEST_F(MovementTest, ARollSpendsStaminaEvenBelowZeroAndEndsWithTheEndRollEvent) {
    KxCharacterController& c = standingPlayer();
    c.evadeAction = KxCharacterController::EAction::Roll;
    // Held off here so that the last check can show the end of the roll switching it back on.
    c.b_CanRotate = false;

    c.rollInput(true);
    EXPECT_TRUE(c.Rolling);
    EXPECT_FLOAT_EQ(character->ActualStamina, 0.5f);
    world.step(1);
    EXPECT_TRUE(animator().getCurrentStateInfo(0).isName("Roll"));

    // Read again because the step in between may have changed the stamina.
    const float before = character->ActualStamina;
    // Two more rolls are accepted although one is already under way and the stamina does not cover
    // both. Starting near 0.5, the cost of two takes it below zero.
    c.rollInput(true);
    c.rollInput(true);
    EXPECT_FLOAT_EQ(character->ActualStamina, before - 2.0f * c.RollStaminaUse);
    EXPECT_LT(character->ActualStamina, 0.0f);

    // Set by hand to show that the end of a roll also clears a jump flag left over.
    c.Jumping = true;
    world->send(c.object(), "EndRoll");
    EXPECT_FALSE(c.Rolling);
    EXPECT_FALSE(c.Jumping);
    EXPECT_TRUE(c.b_CanRotate);
}

TEST_F(MovementTest, EachEvadeActionAnswersOnlyItsOwnButton) {
    KxCharacterController& c = standingPlayer();
    // Gets past the pause after the start, so that a refused jump below cannot be put down to it.
    frames(10, 0.0f, 0.0f);
    c.rollInput(true); // evadeAction Jump: the on-screen button does nothing
    EXPECT_FALSE(c.Rolling);
    EXPECT_FLOAT_EQ(character->ActualStamina, 1.0f);

    c.evadeAction = KxCharacterController::EAction::Roll;
    c.jumpInput(true);
    EXPECT_FALSE(c.jumpRequested());
    // With rolling chosen as the evade action, a button that is not pressed must still start
    // nothing.
    c.rollInput(false);
    EXPECT_FALSE(c.Rolling);
}

// ---- kick-back, game over, root motion ----------------------------------------------------------

TEST_F(MovementTest, ShootingKickBackPushesBackUnlessCrouchedOrSwitchedOff) {
    KxCharacterController& c = standingPlayer(90.0f);
    c.useShootingKickBack = false;
    c.AddForce(3.0f);
    EXPECT_LT(magnitude(horizontal(body().velocity())), 0.05f);

    c.useShootingKickBack = true;
    frames(3, 0.0f, 0.0f, {.crouch = true});
    c.AddForce(3.0f);
    EXPECT_LT(magnitude(horizontal(body().velocity())), 0.05f);

    frames(3, 0.0f, 0.0f); // standing again
    ASSERT_FALSE(c.isCrouching());
    // The model faces +x, so a push of 3 shows at once as a velocity of -3 along x.
    c.AddForce(3.0f);
    expectNear(body().velocity(), Vec3(-3.0f, 0.0f, 0.0f), 1e-3f);
}

TEST_F(MovementTest, GameOverStopsMovingAndTurningOtherCasesDoNothing) {
    KxCharacterController& c = standingPlayer();
    // Spawning switched turning off, so it is switched on here. Otherwise the check after the game
    // over could not tell a change.
    c.b_CanRotate = true;
    c.StopMoving("Paused");
    EXPECT_TRUE(c.m_CanMove);
    EXPECT_TRUE(c.b_CanRotate);

    c.StopMoving("GameOver");
    EXPECT_FALSE(c.m_CanMove);
    EXPECT_FALSE(c.b_CanRotate);
    world.step(1);
    EXPECT_TRUE(animator().getCurrentStateInfo(0).isName("GameOver"));
}

// A stopped controller (game over, a device in use) ignores the stick still held.
TEST_F(MovementTest, HaltedMovementClearsTheMoveAndSettlesTheAnimator) {
    KxCharacterController& c = standingPlayer();
    c.JoystickEnabled = false;
    frames(50, 0.0f, 1.0f);
    // Set by hand to show that the halted controller drops aiming on its own. Only the move flag
    // is cleared next, without going through `StopMoving`.
    c.Aiming = true;
    c.m_CanMove = false;
    const Vec3 stopped = model().node().position();
    frames(100, 0.0f, 1.0f);
    EXPECT_FALSE(c.Aiming);
    EXPECT_FLOAT_EQ(c.forwardAmount(), 0.0f);
    EXPECT_NEAR(animator().getFloat("Speed"), 0.0f, 0.01f);
    EXPECT_NEAR(animator().getFloat("Y"), 0.0f, 0.01f);
    // The stick stays forward for two more seconds, so ignoring it is what keeps the model this
    // close. The 0.3 m leaves room for coming to a stop.
    EXPECT_LT(distance(model().node().position(), stopped), 0.3f);
}

// With an animator on the controller's own object the controller takes the root motion and
// turns it into the body's horizontal velocity, keeping the vertical one.
TEST_F(MovementTest, RootMotionOnTheControllersObjectBecomesTheBodysVelocity) {
    KxCharacterController& c = standingPlayer();
    // A second animator, on the controller's own object and separate from the model's, so the root
    // motion is delivered to the controller.
    auto* own = c.object().addComponent<Animator>();
    own->setController(AssetRef<AnimatorController>(
        world->content().asset<AnimatorController>("templates/characters/test_movement_animator.json")));
    own->play("Walk", 0);
    // Both move vectors are zero, so the forward speed of 2 checked below has to come from the
    // walk animation and not from input.
    c.Move(Vec3(0.0f), Vec3(0.0f), false, false);
    world.step(1);
    expectNear(horizontal(body().velocity()), Vec3(0.0f, 0.0f, 2.0f), 1e-3f);
}

// ---- a model without a rigid body -----------------------------------------------------------------

TEST_F(MovementTest, WithoutARigidBodyTheVelocityReadsZeroAndBodyStepsAreSkipped) {
    KxCharacterController& c = standingPlayer();
    // Destroyed at once and not at the end of a frame, so the controller must already report no
    // body on the next line.
    world->destroyImmediate(body());
    ASSERT_EQ(c.modelBody(), nullptr);
    c.physicsMovement = false;
    c.useRootMotion = false;
    c.JoystickEnabled = false;
    const Vec3 start = model().node().position();

    // With no body to push, this call has to pass without effect.
    c.AddForce(3.0f);
    c.Aiming = true;
    c.Move(Vec3(0.0f), Vec3(0.0f), false, true); // no body to jump with
    EXPECT_TRUE(c.isGrounded());
    c.Aiming = false;

    frames(50, 0.0f, 1.0f);
    EXPECT_TRUE(c.isGrounded());
    // One second at a move of length 1, carried by translating the model directly, since there is
    // no velocity to set.
    EXPECT_NEAR(model().node().position().z - start.z, 1.0f, 0.05f);
    EXPECT_NEAR(model().node().position().y, start.y, 1e-4f);
    // Without physics "Y" is the forward amount minus the body's speed, which reads zero.
    EXPECT_NEAR(animator().getFloat("Y"), 1.0f, 0.01f);

    // Airborne without a body: the extra gravity step has nothing to push.
    model().node().setPosition(Vec3(0.0f, 5.0f, 0.0f));
    frames(5, 0.0f, 0.0f);
    EXPECT_FALSE(c.isGrounded());
}

} // namespace
