#include "editor/edit_commands.h"
#include "editor/scene_document.h"
#include "editor_test_support.h"
#include "support/content_folder.h"

#include <nlohmann/json.hpp>

using kx::editor::ComponentKey;
using kx::editor::Edit;
using kx::editor::Json;
using kx::editor::ObjectId;
using kx::editor::SceneDocument;

namespace {

using test::named;

// ---- round trip ------------------------------------------------------------------------------------

class ShippedSceneRoundTrip : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override { test::registerAllTypes(); }
};

// Loading and saving an unedited scene writes back the bytes it was read from.
TEST_P(ShippedSceneRoundTrip, SavingAnUneditedSceneWritesTheSameBytes) {
    const std::string scenePath = "scenes/" + GetParam();
    const std::string original = test::readFile(test::contentDir() + "/" + scenePath);
    SceneDocument document;
    std::string error;
    ASSERT_TRUE(document.load(test::contentDir(), scenePath, error)) << error;
    EXPECT_EQ(document.text(), original);

    test::ContentFolder folder;
    ASSERT_TRUE(document.saveAs(folder.root(), scenePath, error)) << error;
    EXPECT_EQ(test::readFile(folder.root() + "/" + scenePath), original);
    // A second save from what the first wrote is as stable.
    ASSERT_TRUE(document.save(error)) << error;
    EXPECT_EQ(test::readFile(folder.root() + "/" + scenePath), original);
}

INSTANTIATE_TEST_SUITE_P(Scenes, ShippedSceneRoundTrip, ::testing::ValuesIn(test::shippedSceneFiles()),
                         [](const auto& info) { return test::sceneTestName(info.param); });

// Texts unlike the shipped ones (escapes, tabs and CRLF, exponents, empty lists, no final
// newline) come back byte for byte, and an edit beside them still reads back as the document.
TEST(SceneDocumentText, UnusualTextsRoundTripAndSurviveAnEdit) {
    test::registerAllTypes();
    const char* texts[] = {
        "{\"version\": 1, \"objects\": [{\"name\": \"Quote \\\" and \\\\ back\"}]}",
        "{\r\n\t\"objects\" :\t[ {\"name\":\"Tabbed\",\"position\":[1e1,-2.5E-1,0]} ] "
        ",\r\n\t\"version\":1\r\n}\r\n",
        "  {\"version\": 1, \"settings\": {}, \"objects\": [{\"name\": \"Ünïcödé → \\u00e9\", \"children\": "
        "[]}]}\n\n",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        test::ContentFolder folder;
        folder.write("scenes/Odd.json", text);
        SceneDocument document;
        std::string error;
        ASSERT_TRUE(document.load(folder.root(), "scenes/Odd.json", error)) << error;
        EXPECT_EQ(document.text(), text);
        auto edit = kx::editor::renameObject(document, ObjectId{{0}}, "Renamed \"one\"", error);
        ASSERT_TRUE(edit) << error;
        document.replaceAt(edit->pointer, edit->after);
        EXPECT_EQ(Json::parse(document.text()), document.json());
        EXPECT_EQ(document.name(ObjectId{{0}}), "Renamed \"one\"");
    }
}

// A file that is not a scene document is refused with its name and the reason.
TEST(SceneDocumentText, BrokenFilesAreRefusedByName) {
    test::ContentFolder folder;
    folder.write("scenes/Broken.json", "{\"version\": 1, \"objects\": [");
    folder.write("scenes/List.json", "[1, 2]");
    SceneDocument document;
    std::string error;
    EXPECT_FALSE(document.load(folder.root(), "scenes/Broken.json", error));
    EXPECT_TRUE(error.starts_with("scenes/Broken.json: invalid JSON")) << error;
    EXPECT_FALSE(document.load(folder.root(), "scenes/List.json", error));
    EXPECT_EQ(error, "scenes/List.json: expected a JSON object at the top level");
    EXPECT_FALSE(document.load(folder.root(), "scenes/Missing.json", error));
    EXPECT_EQ(error, "scenes/Missing.json: file not found");
}

// ---- edits change only their own lines ---------------------------------------------------------------

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::stringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        out.push_back(line);
    return out;
}

// Lines of `before` that `after` does not keep, between the common first and last lines.
size_t changedLines(const std::string& before, const std::string& after) {
    const std::vector<std::string> a = lines(before);
    const std::vector<std::string> b = lines(after);
    size_t head = 0;
    while (head < a.size() && head < b.size() && a[head] == b[head])
        ++head;
    size_t tail = 0;
    while (tail < a.size() - head && tail < b.size() - head &&
           a[a.size() - 1 - tail] == b[b.size() - 1 - tail])
        ++tail;
    return a.size() - head - tail;
}

