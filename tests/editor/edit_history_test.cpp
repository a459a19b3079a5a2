/*
 * Takes scene edits through apply, undo and redo and compares the document with what it was and
 * what it should have become. A table pairs a function that builds an edit from a read-only
 * document with a check of its outcome, and one parameterised test runs the same sequence for each
 * entry on a freshly loaded Mission1. Building an edit does not touch the document; the change
 * comes when the history applies it. Two further tests on the Sandbox scene cover what counts as
 * an undo step and how the saved mark behaves once a new edit follows an undo.
 */
#include "editor/edit_commands.h"
#include "editor/edit_history.h"
#include "editor/scene_validation.h"
#include "editor_test_support.h"

using kx::editor::ComponentKey;
using kx::editor::Edit;
using kx::editor::EditHistory;
using kx::editor::Json;
using kx::editor::ObjectId;
using kx::editor::SceneDocument;
using kx::editor::SceneValidator;
namespace edits = kx::editor;

namespace {

using test::named;

struct UndoCase {
    // Ends up in the test's name through the generator at the end of the table, so it must be
    // unique there and hold no spaces or punctuation.
    const char* kind;
    // Gets the document as const and returns the edit without making it. An empty result fails the
    // test with the text left in the error string.
    test::EditBuilder build;
    // What the applied edit must have done, checked on the edited document.
    std::function<void(const SceneDocument&, const Edit&)> check;
    // Made before the edit, outside the history (an object the edit needs).
    std::function<void(SceneDocument&)> prepare = {};
};

class EditUndoRedo : public ::testing::TestWithParam<UndoCase> {
protected:
    // Runs once before the suite's first case. The plain tests further down are outside this suite
    // and register the types themselves, so the call has to bear repeating in one process.
    static void SetUpTestSuite() { test::registerAllTypes(); }
};

// Every kind of edit: applied it does what it says, undone the document (and the text it
// saves) is as before, redone it is as after.
TEST_P(EditUndoRedo, UndoRestoresTheDocumentAndRedoRepeatsTheEdit) {
    SceneDocument document;
    std::string error;
    ASSERT_TRUE(document.load(test::contentDir(), "scenes/Mission1.json", error)) << error;
    // Comes before the history and the snapshots below, so whatever it adds belongs to the
    // starting state: undo must keep it, and the history must not count it as a change.
    if (GetParam().prepare) GetParam().prepare(document);
    SceneValidator validator(test::contentDir());
    EditHistory history(document, validator);
    const Json before = document.json();
    // Equal JSON values can still be written as different text, so the text to be saved is
    // compared as well.
    const std::string beforeText = document.text();

    std::optional<Edit> edit = GetParam().build(document, error);
    ASSERT_TRUE(edit) << error;
    // Copied before the call, so the later comparisons use the label and result as they were
    // built, whatever apply does with its argument.
    const Edit applied = *edit;
    ASSERT_TRUE(history.apply(*edit, error)) << error;
    const Json after = document.json();
    // Without a real change the undo and redo checks would pass while proving nothing, so a case
    // must pick values that differ from those in the scene.
    EXPECT_NE(after, before);
    // A failed ASSERT in a check returns from that function alone; the undo and redo steps below
    // still run.
    GetParam().check(document, applied);
    EXPECT_TRUE(history.modified());
    EXPECT_EQ(history.undoLabel(), applied.label);

    ASSERT_TRUE(history.undo());
    EXPECT_EQ(document.json(), before);
    EXPECT_EQ(document.text(), beforeText);
    // One undo must bring back both the loaded state and an empty undo stack, which shows that
    // even an edit touching several objects is a single step.
    EXPECT_FALSE(history.modified());
    EXPECT_FALSE(history.canUndo());

    std::optional<ObjectId> result;
    ASSERT_TRUE(history.redo(&result));
    EXPECT_EQ(document.json(), after);
    // Redo hands back the object the edit produced, under the same id as when it was built. Where
    // the edit names no object, both sides must be empty.
    EXPECT_EQ(result, applied.result);
    EXPECT_FALSE(history.canRedo());
}

engine::Vec3 positionOf(const SceneDocument& d, const char* name) {
    return d.transform(named(d, name)).position;
}

// Shared by the SetField and AssignRoute cases, which change this component on the same guard.
const ComponentKey kPatrol{"KxAIController", 0};

// Entries list kind, build, check and, where needed, prepare. They rely on names, child counts and
// positions in Mission1, so a change to that scene can break them. Since the document is loaded
// anew for each case, two cases may edit the same object.
INSTANTIATE_TEST_SUITE_P(
    Kinds, EditUndoRedo,
    ::testing::Values(
        UndoCase{"PlaceTemplate",
                 [](const SceneDocument& d, std::string& e) {
                     return edits::placeTemplate(d, "templates/characters/enemy_soldier.json", {1, 0, 2},
                                                 ObjectId{}, e);
                 },
                 [](const SceneDocument& d, const Edit& edit) {
                     // Mission1 has no object of that name yet, so the first takes it unnumbered.
                     ASSERT_EQ(d.name(*edit.result), "Enemy Soldier");
                     // The placed object must go on naming its template, not turn into a plain
                     // copy of the template's content.
                     EXPECT_EQ(d.templatePath(*edit.result), "templates/characters/enemy_soldier.json");
                     EXPECT_EQ(d.transform(*edit.result).position, engine::Vec3(1, 0, 2));
                 }},
        UndoCase{"Move",
                 [](const SceneDocument& d, std::string& e) {
                     return edits::moveObject(d, named(d, "Sun"), {0, 5, 1}, e);
                 },
                 [](const SceneDocument& d, const Edit&) {
                     EXPECT_EQ(positionOf(d, "Sun"), engine::Vec3(0, 5, 1));
                 }},
        UndoCase{"Rotate",
                 [](const SceneDocument& d, std::string& e) {
                     return edits::rotateObject(d, named(d, "Ground"), {0, 45, 0}, e);
                 },
                 [](const SceneDocument& d, const Edit&) {
                     EXPECT_EQ(d.transform(named(d, "Ground")).rotation, engine::Vec3(0, 45, 0));
                 }},
        UndoCase{"Scale",
                 [](const SceneDocument& d, std::string& e) {
                     return edits::scaleObject(d, named(d, "Ground"), {30, 1, 62}, e);
                 },
                 [](const SceneDocument& d, const Edit&) {
                     EXPECT_EQ(d.transform(named(d, "Ground")).scale, engine::Vec3(30, 1, 62));
                 }},
        UndoCase{"SetField",
                 [](const SceneDocument& d, std::string& e) {
                     // 1.25 has an exact binary form, so the check can compare for equality
                     // without a tolerance.
                     return edits::setField(d, named(d, "Guard Courtyard Patrol"), kPatrol, "normalSpeed",
                                            1.25, e);
                 },
                 [](const SceneDocument& d, const Edit&) {
                     const ObjectId guard = named(d, "Guard Courtyard Patrol");
                     EXPECT_EQ(d.effectiveValue(guard, kPatrol, "normalSpeed"), Json(1.25));
                     // The value in force alone would not tell where it comes from; this shows it
                     // is held as a difference from the guard's template.
                     EXPECT_TRUE(d.differsFromTemplate(guard, kPatrol, "normalSpeed"));
                 }},
        UndoCase{"ResetField",
                 [](const SceneDocument& d, std::string& e) {
                     // Needs a keycard whose KeyType is set in the scene itself, or the reset
                     // would change nothing.
                     return edits::resetField(d, named(d, "Keycard Red"), {"KxPickupKey", 0}, "KeyType", e);
                 },
                 [](const SceneDocument& d, const Edit&) {
                     const ObjectId key = named(d, "Keycard Red");
                     EXPECT_FALSE(d.overrideValue(key, {"KxPickupKey", 0}, "KeyType"));
                     // With its last override gone, the emptied components entry must go too, so
                     // that nothing is left of it in the saved scene.
                     EXPECT_FALSE(d.description(key)->contains("components"));
                 }},
        UndoCase{"Duplicate",
                 [](const SceneDocument& d, std::string& e) {
                     return edits::duplicateObject(d, named(d, "Walls"), e);
                 },
                 [](const SceneDocument& d, const Edit& edit) {
                     // The original keeps the plain name, so numbering of copies starts at 2.
                     EXPECT_EQ(d.name(*edit.result), "Walls 2");
                     EXPECT_EQ(d.children(*edit.result).size(), d.children(named(d, "Walls")).size());
                 }},
        UndoCase{"DuplicateWithReferences",
                 [](const SceneDocument& d, std::string& e) {
                     return edits::duplicateObject(d, named(d, "Route Courtyard"), e);
                 },
                 [](const SceneDocument& d, const Edit& edit) {
                     // The copy's route names the copy's waypoints, under new ids.
                     const Json& copy = *d.description(*edit.result);
                     EXPECT_NE(copy["id"], "routeCourtyard");
                     EXPECT_EQ(d.findByReferenceId(copy["id"].get<std::string>()), edit.result);
                     // The check counts on the route being the object's first component.
                     const Json waypoints = copy["components"][0]["waypoints"];
                     ASSERT_EQ(waypoints.size(), 4u);
                     // A reference is stored as @ and the id, so substr(1) turns @routeStore into
                     // routeStore. Had the copy kept the old references, this would find a
                     // waypoint of the original route instead of the copy's first child.
                     EXPECT_EQ(d.findByReferenceId(waypoints[0].get<std::string>().substr(1)),
                               edit.result->child(0));
                 }},
        UndoCase{"Delete",
                 [](const SceneDocument& d, std::string& e) {
                     return edits::deleteObject(d, named(d, "Crate Store East"), e);
                 },
                 [](const SceneDocument& d, const Edit&) { EXPECT_FALSE(d.findByName("Crate Store East")); }},
        UndoCase{"Reparent",
                 [](const SceneDocument& d, std::string& e) {
                     return edits::reparentObject(d, named(d, "Crate Courtyard A"), named(d, "Walls"), e);
                 },
                 [](const SceneDocument& d, const Edit& edit) {
                     EXPECT_EQ(d.name(*edit.result), "Crate Courtyard A");
                     // The parent is asked of the id itself, without the document, so code that
                     // goes on after a reparent should use the edit's result and not the id from
                     // before it.
                     EXPECT_EQ(edit.result->parent(), named(d, "Walls"));
                     // Both groups sit at the origin, so the crate keeps its place.
                     EXPECT_EQ(d.transform(*edit.result).position, engine::Vec3(3, 0.6f, 4));
                 }},
        UndoCase{"Rename",
                 [](const SceneDocument& d, std::string& e) {
                     return edits::renameObject(d, named(d, "Sun"), "Moon", e);
                 },
                 [](const SceneDocument& d, const Edit&) { EXPECT_TRUE(d.findByName("Moon")); }},
        UndoCase{"PlaceRoute",
                 [](const SceneDocument& d, std::string& e) {
                     return edits::placeRoute(d, "Route Store", {{-6, 0, 20}, {6, 0, 20}}, e);
                 },
                 [](const SceneDocument& d, const Edit& edit) {
                     EXPECT_EQ(d.children(*edit.result).size(), 2u);
                     // Children count from 0, so child 1 is the second point given: waypoints keep
                     // the order of the list.
                     EXPECT_EQ(d.transform(edit.result->child(1)).position, engine::Vec3(6, 0, 20));
                 }},
        UndoCase{"AddWaypoint",
                 [](const SceneDocument& d, std::string& e) {
                     // The 2 is the index the new waypoint takes in the route's list, not the end
                     // of it: four entries become five and the check finds the new one at index 2.
                     return edits::addWaypoint(d, named(d, "Route Courtyard"), {0, 0, 8}, 2, e);
                 },
                 [](const SceneDocument& d, const Edit&) {
                     const Json& route = *d.description(named(d, "Route Courtyard"));
                     const Json waypoints = route["components"][0]["waypoints"];
                     ASSERT_EQ(waypoints.size(), 5u);
                     const auto added = d.findByReferenceId(waypoints[2].get<std::string>().substr(1));
                     ASSERT_TRUE(added);
                     EXPECT_EQ(d.transform(*added).position, engine::Vec3(0, 0, 8));
                 }},
        UndoCase{"MoveWaypoint",
                 [](const SceneDocument& d, std::string& e) {
                     return edits::moveWaypoint(d, named(d, "Route Courtyard"), 1, {9, 0, -5}, e);
                 },
                 [](const SceneDocument& d, const Edit&) {
                     // Indices and the waypoints' names both start at 0 here, so index 1 is the
                     // second waypoint of the route.
                     EXPECT_EQ(positionOf(d, "Waypoint Courtyard 1"), engine::Vec3(9, 0, -5));
                 }},
        UndoCase{"RemoveWaypoint",
                 [](const SceneDocument& d, std::string& e) {
                     return edits::removeWaypoint(d, named(d, "Route Courtyard"), 3, e);
                 },
                 [](const SceneDocument& d, const Edit&) {
                     const Json& route = *d.description(named(d, "Route Courtyard"));
                     EXPECT_EQ(route["components"][0]["waypoints"].size(), 3u);
                     // Both the entry in the list and the waypoint object must go; leaving either
                     // would give a stray object or a reference to nothing.
                     EXPECT_FALSE(d.findByName("Waypoint Courtyard 3"));
                 }},
        UndoCase{"AssignRoute",
                 [](const SceneDocument& d, std::string& e) {
                     return edits::assignRoute(d, named(d, "Guard Courtyard Patrol"), named(d, "Route Store"),
                                               e);
                 },
                 [](const SceneDocument& d, const Edit&) {
                     // The field holds a reference to the route's id, and the route placed as
                     // Route Store got the id routeStore.
                     EXPECT_EQ(d.effectiveValue(named(d, "Guard Courtyard Patrol"), kPatrol, "waypointRoute"),
                               Json("@routeStore"));
                 },
                 [](SceneDocument& d) {
                     std::string e;
                     auto route = edits::placeRoute(d, "Route Store", {{-6, 0, 20}, {6, 0, 20}}, e);
                     ASSERT_TRUE(route) << e;
                     // Writes the edit's new value straight into the document. Applied through a
                     // history it would be a step of its own, while the shared test expects a
                     // single undo to empty the stack.
                     d.replaceAt(route->pointer, route->after);
                 }},
        UndoCase{"PlaceSpawnPoint",
                 [](const SceneDocument& d, std::string& e) {
                     return edits::placeSpawnPoint(d, {2, 0, -24}, named(d, "Director"), e);
                 },
                 [](const SceneDocument& d, const Edit& edit) {
                     EXPECT_EQ(edit.result->parent(), named(d, "Director"));
                     EXPECT_EQ(d.components(*edit.result).front().key.type, "KxSpawnPoint");
                 }},
        UndoCase{"PlaceTriggerZone",
                 [](const SceneDocument& d, std::string& e) {
                     return edits::placeTriggerZone(d, "Store Zone", {0, 0, 16}, {4, 2, 4}, ObjectId{}, e);
                 },
                 [](const SceneDocument& d, const Edit& edit) {
                     EXPECT_EQ(d.effectiveValue(*edit.result, {"BoxCollider", 0}, "isTrigger"), Json(true));
                     // The zone is 2 high, so its box is centred 2 / 2 = 1 above the object and
                     // stands on the point where it was placed.
                     EXPECT_EQ(d.effectiveValue(*edit.result, {"BoxCollider", 0}, "center"),
                               Json::parse("[0, 1, 0]"));
                 }},
        UndoCase{"AddComponent",
                 [](const SceneDocument& d, std::string& e) {
                     return edits::addComponent(d, named(d, "Crate Courtyard A"), "RigidBody", e);
                 },
                 [](const SceneDocument& d, const Edit&) {
                     // A new component goes to the end of the list, behind those the crate already
                     // has.
                     EXPECT_EQ(d.components(named(d, "Crate Courtyard A")).back().key.type, "RigidBody");
                 }},
        UndoCase{"RemoveComponent",
                 [](const SceneDocument& d, std::string& e) {
                     return edits::removeComponent(d, named(d, "Crate Courtyard A"), {"BoxCollider", 0}, e);
                 },
                 [](const SceneDocument& d, const Edit&) {
                     // The crate starts with two components, so one is left when its collider is
                     // taken away.
                     EXPECT_EQ(d.components(named(d, "Crate Courtyard A")).size(), 1u);
                 }}),
    [](const auto& info) { return std::string(info.param.kind); });

// An edit that changes nothing (a value set to what it is) is not an undo step.
TEST(EditHistory, AnEditThatChangesNothingIsNotRecorded) {
    test::registerAllTypes();
    SceneDocument document;
    std::string error;
    ASSERT_TRUE(document.load(test::contentDir(), "scenes/Sandbox.json", error)) << error;
    SceneValidator validator(test::contentDir());
    EditHistory history(document, validator);
    const ObjectId wall = named(document, "Wall");
    // The wall already stands at this point. Apply still reports success, so a caller can't tell
    // from its return value whether a step was recorded.
    ASSERT_TRUE(history.apply(*edits::moveObject(document, wall, {0, 1, 8}, error), error)) << error;
    ASSERT_TRUE(history.apply(*edits::renameObject(document, wall, "Wall", error), error)) << error;
    EXPECT_FALSE(history.canUndo());
    EXPECT_FALSE(history.modified());
    // Moving z from 8 to 9 is a real change, which shows that the history still records after the
    // two edits it passed over.
    ASSERT_TRUE(history.apply(*edits::moveObject(document, wall, {0, 1, 9}, error), error)) << error;
    EXPECT_TRUE(history.canUndo());
}

// Undo after a new edit has replaced the redo stack: the saved state is not claimed again.
TEST(EditHistory, ANewEditAfterUndoDropsTheRedoStack) {
    test::registerAllTypes();
    SceneDocument document;
    std::string error;
    ASSERT_TRUE(document.load(test::contentDir(), "scenes/Sandbox.json", error)) << error;
    SceneValidator validator(test::contentDir());
    EditHistory history(document, validator);
    ASSERT_TRUE(
        history.apply(*edits::moveObject(document, named(document, "Wall"), {0, 1, 9}, error), error));
    history.markSaved();
    ASSERT_TRUE(history.undo());
    // The mark sits on the moved wall, so stepping back from it counts as modified even though the
    // document equals the file that was loaded.
    EXPECT_TRUE(history.modified());
    ASSERT_TRUE(
        history.apply(*edits::renameObject(document, named(document, "Wall"), "Far Wall", error), error));
    EXPECT_FALSE(history.canRedo());
    // The save was made one step deep, and after the undo and the rename the history is one step
    // deep again. Comparing depths alone would take this for the saved state, which went with the
    // redo stack.
    EXPECT_TRUE(history.modified());
    ASSERT_TRUE(history.undo());
    // Back at the loaded state, which is not the saved one.
    EXPECT_TRUE(history.modified());
    // Both edits have been undone, so no step is left and undo answers false.
    EXPECT_FALSE(history.undo());
}

} // namespace
