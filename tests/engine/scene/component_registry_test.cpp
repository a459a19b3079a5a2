/*
 * Checks which per-frame steps a component type is recorded as overriding, and that the world uses
 * this to call and find components in creation order. Small component types write "object.step"
 * entries through a shared journal pointer; the fixture points it at its own list, and tests empty
 * that list with take before the frames they judge. Searches are checked by exact type, by base
 * type and by a class outside the type information, also after destruction and while objects are
 * inactive.
 */
#include "support/test_world.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Not owned: it points at the running fixture's list, and is null otherwise, which turns note into
// a no-op.
std::vector<std::string>* journal = nullptr;

// Entries start with the object's name, so "f.fixed" is the fixed step of object f. Tests give
// their objects distinct names to tell the calls apart.
void note(const Component& component, const char* what) {
    if (journal) journal->push_back(component.object().name() + "." + what);
}

// Holds data only: the world never calls a step on it.
class Passive : public Reflect<Passive, Component> {
public:
    static constexpr const char* kTypeName = "RegistryPassive";
};

// Also the base of several types below, which inherit its update and must be stepped for it
// without overriding it themselves.
class Walker : public Reflect<Walker, Component> {
public:
    static constexpr const char* kTypeName = "RegistryWalker";
    void update() override { note(*this, "update"); }
};

// Adds nothing of its own: steps as a walker.
class Runner : public Reflect<Runner, Walker> {
public:
    static constexpr const char* kTypeName = "RegistryRunner";
};

// Takes part in two phases, through its own fixed step and the inherited update, so one object
// adds two entries per frame.
class Flyer : public Reflect<Flyer, Walker> {
public:
    static constexpr const char* kTypeName = "RegistryFlyer";
    void fixedUpdate() override { note(*this, "fixed"); }
};

// Its steps are private, so they cannot be inspected; they must still be called.
class Hidden : public Reflect<Hidden, Component> {
public:
    static constexpr const char* kTypeName = "RegistryHidden";

private:
    // C++ checks access against the type named in the call, so the world can still reach this
    // override through Component.
    void lateUpdate() override { note(*this, "late"); }
};

// Animation hooks: visited by the animation system, not in the world's phases.
class RootMotionTaker : public Reflect<RootMotionTaker, Component> {
public:
    static constexpr const char* kTypeName = "RegistryRootMotionTaker";
    // Overriding this function is what sets the root motion bit in the type's steps.
    bool receivesRootMotion() const override { return true; }
};

class IkSolver : public Reflect<IkSolver, Walker> {
public:
    static constexpr const char* kTypeName = "RegistryIkSolver";
    // The body is empty because the override alone must set the IK bit; nothing here calls it.
    void onAnimatorIK(int) override {}
};

// A trait outside the type information: found by its C++ type alone.
class Marked {
public:
    virtual ~Marked() = default;
};
// Reflect is told only about Component, so the type information does not know that this type is
// also Marked. A search for Marked has to test the C++ type of the objects.
class MarkedPassive : public Reflect<MarkedPassive, Component>, public Marked {
public:
    static constexpr const char* kTypeName = "RegistryMarkedPassive";
};

struct StepCase {
    const char* type;
    const TypeInfo& info;
    // Step bits joined with |. They are compared for equality, so a bit too many fails just like a
    // missing one.
    uint32_t steps;
};

TEST(ComponentSteps, EachTypeDeclaresExactlyTheStepsItOrItsBasesOverride) {
    const StepCase cases[] = {
        {"no step", Passive::staticType(), 0},
        {"update", Walker::staticType(), Component::kUpdateStep},
        {"inherited update", Runner::staticType(), Component::kUpdateStep},
        {"own fixed, inherited update", Flyer::staticType(),
         Component::kUpdateStep | Component::kFixedUpdateStep},
        {"private late step", Hidden::staticType(), Component::kLateUpdateStep},
        {"root motion", RootMotionTaker::staticType(), Component::kRootMotionStep},
        {"IK pass, inherited update", IkSolver::staticType(),
         Component::kAnimatorIKStep | Component::kUpdateStep},
    };
    for (const StepCase& c : cases)
        EXPECT_EQ(c.info.overriddenSteps(), c.steps) << c.type;
}

class ComponentRegistryTest : public ::testing::Test {
protected:
    void SetUp() override { journal = &calls; }
    void TearDown() override { journal = nullptr; }
    // Hands over the entries and leaves the list empty, so each check sees only the calls made
    // since the last take.
    std::vector<std::string> take() { return std::exchange(calls, {}); }
    template <class T> std::vector<std::string> namesOf(bool includeInactive = false) {
        std::vector<std::string> names;
        for (T* component : world->findComponents<T>(includeInactive))
            names.push_back(component->object().name());
        return names;
    }

    test::TestWorld world{1, false};
    std::vector<std::string> calls;
};

TEST_F(ComponentRegistryTest, PhasesCallOnlySteppingComponentsInCreationOrder) {
    world.object("p").addComponent<Passive>();
    world.object("r").addComponent<Runner>();
    world.object("h").addComponent<Hidden>();
    world.object("f").addComponent<Flyer>();
    world.object("w").addComponent<Walker>();
    world.step();
    // The first frame is discarded because fixed steps begin only after a component has started,
    // in its second frame.
    take();
    world.step();
    // Phases come first and creation order counts within each: f has the only fixed step, then r,
    // f and w update, then h runs late. The passive p never appears.
    EXPECT_EQ(take(), (std::vector<std::string>{"f.fixed", "r.update", "f.update", "w.update", "h.late"}));
}

