/*
 * Checks how dungeon room and door components are read from JSON templates into live scene
 * objects. The fixture registers the gameplay types, wraps a JSON root in a template file, loads
 * it through the world's content store and instantiates the result. The tests then read the
 * component fields, or, when the load is refused, the error left in that same store. Registration
 * has to come before the first load, because the JSON names its components by type string.
 */
#include "engine/content/content_store.h"
#include "engine/scene/world.h"
#include "gameplay/gameplay_types.h"
#include "gameplay/world/kx_dungeon_door.h"
#include "gameplay/world/kx_dungeon_room.h"
#include "support/test_world.h"

#include <gtest/gtest.h>

namespace {

using kx::KxDungeonDoor;
using kx::KxDungeonRoom;

class DungeonLayoutContent : public ::testing::Test {
protected:
    // Googletest calls this before every test body, so within one process the registration may run
    // several times and has to tolerate that.
    void SetUp() override { registerGameplayTypes(); }

    // Takes only the root object and adds the version 1 wrapper around it. Returns null when the
    // store refuses the template, which is what the refusal test relies on. Malformed JSON text
    // throws from parse instead, so a typo in a test string does not look like a refused load.
    engine::SceneObject* instantiate(const char* path, const char* rootJson) {
        const nlohmann::json file = {{"version", 1}, {"root", nlohmann::json::parse(rootJson)}};
        engine::TemplateRef loaded = world->content().loadTemplateFromJson(path, file);
        return loaded ? world->instantiate(loaded) : nullptr;
    }

    // Googletest builds a new fixture for each test, so no content or last error carries over from
    // one test to the next.
    test::TestWorld world;
};

// Components given no fields take the defaults of the layout data.
TEST_F(DungeonLayoutContent, AbsentFieldsTakeTheDefaults) {
    engine::SceneObject* piece = instantiate(
        "test/dungeon_defaults.json",
        R"({"name": "Piece", "components": [{"type": "KxDungeonRoom"}, {"type": "KxDungeonDoor"}]})");
    ASSERT_NE(piece, nullptr);
    const KxDungeonRoom* room = piece->getComponent<KxDungeonRoom>();
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(room->roomType, KxDungeonRoom::rType::Room);
    EXPECT_FALSE(room->initialRoom);
    EXPECT_EQ(room->totalDoors, 0);
    EXPECT_EQ(room->freeDoors, 0);
    EXPECT_TRUE(room->Doors.empty());
    ASSERT_NE(piece->getComponent<KxDungeonDoor>(), nullptr);
    EXPECT_TRUE(piece->getComponent<KxDungeonDoor>()->isFree);
}

// A room lists its doorways by reference; each kind loads by its name and by its number.
TEST_F(DungeonLayoutContent, ARoomLoadsItsKindCountsAndDoorways) {
    struct Case {
        const char* roomType;
        KxDungeonRoom::rType expected;
    } cases[] = {
        {R"("Room")", KxDungeonRoom::rType::Room},
        {R"("Corridor")", KxDungeonRoom::rType::Corridor},
        {R"("Connection")", KxDungeonRoom::rType::Connection},
        {R"("Door")", KxDungeonRoom::rType::Door},
        {R"("BrokenDoor")", KxDungeonRoom::rType::BrokenDoor},
        {"4", KxDungeonRoom::rType::BrokenDoor},
        {"1", KxDungeonRoom::rType::Corridor},
    };
    // Numbers the paths, test/dungeon_room_0.json onward, so that no two cases load under the same
    // path in the one shared store.
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.roomType);
        // The kind is spliced in as raw JSON, which is why the named cases carry their own quotes:
        // "Room" arrives as a string, a bare 4 as a number.
        const std::string root = std::string(R"({"name": "Hall", "components": [{"type": "KxDungeonRoom",
            "roomType": )") + c.roomType +
                                 R"(, "initialRoom": true, "totalDoors": 2, "freeDoors": 1,
            "Doors": ["@north", "@south"]}],
            "children": [
              {"name": "North Door", "id": "north", "components": [{"type": "KxDungeonDoor", "isFree": false}]},
              {"name": "South Door", "id": "south", "components": [{"type": "KxDungeonDoor"}]}]})";
        const std::string path = "test/dungeon_room_" + std::to_string(index++) + ".json";
        engine::SceneObject* hall = instantiate(path.c_str(), root.c_str());
        ASSERT_NE(hall, nullptr);
        const KxDungeonRoom* room = hall->getComponent<KxDungeonRoom>();
        ASSERT_NE(room, nullptr);
        EXPECT_EQ(room->roomType, c.expected);
        EXPECT_TRUE(room->initialRoom);
        EXPECT_EQ(room->totalDoors, 2);
        EXPECT_EQ(room->freeDoors, 1);
        // A fatal check, since the lines below index both entries.
        ASSERT_EQ(room->Doors.size(), 2u);
        // The references point at this copy's own children.
        EXPECT_EQ(room->Doors[0].get(), hall->node().findChild("North Door"));
        EXPECT_EQ(room->Doors[1].get(), hall->node().findChild("South Door"));
        // The north door sets isFree to false, while the south door omits it and gets the default
        // of true.
        EXPECT_FALSE(room->Doors[0]->getComponent<KxDungeonDoor>()->isFree);
        EXPECT_TRUE(room->Doors[1]->getComponent<KxDungeonDoor>()->isFree);
    }
}

// A kind the layout does not know stops the load with one error naming file, field and reason.
TEST_F(DungeonLayoutContent, AnUnknownKindIsRefused) {
    // The accepted numbers run from 0 to 4, so 5 and -1 fall just outside either end.
    struct Case {
        const char* roomType;
        const char* reason;
    } cases[] = {
        {R"("Cellar")", "unknown value \"Cellar\""},
        {"5", "expected an index 0..4 or a name"},
        {"-1", "expected an index 0..4 or a name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.roomType);
        const std::string root = std::string(R"({"name": "Hall", "components": [{"type": "KxDungeonRoom",
            "roomType": )") + c.roomType +
                                 "}]}";
        EXPECT_EQ(instantiate("test/dungeon_bad.json", root.c_str()), nullptr);
        // Read straight after the failed load, so it describes this case. The path counts
        // components from zero, hence components[0] for the only one.
        const std::optional<engine::ContentError>& error = world->content().lastError();
        ASSERT_TRUE(error);
        EXPECT_EQ(error->file, "test/dungeon_bad.json");
        EXPECT_EQ(error->path, "root.components[0].roomType");
        EXPECT_EQ(error->reason, c.reason);
    }
}

} // namespace
