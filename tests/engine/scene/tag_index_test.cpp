/*
 * Checks that tag lookups return active, live objects that are not templates, in the order they
 * were created. The fixed cases change one thing at a time: tag, active state, destruction,
 * copying. The last test mixes these changes at random and compares both lookups, the full list
 * and the first match, with a plain scan after every round.
 */
#include "support/test_world.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace engine;

namespace {

using Found = std::vector<SceneObject*>;

class TagIndexTest : public ::testing::Test {
protected:
    test::TestWorld world{1, false};
};

TEST_F(TagIndexTest, TaggedObjectsComeInCreationOrderWhateverTheOrderOfTagging) {
    SceneObject& a = world.object("A");
    SceneObject& b = world.object("B");
    SceneObject& c = world.object("C");
    c.setTag("Enemy");
    a.setTag("Enemy");
    // c was tagged first, but a was created first, so a leads the list and is also the single
    // match.
    EXPECT_EQ(world->findAllWithTag("Enemy"), (Found{&a, &c}));
    EXPECT_EQ(world->findWithTag("Enemy"), &a);

    b.setTag("Enemy");
    a.setTag("Player");
    EXPECT_EQ(world->findAllWithTag("Enemy"), (Found{&b, &c}));
    EXPECT_EQ(world->findAllWithTag("Player"), (Found{&a}));

    a.setTag("Enemy"); // back, in its place by creation
    c.setTag("Untagged");
    EXPECT_EQ(world->findAllWithTag("Enemy"), (Found{&a, &b}));
    // "Untagged" can be looked up like another tag, and setting it takes the object out of its
    // former list.
    EXPECT_EQ(world->findAllWithTag("Untagged"), (Found{&c}));
    EXPECT_EQ(world->findAllWithTag("Nobody"), Found{});
    EXPECT_EQ(world->findWithTag("Nobody"), nullptr);
}

TEST_F(TagIndexTest, InactiveObjectsAreSkippedUntilActiveAgain) {
    SceneObject& parent = world.object("Parent");
    SceneObject& child = world.object("Child", &parent);
    SceneObject& other = world.object("Other");
    child.setTag("Enemy");
    other.setTag("Enemy");

    struct Case {
        const char* what;
        bool parentActive;
        bool childActive;
        // The child is found only in the first row, since its own flag and its parent's must both
        // be on. Other is in every row, so front() below has an element to read.
        Found expected;
    };
    const Case cases[] = {
        {"all active", true, true, {&child, &other}},
        {"child off", true, false, {&other}},
        {"parent off", false, true, {&other}},
        {"both off", false, false, {&other}},
    };
    for (const Case& c : cases) {
        parent.setActive(c.parentActive);
        child.setActive(c.childActive);
        EXPECT_EQ(world->findAllWithTag("Enemy"), c.expected) << c.what;
        EXPECT_EQ(world->findWithTag("Enemy"), c.expected.front()) << c.what;
    }
    // A tag set while inactive counts once the object is active.
    parent.setActive(true);
    // Switched off before the tag changes, so the new tag is first recorded for an object that
    // lookups skip.
    child.setActive(false);
    child.setTag("Player");
    EXPECT_EQ(world->findWithTag("Player"), nullptr);
    child.setActive(true);
    EXPECT_EQ(world->findWithTag("Player"), &child);
}

TEST_F(TagIndexTest, DestroyedObjectsLeaveAtTheEndOfTheFrameWithTheirSubtree) {
    SceneObject& root = world.object("Root");
    SceneObject& child = world.object("Child", &root);
    SceneObject& survivor = world.object("Survivor");
    for (SceneObject* object : {&root, &child, &survivor})
        object->setTag("Enemy");

    // Destruction is put off: root and child stay findable until the step below ends the frame,
    // and then leave together although only root was named.
    world->destroy(root);
    EXPECT_EQ(world->findAllWithTag("Enemy"), (Found{&root, &child, &survivor})) << "until the frame ends";
    world.step();
    EXPECT_EQ(world->findAllWithTag("Enemy"), (Found{&survivor}));

    // The immediate form needs no step; the very next lookup misses the object.
    world->destroyImmediate(survivor);
    EXPECT_EQ(world->findWithTag("Enemy"), nullptr);
    // A new object may reuse a freed slot; it is still the newest.
    SceneObject& older = world.object("Older");
    // Tagged before the older object, so neither the order of tagging nor a reused slot may decide
    // the result.
    SceneObject& newer = world.object("Newer");
    newer.setTag("Enemy");
    older.setTag("Enemy");
    EXPECT_EQ(world->findAllWithTag("Enemy"), (Found{&older, &newer}));
}

TEST_F(TagIndexTest, CopiesCarryTheTagAndTemplatesAreNeverFound) {
    SceneObject& prefab = world->createTemplateObject("Prefab", nullptr);
    prefab.setTag("Enemy");
    // Tagged as well, so that the lookup has to skip a template's children and not just its root.
    world->createTemplateObject("PrefabChild", &prefab).setTag("Enemy");
    EXPECT_EQ(world->findWithTag("Enemy"), nullptr);

    SceneObject& live = world.object("Live");
    live.setTag("Enemy");
    SceneObject* copy = world->instantiate(prefab);
    ASSERT_NE(copy, nullptr);
    SceneObject* copyChild = copy->node().findChild("PrefabChild");
    ASSERT_NE(copyChild, nullptr);
    SceneObject* liveCopy = world->instantiate(live);
    // Copies rank by when they were made, a copied root before its child. The prefab was tagged
    // before "Live" existed, which gives its copy no earlier place.
    EXPECT_EQ(world->findAllWithTag("Enemy"), (Found{&live, copy, copyChild, liveCopy}));

    // Retagging the template after the copy was made changes neither the copy's tag nor what
    // lookups find.
    prefab.setTag("Player");
    EXPECT_EQ(world->findWithTag("Player"), nullptr);
    EXPECT_EQ(copy->tag(), "Enemy");
}

// Random tagging, activation and destruction, checked against a scan of every object made.
TEST_F(TagIndexTest, QueriesMatchAScanOfEveryObjectThroughRandomChanges) {
    const std::vector<std::string> tags = {"Untagged", "Enemy", "Player", "Canvas"};
    std::vector<ObjectRef> made; // creation order
    // The reference answer: walks the objects in creation order, skips those already gone, and
    // applies the conditions a lookup must meet.
    auto scan = [&](const std::string& tag) {
        Found found;
        for (const ObjectRef& ref : made) {
            SceneObject* object = ref.get();
            if (object && object->activeInHierarchy() && object->tag() == tag) found.push_back(object);
        }
        return found;
    };
    // May return null even when the list is not empty, because entries of destroyed objects stay
    // in it. The loop below then makes a new object instead.
    auto pick = [&]() -> SceneObject* {
        if (made.empty()) return nullptr;
        return made[static_cast<size_t>(world->random().index(static_cast<int>(made.size())))].get();
    };
    for (int round = 0; round < 400; ++round) {
        // Of six equally likely actions, 0 and 1 create, 2 and 3 set a tag, 4 flips the active
        // flag, and 5 destroys, either at once or at the end of the frame.
        const int action = world->random().index(6);
        SceneObject* target = pick();
        if (action <= 1 || !target) {
            // About one new object in three goes under the picked one, so that later switches and
            // destructions act on whole subtrees. The picked one may be null, which makes a root.
            SceneObject* parent = world->random().index(3) == 0 ? target : nullptr;
            made.push_back(world.object("O" + std::to_string(round), parent).ref());
        } else if (action <= 3) {
            target->setTag(tags[static_cast<size_t>(world->random().index(4))]);
        } else if (action == 4) {
            target->setActive(!target->activeSelf());
        } else if (world->random().index(2) == 0) {
            world->destroy(*target);
        } else {
            world->destroyImmediate(*target);
        }
        // Stepping only every seventh round leaves objects waiting for destruction over several
        // checks, during which they must still be found.
        if (round % 7 == 0) world.step();
        for (const std::string& tag : tags) {
            const Found expected = scan(tag);
            ASSERT_EQ(world->findAllWithTag(tag), expected) << tag << " after round " << round;
            ASSERT_EQ(world->findWithTag(tag), expected.empty() ? nullptr : expected.front()) << tag;
        }
    }
}

} // namespace