struct LocalEdit {
    const char* label;
    test::EditBuilder build;
    size_t maxChangedLines; // lines of the hand-written file the saved one rewrites
};

class EditedMission : public ::testing::TestWithParam<LocalEdit> {
protected:
    void SetUp() override { test::registerAllTypes(); }
};

// A saved edit rewrites the edited object's lines only (so it diffs cleanly against the
// hand-written file) and reads back as the edited document.
TEST_P(EditedMission, SavedTextChangesOnlyTheEditedLines) {
    SceneDocument document;
    std::string error;
    ASSERT_TRUE(document.load(test::contentDir(), "scenes/Mission1.json", error)) << error;
    const std::string original = document.text();
    std::optional<Edit> edit = GetParam().build(document, error);
    ASSERT_TRUE(edit) << error;
    document.replaceAt(edit->pointer, edit->after);
    const std::string saved = document.text();
    EXPECT_NE(saved, original);
    EXPECT_LE(changedLines(original, saved), GetParam().maxChangedLines) << saved;
    EXPECT_EQ(Json::parse(saved), document.json());
}

INSTANTIATE_TEST_SUITE_P(
    Edits, EditedMission,
    ::testing::Values(
        LocalEdit{"MoveTopLevel",
                  [](const SceneDocument& d, std::string& e) {
                      return kx::editor::moveObject(d, named(d, "Sun"), {0, 10, 0}, e);
                  },
                  1},
        LocalEdit{"RenameChild",
                  [](const SceneDocument& d, std::string& e) {
                      return kx::editor::renameObject(d, named(d, "Crate Courtyard A"), "Crate Courtyard Big",
                                                      e);
                  },
                  1},
        LocalEdit{"SetFieldOfInstance",
                  [](const SceneDocument& d, std::string& e) {
                      return kx::editor::setField(d, named(d, "Guard Courtyard Patrol"),
                                                  {"KxAIController", 0}, "normalSpeed", 1.5, e);
                  },
                  1},
        LocalEdit{"DeleteLastChild",
                  [](const SceneDocument& d, std::string& e) {
                      return kx::editor::deleteObject(d, named(d, "Crate Store East"), e);
                  },
                  3},
        LocalEdit{
            "PlaceAtTopLevel",
            [](const SceneDocument& d, std::string& e) {
                return kx::editor::placeTemplate(d, "templates/pickups/ammo.json", {2, 0, 3}, ObjectId{}, e);
            },
            1}),
    [](const auto& info) { return std::string(info.param.label); });

// A document made from nothing is written in the shipped scenes' layout and reads back.
TEST(NewSceneDocument, IsWrittenInTheShippedLayout) {
    test::registerAllTypes();
    SceneDocument document;
    document.createEmpty(test::contentDir(), "scenes/Fresh.json");
    std::string error;
    auto edit = kx::editor::placeRoute(document, "Route Yard", {{1, 0, 2}, {3, 0, 2}}, error);
    ASSERT_TRUE(edit) << error;
    document.replaceAt(edit->pointer, edit->after);
    EXPECT_EQ(document.text(), R"({
  "version": 1,
  "objects": [
    {"name": "Route Yard", "id": "routeYard",
     "components": [{"type": "KxWaypointsRoute", "waypoints": ["@routeYard0", "@routeYard1"]}],
     "children": [
       {"name": "Waypoint 0", "id": "routeYard0", "position": [1, 0, 2]},
       {"name": "Waypoint 1", "id": "routeYard1", "position": [3, 0, 2]}
     ]}
  ]
}
)");
}

// ---- values: override, template, default ---------------------------------------------------------------

class DocumentValues : public ::testing::Test {
protected:
    void SetUp() override {
        test::registerAllTypes();
        folder.write("templates/post.json", R"({"version": 1, "root": {"name": "Post", "position": [1, 0, 0],
            "components": [{"type": "KxWaypointsRoute", "timeToWait": 4}]}})");
        folder.write("scenes/Posts.json", R"({"version": 1, "objects": [
            {"template": "templates/post.json", "name": "Post A",
             "components": [{"component": "KxWaypointsRoute", "timeToWait": 5}]},
            {"template": "templates/post.json", "name": "Post B"},
            {"name": "Plain", "components": [{"type": "KxWaypointsRoute", "oneWayPath": true}]}]})");
        std::string error;
        ASSERT_TRUE(document.load(folder.root(), "scenes/Posts.json", error)) << error;
    }
    test::ContentFolder folder;
    SceneDocument document;
};

