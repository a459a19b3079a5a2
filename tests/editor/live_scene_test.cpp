/*
 * Checks that the scene built in an engine world from a document matches it in both directions and
 * follows its edits. The fixture loads Mission1 into the document and builds the live scene from
 * it before each test. Edits then go into the document alone, and the test calls rebuild to bring
 * them into the world.
 */
#include "editor/edit_commands.h"
#include "editor/live_scene.h"
#include "editor_test_support.h"
#include "engine/scene/world.h"

#include <iostream>

using kx::editor::Json;
using kx::editor::LiveScene;
using kx::editor::ObjectId;
using kx::editor::SceneDocument;
namespace edits = kx::editor;

namespace {

// The live scene is built on a reference to the world, so it is declared after it: members are
// destroyed in reverse order, and the world outlives it.
class LiveMission : public ::testing::Test {
protected:
    void SetUp() override {
        test::registerAllTypes();
        world = std::make_unique<engine::World>(test::contentDir());
        world->log().setConsoleEnabled(false);
        live = std::make_unique<LiveScene>(*world);
        std::string error;
        // A fatal assertion here makes gtest skip the test body, so the tests use the document and
        // the live scene without checking them again.
        ASSERT_TRUE(document.load(test::contentDir(), "scenes/Mission1.json", error)) << error;
        ASSERT_TRUE(live->rebuild(document, error)) << error;
    }
    ObjectId named(const char* name) { return test::named(document, name); }
    std::unique_ptr<engine::World> world;
    std::unique_ptr<LiveScene> live;
    SceneDocument document;
};

// Every object of the file has the live object built from it, and the live object leads back.
TEST_F(LiveMission, MapsEveryDocumentObjectToItsLiveObject) {
    const std::vector<ObjectId> ids = document.objects();
    // Without a floor on the count, an empty list would pass the loop with nothing checked.
    ASSERT_GT(ids.size(), 40u);
    for (const ObjectId& id : ids) {
        SCOPED_TRACE(id.toString());
        engine::SceneObject* object = live->object(id).get();
        ASSERT_TRUE(object);
        EXPECT_EQ(object->name(), document.name(id));
        EXPECT_EQ(live->idOf(*object), id);
    }
    std::cout << "Mission1 rebuild: " << live->lastRebuildMilliseconds() << " ms\n";
}

// A part of a template instance (the guard's model) is picked as the instance.
TEST_F(LiveMission, APartOfAnInstanceAnswersForTheInstance) {
    const ObjectId guard = named("Guard Courtyard Patrol");
    engine::SceneObject* instance = live->object(guard).get();
    ASSERT_TRUE(instance);
    ASSERT_GT(instance->node().childCount(), 0);
    EXPECT_EQ(live->idOf(*instance->node().child(0)), guard);
}

// After an edit the rebuilt scene shows it; a document the loader refuses keeps the last scene.
TEST_F(LiveMission, RebuildShowsTheEditAndABrokenDocumentKeepsTheLastScene) {
    std::string error;
    const ObjectId crate = named("Crate Courtyard A");
    auto move = edits::moveObject(document, crate, {5, 0.6f, 5}, error);
    ASSERT_TRUE(move) << error;
    document.replaceAt(move->pointer, move->after);
    ASSERT_TRUE(live->rebuild(document, error)) << error;
    EXPECT_EQ(live->object(crate)->node().localPosition(), engine::Vec3(5, 0.6f, 5));

    // Taken before the failing rebuild: valid() shows the old object was not destroyed, and the
    // comparison below shows the id still leads to it.
    const engine::ObjectRef kept = live->object(crate);
    document.replaceAt(crate.pointer() + "/layer", "NoSuchLayer");
    EXPECT_FALSE(live->rebuild(document, error));
    EXPECT_NE(error.find("unknown layer"), std::string::npos) << error;
    EXPECT_TRUE(kept.valid());
    EXPECT_EQ(live->object(crate), kept);
}

} // namespace
