/*
 * Checks three components that move or turn an object each frame, using real scene nodes and
 * hand-computed results. One spins its object about its own axes, one copies the main camera's
 * rotation, and one follows another object's position. Parents with their own rotation or offset
 * separate world-space results from local ones. The camera and target tests also take the source
 * away and expect the follower to keep its last pose.
 */
#include "engine/render/camera.h"
#include "engine/scene/time.h"
#include "engine/scene/world.h"
#include "gameplay/world/kx_auto_rotate.h"
#include "gameplay/world/kx_copy_position.h"
#include "gameplay/world/kx_look_to_camera.h"
#include "support/test_world.h"

#include <gtest/gtest.h>

namespace {

using engine::Quat;
using engine::Vec3;

void expectVecNear(const Vec3& actual, const Vec3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// A quaternion and its negative are the same rotation, hence the absolute value. For unit
// quaternions the tolerance lets through a difference of about half a degree.
void expectSameRotation(const Quat& a, const Quat& b) {
    EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, 1e-5f);
}

// ---- KxAutoRotate -------------------------------------------------------------------------

TEST(KxAutoRotate, TurnsAboutItsOwnAxesByDirectionTimesSpeedDegreesPerSecond) {
    // Selects which of the object's axes is compared: a roll leaves forward where it was, so only
    // right can show it.
    enum class Axis { Forward, Right };
    struct Case {
        const char* name;
        Vec3 startEuler;
        Vec3 Direction;
        float Speed;
        float seconds;
        float frameSeconds;
        Axis axis;
        Vec3 expected; // from the axis conventions, worked out by hand
    };
    // The angle is Direction * Speed * seconds: the roll case gives 2 * 45 * 0.5 = 45 degrees,
    // which puts right at equal parts x and y.
    const Case cases[] = {
        {"yaw turns +z to +x", Vec3(0), Vec3(0, 1, 0), 90.0f, 1.0f, 0.02f, Axis::Forward, Vec3(1, 0, 0)},
        {"same at a coarser frame", Vec3(0), Vec3(0, 1, 0), 90.0f, 1.0f, 0.05f, Axis::Forward, Vec3(1, 0, 0)},
        {"pitch looks down", Vec3(0), Vec3(1, 0, 0), 45.0f, 2.0f, 0.02f, Axis::Forward, Vec3(0, -1, 0)},
        {"roll turns +x to +y", Vec3(0), Vec3(0, 0, 2), 45.0f, 0.5f, 0.02f, Axis::Right,
         Vec3(std::sqrt(0.5f), std::sqrt(0.5f), 0)},
        // Rolled 90 degrees, its own up axis is world -x; yawing about it lifts +z to +y.
        {"own axes, not the world's", Vec3(0, 0, 90), Vec3(0, 1, 0), 90.0f, 1.0f, 0.02f, Axis::Forward,
         Vec3(0, 1, 0)},
        {"negative speed turns back", Vec3(0), Vec3(0, 1, 0), -90.0f, 1.0f, 0.02f, Axis::Forward,
         Vec3(-1, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestWorld w;
        engine::SceneObject& prop = w.object("Fan");
        prop.node().setEulerAngles(c.startEuler);
        auto* rotate = prop.addComponent<kx::KxAutoRotate>();
        rotate->Direction = c.Direction;
        rotate->Speed = c.Speed;
        w.run(c.seconds, c.frameSeconds);
        expectVecNear(c.axis == Axis::Forward ? prop.node().forward() : prop.node().right(), c.expected);
    }
}

// ---- KxLookToCamera -----------------------------------------------------------------------

struct BillboardFixture {
    test::TestWorld w;
    engine::SceneObject& cameraObject = w.object("Camera");
    engine::Camera* camera = cameraObject.addComponent<engine::Camera>();
    engine::SceneObject& pivot = w.object("Pivot");
    engine::SceneObject& label = w.object("Label", &pivot);

    BillboardFixture() {
        cameraObject.setTag("MainCamera");
        cameraObject.node().setEulerAngles(Vec3(50, 30, 0));
        pivot.node().setEulerAngles(Vec3(0, 120, 10)); // the label's parent turns on its own
        label.addComponent<kx::KxLookToCamera>();
    }
};

// Both the camera and the parent turn between the two steps, so neither a rotation copied once nor
// one written as local would pass the second check.
TEST(KxLookToCamera, TakesTheMainCamerasWorldRotationEveryFrame) {
    BillboardFixture f;
    f.w.step();
    expectSameRotation(f.label.node().rotation(), f.cameraObject.node().rotation());

    f.cameraObject.node().setEulerAngles(Vec3(20, 200, 5));
    f.pivot.node().setEulerAngles(Vec3(0, 10, 0));
    f.w.step();
    expectSameRotation(f.label.node().rotation(), f.cameraObject.node().rotation());
}

TEST(KxLookToCamera, WithoutAMainCameraTheRotationIsKept) {
    BillboardFixture f;
    // The camera object still exists and differs from the label's rotation, so finding it by
    // anything but its tag would turn the label.
    f.cameraObject.setTag("Untagged");
    const Quat before = f.label.node().rotation();
    f.w.step(3);
    expectSameRotation(f.label.node().rotation(), before);
}

// ---- KxCopyPosition -----------------------------------------------------------------------

// Walks up a 1-in-2 ramp along +x at 3 m/s during the frame step, as a character would.
class RampWalker : public engine::Reflect<RampWalker, engine::Component> {
public:
    static constexpr const char* kTypeName = "RampWalker";
    // Scaling by deltaTime keeps the speed independent of frame length: one second adds 3 to x and
    // 1.5 to y.
    void update() override {
        const float dx = 3.0f * time().deltaTime;
        node().translate(Vec3(dx, 0.5f * dx, 0.0f));
    }
};

TEST(KxCopyPosition, FollowsATargetOnARampAtTheFloorOffsetHeight) {
    struct Case {
        bool moveToFloor;
        float floorOffset;
    };
    // The last case keeps a non-zero offset with moveToFloor off, to show that the offset is then
    // ignored and the target's own height is used.
    for (const Case c : {Case{true, 0.0f}, Case{true, 0.1f}, Case{false, 0.1f}}) {
        SCOPED_TRACE(testing::Message() << "moveToFloor " << c.moveToFloor << " offset " << c.floorOffset);
        test::TestWorld w;
        engine::SceneObject& character = w.object("Character");
        character.node().setPosition(Vec3(0.0f, 0.0f, 4.0f));
        character.addComponent<RampWalker>();
        engine::SceneObject& marker = w.object("Marker");
        auto* follow = marker.addComponent<kx::KxCopyPosition>();
        follow->targetObject = character.ref();
        follow->moveToFloor = c.moveToFloor;
        follow->floorOffset = c.floorOffset;

        for (int second = 1; second <= 3; ++second) {
            w.run(1.0f);
            const Vec3 target = character.node().position();
            // Without a real climb, the floor height and the target's height could agree and the
            // cases would prove little.
            ASSERT_GT(target.y, 1.5f * second - 0.01f); // the character did climb
            const float height = c.moveToFloor ? c.floorOffset : target.y;
            // The marker must match the position the walker reached in this same frame. At 0.02 s
            // frames, a marker one frame late would trail by 0.06 in x, far beyond the tolerance.
            expectVecNear(marker.node().position(), Vec3(target.x, height, target.z));
        }
    }
}

TEST(KxCopyPosition, FollowsInWorldSpaceUnderARotatedParent) {
    test::TestWorld w;
    engine::SceneObject& target = w.object("Target");
    target.node().setPosition(Vec3(2.0f, 5.0f, -3.0f));
    engine::SceneObject& parent = w.object("HUD root");
    parent.node().setPosition(Vec3(10.0f, 1.0f, 0.0f));
    parent.node().setEulerAngles(Vec3(0, 90, 0));
    engine::SceneObject& compass = w.object("Compass", &parent);
    auto* follow = compass.addComponent<kx::KxCopyPosition>();
    follow->targetObject = target.ref();
    // Here moveToFloor keeps its default, and the result relies on that being on: the height is
    // 0.25, not the target's 5.
    follow->floorOffset = 0.25f;
    w.step();
    // Had the position been written as local, the parent's 90 degree yaw and offset would have put
    // the compass at (7, 1.25, -2).
    expectVecNear(compass.node().position(), Vec3(2.0f, 0.25f, -3.0f));
}

TEST(KxCopyPosition, AfterTheTargetIsGoneItStaysWhereItWas) {
    test::TestWorld w;
    engine::SceneObject& target = w.object("Target");
    target.node().setPosition(Vec3(1.0f, 2.0f, 3.0f));
    engine::SceneObject& marker = w.object("Marker");
    auto* follow = marker.addComponent<kx::KxCopyPosition>();
    follow->targetObject = target.ref();
    follow->floorOffset = 0.5f;
    w.step();
    // One step has already placed the marker, so the later steps must leave it there and not pull
    // it to the origin once the target is gone.
    w->destroy(target);
    w.step(3);
    expectVecNear(marker.node().position(), Vec3(1.0f, 0.5f, 3.0f));
}

} // namespace
