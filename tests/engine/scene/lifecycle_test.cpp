/*
 * Checks the order and timing of component callbacks, from creation through the per-frame steps to
 * destruction. A recording component appends each callback to a list that the fixture owns, and
 * tests compare the list after adding, activating, stepping or destroying. A frame of 0.02 s holds
 * one physics step, and a component starts in the first frame it is active for, so its fixed steps
 * begin one frame later.
 */
#include "support/test_world.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Records every callback it gets, into a journal shared by the test.
class Recorder : public Reflect<Recorder, Component> {
public:
    static constexpr const char* kTypeName = "LifecycleRecorder";
    // Shared by all recorders and null unless a fixture has set it, so callbacks outside a test's
    // run are dropped.
    static std::vector<std::string>* journal;
    std::string label = "r";

    static void describe(TypeBuilder<Recorder>& t) { t.field("label", &Recorder::label); }

    // The label is read at the time of the call. A label assigned after addComponent therefore
    // misses create and enable, which stay under the default "r".
    void note(const char* what) {
        if (journal) journal->push_back(label + "." + what);
    }
    void onCreate() override { note("create"); }
    void onEnable() override { note("enable"); }
    void onStart() override { note("start"); }
    void update() override { note("update"); }
    void lateUpdate() override { note("late"); }
    void fixedUpdate() override { note("fixed"); }
    void onDisable() override { note("disable"); }
    void onDestroy() override { note("destroy"); }
};
std::vector<std::string>* Recorder::journal = nullptr;

// Creates one object from inside the update phase, to show what a component born in mid-frame
// receives. The flag keeps later updates from creating more.
class Spawner : public Reflect<Spawner, Component> {
public:
    static constexpr const char* kTypeName = "LifecycleSpawner";
    void update() override {
        if (!spawned) world().createObject("Spawned").addComponent<Recorder>()->label = "s";
        spawned = true;
    }
    bool spawned = false;
};

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { Recorder::journal = &journal; }
    // The list is declared after the world and so is destroyed before it. Without this reset, a
    // recorder notified while the world is torn down would write into a dead list.
    void TearDown() override { Recorder::journal = nullptr; }
    std::vector<std::string> take() { return std::exchange(journal, {}); }

    test::TestWorld world{1, false};
    std::vector<std::string> journal;
};

TEST_F(LifecycleTest, CreationRunsInsideAddComponentAndStartWaitsForTheFrame) {
    SceneObject& object = world.object("A");
    auto* recorder = object.addComponent<Recorder>();
    recorder->label = "a";
    EXPECT_EQ(take(), (std::vector<std::string>{"r.create", "r.enable"}));

    world.step();
    // One physics step per 0.02 s frame; fixed runs only after start, so the first frame has none.
    EXPECT_EQ(take(), (std::vector<std::string>{"a.start", "a.update", "a.late"}));
    world.step();
    // From the second frame on, the physics step runs before update.
    EXPECT_EQ(take(), (std::vector<std::string>{"a.fixed", "a.update", "a.late"}));
}

TEST_F(LifecycleTest, LateStepsRunAfterEveryUpdate) {
    world.object("A").addComponent<Recorder>()->label = "a";
    world.object("B").addComponent<Recorder>()->label = "b";
    world.step();
    take();
    world.step();
    EXPECT_EQ(take(),
              (std::vector<std::string>{"a.fixed", "b.fixed", "a.update", "b.update", "a.late", "b.late"}));
}

TEST_F(LifecycleTest, InactiveObjectDefersCreationUntilFirstActivation) {
    SceneObject& object = world.object("A");
    // Set before the component is added, so even its creation has to wait.
    object.setActive(false);
    object.addComponent<Recorder>();
    world.step(2);
    EXPECT_TRUE(take().empty());
    object.setActive(true);
    EXPECT_EQ(take(), (std::vector<std::string>{"r.create", "r.enable"}));
    world.step();
    EXPECT_EQ(take(), (std::vector<std::string>{"r.start", "r.update", "r.late"}));
    object.setActive(false);
    world.step();
    // Deactivating reports disable and nothing more: the object is not destroyed, and the next
    // step no longer calls it.
    EXPECT_EQ(take(), (std::vector<std::string>{"r.disable"}));
}