TEST_F(ComponentRegistryTest, DestroyedSteppersLeaveThePhasesEvenWhenTheirSlotIsReused) {
    SceneObject& a = world.object("a");
    a.addComponent<Walker>();
    world.object("b").addComponent<Walker>();
    world.step();
    take();
    // Destruction only takes effect at the end of the next step, so a still gets one more update.
    world->destroy(a);
    world.step(); // destroyed at the end of this frame, after its last update
    EXPECT_EQ(take(), (std::vector<std::string>{"a.update", "b.update"}));
    world.object("c").addComponent<Passive>(); // takes a freed slot
    world.object("d").addComponent<Walker>();
    world.step(2);
    // Two frames of b then d. The passive c adds no calls in the place of a destroyed component,
    // and d comes after b because it is younger.
    EXPECT_EQ(take(), (std::vector<std::string>{"b.update", "d.update", "b.update", "d.update"}));
}

// A crowd makes the registries regrow many times; every stepper must stay in them, once and in
// creation order, through the growth and through the compaction after destructions.
TEST_F(ComponentRegistryTest, LongRegistriesKeepEveryStepperOnceInCreationOrder) {
    // Every third of the 3000 objects is destroyed, which leaves 2000 survivors spread over the
    // whole registry.
    constexpr int kObjects = 3000;
    constexpr int kDestroyEvery = 3;
    std::vector<SceneObject*> objects;
    for (int i = 0; i < kObjects; ++i) {
        SceneObject& object = world.object(std::to_string(i));
        object.addComponent<Passive>();
        object.addComponent<Walker>();
        objects.push_back(&object);
    }
    world.step();
    take();
    std::vector<std::string> expected;
    for (int i = 0; i < kObjects; ++i) {
        if (i % kDestroyEvery == 0)
            world->destroy(*objects[i]);
        else
            expected.push_back(std::to_string(i));
    }
    world.step(); // the destroyed ones leave at the end of this frame
    take();
    world.step();
    std::vector<std::string> updated = take();
    // Cuts ".update" off each entry, leaving the object name to compare with the expected list. A
    // walker called twice would show up as a repeated name.
    for (std::string& call : updated)
        call.erase(call.find('.'));
    EXPECT_EQ(updated, expected);
    EXPECT_EQ(namesOf<Walker>(), expected);
    EXPECT_EQ(world->liveObjectCount(), static_cast<int>(expected.size()));
}

TEST_F(ComponentRegistryTest, FindByBaseTypeMergesExactTypesInCreationOrder) {
    world.object("w1").addComponent<Walker>();
    world.object("p").addComponent<Passive>();
    world.object("f").addComponent<Flyer>();
    world.object("r").addComponent<Runner>();
    world.object("w2").addComponent<Walker>();
    // The types alternate in creation order, so walking one exact type after another would wrongly
    // put w2 next to w1. The passive p is no walker and is left out.
    EXPECT_EQ(namesOf<Walker>(), (std::vector<std::string>{"w1", "f", "r", "w2"}));
    EXPECT_EQ(namesOf<Flyer>(), (std::vector<std::string>{"f"}));
    EXPECT_EQ(namesOf<Component>(), (std::vector<std::string>{"w1", "p", "f", "r", "w2"}));
    // The single search returns the oldest match, whether it has the exact type or a derived one.
    EXPECT_EQ(world->findComponent<Walker>()->object().name(), "w1");
    EXPECT_EQ(world->findComponent<Runner>()->object().name(), "r");
}

TEST_F(ComponentRegistryTest, FindSkipsInactiveUnlessAskedAndDestroyedAtOnce) {
    SceneObject& asleep = world.object("asleep");
    asleep.addComponent<Runner>();
    asleep.setActive(false);
    SceneObject& doomed = world.object("doomed");
    doomed.addComponent<Walker>();
    world.object("kept").addComponent<Flyer>();

    // No step follows before the searches: a component marked for destruction is hidden at once,
    // even when inactive ones are asked for.
    world->destroy(doomed);
    EXPECT_EQ(namesOf<Walker>(), (std::vector<std::string>{"kept"}));
    EXPECT_EQ(namesOf<Walker>(true), (std::vector<std::string>{"asleep", "kept"}));
    EXPECT_EQ(world->findComponent<Walker>()->object().name(), "kept");
    // The only runner sits on the inactive object, so the default search finds none.
    EXPECT_EQ(world->findComponent<Runner>(), nullptr);

    world.step();
    world.object("late").addComponent<Runner>(); // may reuse the destroyed slot
    asleep.setActive(true);
    // Waking an object does not move it to the end: asleep is still listed first because it was
    // created first.
    EXPECT_EQ(namesOf<Walker>(), (std::vector<std::string>{"asleep", "kept", "late"}));
}

TEST_F(ComponentRegistryTest, RemovedComponentIsNoLongerFound) {
    SceneObject& object = world.object("o");
    auto* walker = object.addComponent<Walker>();
    object.addComponent<Passive>();
    // Takes effect without a step and removes just this component. The object then appears once in
    // the search for Component, through its remaining passive.
    world->destroyImmediate(*walker);
    EXPECT_TRUE(world->findComponents<Walker>().empty());
    EXPECT_EQ(namesOf<Component>(), (std::vector<std::string>{"o"}));
}

TEST_F(ComponentRegistryTest, TypesOutsideTheTypeInformationAreFoundByTheirClass) {
    world.object("plain").addComponent<Passive>();
    world.object("marked").addComponent<MarkedPassive>();
    std::vector<Marked*> found = world->findComponents<Marked>();
    ASSERT_EQ(found.size(), 1u);
    // Marked and Component are unrelated classes, so this dynamic_cast crosses from one base of
    // the object to the other; a static_cast would not compile.
    EXPECT_EQ(dynamic_cast<Component*>(found.front())->object().name(), "marked");
    EXPECT_EQ(world->findComponent<Marked>(), found.front());
}

} // namespace
