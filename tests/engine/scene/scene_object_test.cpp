#include "support/test_world.h"

#include <gtest/gtest.h>
#include <string>

using namespace engine;

namespace {

class SceneObjectTest : public ::testing::Test {
protected:
    test::TestWorld world{1, false};
};

// Copies share the template's strings; changing one copy's name or tag leaves the template and
// the other copies as they were. The names are longer than a short string keeps inline.
TEST_F(SceneObjectTest, CopiesShareTheTemplatesNameAndTagUntilOneChangesIt) {
    SceneObject& prefab = world->createTemplateObject("RightLowerLegMesh", nullptr);
    prefab.setTag("EnemyRagdollBone");
    SceneObject* first = world->instantiate(prefab);
    SceneObject* second = world->instantiate(prefab);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->name(), "RightLowerLegMesh");
    EXPECT_EQ(first->tag(), "EnemyRagdollBone");
    EXPECT_EQ(first->name().data(), prefab.name().data());
    EXPECT_EQ(second->tag().data(), prefab.tag().data());

    first->setName("RightLowerLegMesh_DEAD");
    first->setTag("Untagged");
    EXPECT_EQ(first->name(), "RightLowerLegMesh_DEAD");
    EXPECT_EQ(prefab.name(), "RightLowerLegMesh");
    EXPECT_EQ(second->name(), "RightLowerLegMesh");
    EXPECT_EQ(prefab.tag(), "EnemyRagdollBone");
    EXPECT_EQ(world->findAllWithTag("EnemyRagdollBone"), std::vector<SceneObject*>{second});
    EXPECT_EQ(world->find("RightLowerLegMesh_DEAD"), first);
}

struct StringCase {
    const char* label;
    std::string name;
    std::string tag;
};

// Empty, short and long strings read back as set, and the tag compares by its text.
TEST_F(SceneObjectTest, NameAndTagReadBackAsSet) {
    const StringCase cases[] = {
        {"empty", "", ""},
        {"short", "Hips", "Enemy"},
        {"long", "LeftUpperArmMesh_With_A_Long_Suffix", "A_Tag_Longer_Than_Fifteen"},
    };
    for (const StringCase& c : cases) {
        SCOPED_TRACE(c.label);
        SceneObject& object = world.object(c.name);
        EXPECT_EQ(object.tag(), SceneObject::kDefaultTag);
        object.setTag(c.tag);
        EXPECT_EQ(object.name(), c.name);
        EXPECT_EQ(object.tag(), c.tag);
        EXPECT_TRUE(object.compareTag(c.tag));
        EXPECT_FALSE(object.compareTag(SceneObject::kDefaultTag));
        EXPECT_EQ(world->findWithTag(c.tag), &object);
        world->destroyImmediate(object);
    }
}

} // namespace
