/*
 * Checks that an edit which would leave a scene unloadable is refused with the text the loader
 * itself gives, and that the document and its undo history stay as they were. Each case builds an
 * edit, applies it through the history and its validator, and separately writes the edited text to
 * a file for a fresh world to load; the two messages must be equal. The last test asks one
 * validator about the same bad scene twice and compares the answers.
 */
#include "editor/edit_commands.h"
#include "editor/edit_history.h"
#include "editor/scene_validation.h"
#include "editor_test_support.h"
#include "engine/content/content_store.h"
#include "engine/content/scene_manager.h"
#include "support/linked_content.h"

using kx::editor::Edit;
using kx::editor::EditHistory;
using kx::editor::Json;
using kx::editor::ObjectId;
using kx::editor::SceneDocument;
using kx::editor::SceneValidator;
namespace edits = kx::editor;

namespace {

using test::named;

// The builder must succeed in making its edit, since the refusal is expected later, from the
// history. The kind becomes part of the test's name, so it holds letters and digits only.
struct RefusedCase {
    const char* kind;
    test::EditBuilder build;
};

class RefusedEdit : public ::testing::TestWithParam<RefusedCase> {
protected:
    static void SetUpTestSuite() { test::registerAllTypes(); }
};

// The message a game start prints for the scene file holding `text`.
std::string loaderMessage(const test::LinkedContent& content, const std::string& text) {
    // The same path the document under test was saved to, so both messages begin with the same
    // file name and can be compared whole.
    content.write("scenes/Refused.json", text);
    engine::World world(content.root());
    world.log().setConsoleEnabled(false);
    // Neither bracketed text begins with the scene's path, so a case the loader accepts fails the
    // test instead of matching by chance.
    if (world.scenes().loadSceneNow("Refused")) return "(loaded)";
    return world.content().lastError() ? world.content().lastError()->message() : "(no message)";
}

// An edit the loader would refuse is refused with the loader's own message (file, field, why),
// and the document stays as it was.
TEST_P(RefusedEdit, IsRefusedWithTheLoadersMessage) {
    test::LinkedContent content;
    SceneDocument document;
    std::string error;
    ASSERT_TRUE(document.load(test::contentDir(), "scenes/Mission1.json", error)) << error;
    ASSERT_TRUE(document.saveAs(content.root(), "scenes/Refused.json", error)) << error;
    SceneValidator validator(content.root());
    EditHistory history(document, validator);
    const Json before = document.json();

    std::optional<Edit> edit = GetParam().build(document, error);
    ASSERT_TRUE(edit) << error;
    // The edit goes into a copy, so the document the history works on is still unedited when apply
    // is called and can be compared with its earlier state.
    SceneDocument refused = document;
    refused.replaceAt(edit->pointer, edit->after);

    std::string refusal;
    EXPECT_FALSE(history.apply(*edit, refusal));
    EXPECT_EQ(refusal, loaderMessage(content, refused.text()));
    EXPECT_TRUE(refusal.starts_with("scenes/Refused.json")) << refusal;
    EXPECT_EQ(document.json(), before);
    EXPECT_FALSE(history.canUndo());
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, RefusedEdit,
    ::testing::Values(
        RefusedCase{"ValueOutOfRange",
                    [](const SceneDocument& d, std::string& e) {
                        // setField builds this edit without objecting to the 5; the range is
                        // enforced when the history applies it.
                        return edits::setField(d, named(d, "Guard Courtyard Patrol"), {"KxAIController", 0},
                                               "rotationSpeed", 5, e);
                    }},
        RefusedCase{"ValueOfTheWrongType",
                    [](const SceneDocument& d, std::string& e) {
                        return edits::setField(d, named(d, "Sun"), {"Light", 0}, "intensity", "bright", e);
                    }},
        RefusedCase{"UnknownComponent",
                    [](const SceneDocument& d, std::string& e) {
                        return edits::placeObject(d, "Odd", Json::parse(R"([{"type": "NoSuchComponent"}])"),
                                                  {0, 0, 0}, ObjectId{}, e);
                    }},
        RefusedCase{
            "MissingTemplate",
            [](const SceneDocument& d, std::string& e) {
                return edits::placeTemplate(d, "templates/props/no_such_prop.json", {0, 0, 0}, ObjectId{}, e);
            }},
        RefusedCase{"DeletingAReferencedObject",
                    [](const SceneDocument& d, std::string& e) {
                        return edits::deleteObject(d, named(d, "Route Courtyard"), e);
                    }}),
    [](const auto& info) { return std::string(info.param.kind); });

// A refused template stays refused with the same full message when asked again (the scratch
// world does not shorten it to "failed to load" the second time).
TEST(SceneValidator, GivesTheSameMessageEveryTime) {
    test::registerAllTypes();
    SceneDocument document;
    std::string error;
    ASSERT_TRUE(document.load(test::contentDir(), "scenes/Sandbox.json", error)) << error;
    auto edit =
        edits::placeTemplate(document, "templates/props/no_such_prop.json", {0, 0, 0}, ObjectId{}, error);
    ASSERT_TRUE(edit) << error;
    document.replaceAt(edit->pointer, edit->after);
    // One validator serves both checks, because the repeat only means something if it meets
    // whatever the first check left in the scratch world.
    SceneValidator validator(test::contentDir());
    const auto first = validator.check(document.scenePath(), document.json());
    const auto second = validator.check(document.scenePath(), document.json());
    ASSERT_TRUE(first && second);
    EXPECT_EQ(second->message(), first->message());
    // Two equal messages could both be the short form, so this also requires the full reason.
    EXPECT_NE(first->message().find("file not found"), std::string::npos) << first->message();
}

} // namespace