TEST_F(LifecycleTest, DisabledComponentGetsNoStepsAndStartsWhenEnabled) {
    auto* recorder = world.object("A").addComponent<Recorder>();
    // The recorder was created and enabled inside addComponent but has not started yet. That start
    // stays pending while it is disabled and runs in the first frame after it is enabled, without
    // a second create.
    recorder->setEnabled(false);
    EXPECT_EQ(take(), (std::vector<std::string>{"r.create", "r.enable", "r.disable"}));
    world.step(2);
    EXPECT_TRUE(take().empty());
    recorder->setEnabled(true);
    world.step();
    EXPECT_EQ(take(), (std::vector<std::string>{"r.enable", "r.start", "r.update", "r.late"}));
}

TEST_F(LifecycleTest, DestructionHappensAtEndOfFrameAndHandlesReadEmpty) {
    SceneObject& parent = world.object("Parent");
    SceneObject& child = world.object("Child", &parent);
    Ref<Recorder> recorder = child.addComponent<Recorder>();
    ObjectRef parentRef = parent.ref(), childRef = child.ref();
    world.step();
    take();

    // Destroying the parent takes the child with it at the end of the next step. Until then
    // handles to both stay valid, so code running in that frame can still use them.
    world->destroy(parent);
    world->destroy(parent); // twice is harmless
    EXPECT_TRUE(parentRef.valid());
    EXPECT_TRUE(recorder.valid());
    world.step();
    std::vector<std::string> got = take();
    // Still stepped in the frame it was destroyed, then disabled and destroyed at its end.
    EXPECT_EQ(got, (std::vector<std::string>{"r.fixed", "r.update", "r.late", "r.disable", "r.destroy"}));
    EXPECT_FALSE(parentRef.valid());
    EXPECT_FALSE(childRef.valid());
    EXPECT_FALSE(recorder.valid());
    EXPECT_EQ(recorder.get(), nullptr);
}

TEST_F(LifecycleTest, DelayedDestructionWaitsForGameTime) {
    ObjectRef ref = world.object("A").ref();
    world->destroy(*ref, 0.1f);
    // The delay of 0.1 s equals five frames. Checking after four (0.08 s) and after six (0.12 s)
    // avoids the fifth, where rounding could tip the result.
    world.step(4);
    EXPECT_TRUE(ref.valid());
    world.step(2);
    EXPECT_FALSE(ref.valid());
}

TEST_F(LifecycleTest, ObjectCreatedMidFrameStartsNextFrame) {
    world.object("Spawner").addComponent<Spawner>();
    world.step();
    // The new recorder gets create and enable during the spawner's update, but neither start,
    // update nor late in that same frame.
    EXPECT_EQ(take(), (std::vector<std::string>{"r.create", "r.enable"}));
    world.step();
    EXPECT_EQ(take(), (std::vector<std::string>{"s.start", "s.update", "s.late"}));
}

TEST_F(LifecycleTest, TimeScaleZeroStopsPhysicsStepsAndGameTime) {
    world.object("A").addComponent<Recorder>();
    world.step();
    take();
    world->time().timeScale = 0.0f;
    // With time stopped, update and late still run once per frame, only with a delta of zero; no
    // time builds up for physics steps.
    world.step(3);
    EXPECT_EQ(take(),
              (std::vector<std::string>{"r.update", "r.late", "r.update", "r.late", "r.update", "r.late"}));
    EXPECT_FLOAT_EQ(world->time().deltaTime, 0.0f);
    world->time().timeScale = 1.0f;
    // The remaining 0.01 s is too short for a third physics step. Both steps run before the
    // frame's single update.
    world.step(1, 0.05f); // 0.05 s holds two 0.02 s steps
    EXPECT_EQ(take(), (std::vector<std::string>{"r.fixed", "r.fixed", "r.update", "r.late"}));
}

} // namespace