struct ValueCase {
    const char* object;
    const char* field;
    Json effective;
    Json inherited;
    bool differs;
};

// The template's value and the declaration's default below the file's override.
TEST_F(DocumentValues, EffectiveValueIsTheOverrideElseTheTemplatesElseTheDefault) {
    const ValueCase cases[] = {
        {"Post A", "timeToWait", 5, 4, true},          {"Post B", "timeToWait", 4, 4, false},
        {"Post A", "oneWayPath", false, false, false}, {"Plain", "oneWayPath", true, false, true},
        {"Plain", "timeToWait", 3, 3, false},
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(std::string(c.object) + "." + c.field);
        const ObjectId id = named(document, c.object);
        const ComponentKey route{"KxWaypointsRoute", 0};
        EXPECT_EQ(document.effectiveValue(id, route, c.field), c.effective);
        EXPECT_EQ(document.inheritedValue(id, route, c.field), c.inherited);
        EXPECT_EQ(document.differsFromTemplate(id, route, c.field), c.differs);
    }
    EXPECT_EQ(document.effectiveValue(named(document, "Plain"), {"KxWaypointsRoute", 0}, "noSuchField"),
              std::nullopt);
}

// An instance's pose defaults to its template's root pose; the file's keys override it.
TEST_F(DocumentValues, TransformFallsBackToTheTemplatesPose) {
    EXPECT_EQ(document.transform(named(document, "Post B")).position, engine::Vec3(1, 0, 0));
    EXPECT_EQ(document.transform(named(document, "Plain")).position, engine::Vec3(0, 0, 0));
}

// Resetting removes the override, and the entry with it when the template supplies the component.
TEST_F(DocumentValues, ResetToTemplateRemovesTheOverride) {
    std::string error;
    const ObjectId post = named(document, "Post A");
    auto edit = kx::editor::resetField(document, post, {"KxWaypointsRoute", 0}, "timeToWait", error);
    ASSERT_TRUE(edit) << error;
    document.replaceAt(edit->pointer, edit->after);
    EXPECT_EQ(*document.description(post),
              Json::parse(R"({"template": "templates/post.json", "name": "Post A"})"));
    EXPECT_EQ(document.effectiveValue(post, {"KxWaypointsRoute", 0}, "timeToWait"), Json(4));
}

// Setting a field to the value it inherits keeps no override: the file holds only what differs.
TEST_F(DocumentValues, SettingTheInheritedValueRemovesTheOverride) {
    std::string error;
    const ObjectId plain = named(document, "Plain");
    auto edit = kx::editor::setField(document, plain, {"KxWaypointsRoute", 0}, "oneWayPath", false, error);
    ASSERT_TRUE(edit) << error;
    document.replaceAt(edit->pointer, edit->after);
    EXPECT_EQ(*document.description(plain),
              Json::parse(R"({"name": "Plain", "components": [{"type": "KxWaypointsRoute"}]})"));
    // A float set to the template's value, as a float field holds it, counts as equal too.
    const ObjectId post = named(document, "Post A");
    edit = kx::editor::setField(document, post, {"KxWaypointsRoute", 0}, "timeToWait", 4.0f, error);
    ASSERT_TRUE(edit) << error;
    document.replaceAt(edit->pointer, edit->after);
    EXPECT_FALSE(document.description(post)->contains("components"));
}

// The inspector tells what a ranged field accepts, from the range its type declares once; other
// fields and unknown types or fields accept anything.
TEST(SceneDocumentFields, AcceptedValuesComeFromTheDeclaredRanges) {
    test::registerAllTypes();
    const struct {
        const char* type;
        const char* field;
        std::optional<std::string> accepted;
    } cases[] = {
        {"BoxCollider", "size", "at least 0"},
        {"AudioSource", "volume", "from 0 to 1"},
        {"KxWaypointsRoute", "oneWayPath", std::nullopt},
        {"BoxCollider", "noSuchField", std::nullopt},
        {"NoSuchComponent", "size", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + "." + c.field);
        EXPECT_EQ(SceneDocument::acceptedValues(c.type, c.field), c.accepted);
    }
}

} // namespace
