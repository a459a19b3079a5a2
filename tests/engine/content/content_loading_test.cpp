/*
 * Writes small JSON files into a test folder, loads them through a World's content store and
 * checks the templates, assets and scenes that result. Three reflected types carry the test data:
 * a component with values and references, an asset, and a component that instantiates a template
 * when created. Parameterised tests feed in broken files and templates that spawn themselves, and
 * expect one precise error with no leftovers. The remaining tests cover scene changes: what is
 * destroyed, what survives, when a requested load happens and how the random sequence restarts.
 * The world is made after the files are written, and tests that write a project file make it anew.
 */
#include "engine/content/content_limits.h"
#include "engine/content/content_store.h"
#include "engine/content/scene_manager.h"
#include "support/content_folder.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace engine;

namespace {

// A small component with a value, a reference inside its template and a template reference.
class Linker : public Reflect<Linker, Component> {
public:
    // The name by which JSON picks this component; renaming it breaks the inline documents further
    // down.
    static constexpr const char* kTypeName = "ContentLinker";
    int Health = 100;
    float Speed = 1.5f;
    ObjectRef Target;
    Ref<Linker> Partner;
    TemplateRef Projectile;
    std::vector<int> Levels;
    // A field with the same key that normally names the component's type, there to show that the
    // two can be told apart.
    std::string type = "plain";
    static void describe(TypeBuilder<Linker>& t) {
        t.field("type", &Linker::type);
        t.field("Health", &Linker::Health);
        t.field("Speed", &Linker::Speed);
        t.field("Target", &Linker::Target);
        t.field("Partner", &Linker::Partner);
        t.field("Projectile", &Linker::Projectile);
        t.field("Levels", &Linker::Levels);
    }
    // Left out of describe, so content cannot set it: it counts onCreate calls, staying 0 on a
    // template and reaching 1 on an instantiated copy.
    int created = 0;
    void onCreate() override { ++created; }
};

// An asset with one field that the tests set and one that they leave to its default.
class Tuning : public Reflect<Tuning, Asset> {
public:
    static constexpr const char* kTypeName = "ContentTuning";
    float Gravity = 9.81f;
    std::string Title = "untitled";
    static void describe(TypeBuilder<Tuning>& t) {
        t.field("Gravity", &Tuning::Gravity);
        t.field("Title", &Tuning::Title);
    }
};

// Instantiates `Spawn` `Copies` times when created, as effect and HUD templates are followed.
class Spawner : public Reflect<Spawner, Component> {
public:
    static constexpr const char* kTypeName = "ContentSpawner";
    TemplateRef Spawn;
    int Copies = 1;
    static void describe(TypeBuilder<Spawner>& t) {
        t.field("Spawn", &Spawner::Spawn);
        t.field("Copies", &Spawner::Copies);
    }
    // The copies are made inside the callback, before the outer instantiate returns. A template
    // that spawns itself therefore nests one call per level, which is what the spawn loop tests
    // rely on.
    void onCreate() override {
        for (int i = 0; i < Copies; ++i)
            world().instantiate(Spawn);
    }
};

// Gives each test its own folder and world, with the soldier and bullet templates already written.
class ContentLoadingTest : public ::testing::Test {
protected:
    // Types are registered before any template is loaded, since a component type that is not known
    // is reported as an error. In the soldier, "@hand", "@gun" and "@soldier" refer to ids in the
    // same file, while Projectile names another file; the tests use this difference to tell
    // references that are remapped from those that are kept.
    void SetUp() override {
        registerType<Linker>();
        registerType<Tuning>();
        registerType<Spawner>();
        folder.write(
            "templates/bullet.json",
            R"({"version":1,"root":{"name":"Bullet","components":[{"type":"ContentLinker","Health":1}]}})");
        folder.write("templates/soldier.json", R"({
          "version": 1,
          "root": {
            "name": "Soldier", "id": "soldier", "tag": "Player",
            "components": [{"type": "ContentLinker", "Health": 80, "Target": "@hand", "Partner": "@gun",
                            "Projectile": "templates/bullet.json", "Levels": [1, 2, 3]}],
            "children": [
              {"name": "Hand", "id": "hand", "position": [0.5, 1, 0]},
              {"name": "Gun", "id": "gun", "components": [{"type": "ContentLinker", "Target": "@soldier"}]}
            ]
          }
        })");
        world = folder.makeWorld();
    }
    // Declared before the world, so it is destroyed after it: the world does not outlive the
    // folder it reads from.
    test::ContentFolder folder;
    std::unique_ptr<World> world;
};

TEST_F(ContentLoadingTest, TemplateFieldsAreReadableWithoutInstantiating) {
    TemplateRef soldier = world->content().loadTemplate("templates/soldier.json");
    ASSERT_TRUE(soldier);
    auto* linker = soldier->getComponent<Linker>();
    ASSERT_NE(linker, nullptr);
    EXPECT_EQ(linker->Health, 80);
    EXPECT_FLOAT_EQ(linker->Speed, 1.5f); // absent keys keep the declared default
    EXPECT_EQ(linker->created, 0);        // templates never run callbacks
    // A loaded template is not part of the scene, so a search by name does not find it.
    EXPECT_EQ(world->find("Soldier"), nullptr);
    EXPECT_EQ(world->content().loadTemplate("templates/soldier.json"), soldier); // cached
}

TEST_F(ContentLoadingTest, InstantiateDeepCopiesAndRemapsReferencesInsideTheTree) {
    TemplateRef soldier = world->content().loadTemplate("templates/soldier.json");
    SceneObject& parent = world->createObject("Director");
    // The options give this copy a parent and a name; the second copy below goes without them.
    InstantiateOptions options;
    options.parent = &parent;
    options.name = "Player1";
    SceneObject* copy = world->instantiate(soldier, options);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name(), "Player1");
    EXPECT_EQ(copy->node().parentObject(), &parent);
    EXPECT_EQ(copy->tag(), "Player");

    auto* linker = copy->getComponent<Linker>();
    SceneObject* hand = copy->node().findChild("Hand");
    SceneObject* gun = copy->node().findChild("Gun");
    ASSERT_TRUE(linker && hand && gun);
    EXPECT_EQ(linker->created, 1);
    EXPECT_EQ(linker->Target.get(), hand); // inside: the copy's own hand
    EXPECT_EQ(linker->Partner.get(), gun->getComponent<Linker>());
    EXPECT_EQ(gun->getComponent<Linker>()->Target.get(), copy); // back-reference to the copy's root
    EXPECT_EQ(linker->Projectile, soldier->getComponent<Linker>()->Projectile); // outside: kept
    EXPECT_EQ(linker->Levels, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(hand->node().localPosition(), Vec3(0.5f, 1.0f, 0.0f));

    // A second copy is independent of the first.
    SceneObject* second = world->instantiate(soldier);
    second->getComponent<Linker>()->Health = 5;
    EXPECT_EQ(linker->Health, 80);
    // The second copy has a hand of its own; a reference still aimed at the first copy's hand
    // would tie the two together.
    EXPECT_NE(second->getComponent<Linker>()->Target.get(), hand);
}

TEST_F(ContentLoadingTest, AComponentWithATypeFieldIsNamedByTheComponentKey) {
    // "component" names the component type here, which leaves "type" free to fill the field of
    // that name. With "type" in both roles, "enemy" would be looked up as a component type.
    TemplateRef loaded = world->content().loadTemplateFromJson(
        "memory/typed.json",
        nlohmann::json::parse(
            R"({"root":{"components":[{"component":"ContentLinker","type":"enemy","Health":3}]}})"));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->getComponent<Linker>()->type, "enemy");
    EXPECT_EQ(loaded->getComponent<Linker>()->Health, 3);
}

TEST_F(ContentLoadingTest, InspectionWritesTheDeclaredFieldsBackAsContent) {
    TemplateRef soldier = world->content().loadTemplate("templates/soldier.json");
    const nlohmann::json fields =
        soldier->getComponent<Linker>()->typeInfo().fieldsToJson(*soldier->getComponent<Linker>());
    EXPECT_EQ(fields["Health"], 80);
    EXPECT_FLOAT_EQ(fields["Speed"].get<float>(), 1.5f);
    EXPECT_EQ(fields["Levels"], nlohmann::json({1, 2, 3}));
    EXPECT_EQ(fields["Target"], "Hand"); // references by the name of what they point at
    EXPECT_EQ(fields["Projectile"], "Bullet");

    // The values read back into a fresh component as they were written.
    nlohmann::json values = {{"type", "ContentLinker"}};
    // Only plain values are read back. References are written as object names, such as "Hand", and
    // the loader expects an "@id" or a template path instead.
    for (const char* key : {"Health", "Speed", "Levels"})
        values[key] = fields[key];
    // json::array is spelled out because braces around a single json value can be taken as a copy
    // of that value, not as a list of one.
    TemplateRef copy = world->content().loadTemplateFromJson(
        "memory/copy.json", {{"root", {{"components", nlohmann::json::array({values})}}}});
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->getComponent<Linker>()->Health, 80);
    EXPECT_EQ(copy->getComponent<Linker>()->Levels, (std::vector<int>{1, 2, 3}));
}

TEST_F(ContentLoadingTest, AssetsAreLoadedOnceAndShared) {
    // Gravity is left out on purpose, so the check below sees the declared default next to a value
    // from the file.
    folder.write("settings/tuning.json", R"({"version":1,"type":"ContentTuning","Title":"Mission"})");
    auto* first = world->content().asset<Tuning>("settings/tuning.json");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Title, "Mission");
    EXPECT_FLOAT_EQ(first->Gravity, 9.81f);
    EXPECT_EQ(world->content().asset<Tuning>("settings/tuning.json"), first);
}

// `depth` copies of `open` around `inner`, then as many of `close`.
std::string nested(const std::string& open, const std::string& inner, const std::string& close, int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += open;
    text += inner;
    for (int i = 0; i < depth; ++i)
        text += close;
    return text;
}

std::string repeated(const std::string& part, int count) {
    return nested(part, "", "", count);
}

// A deeply nested array ending in a long list: within the nesting limit, but huge to print.
std::string hugeNestedArray() {
    // The list holds 100001 ones, about 200000 characters, inside 20 arrays. An error that quoted
    // the value in full would far exceed the line limit checked below.
    return nested("[", "1" + repeated(",1", 100000), "]", 20);
}

// A file to write before the load, with its path relative to the content folder.
struct ContentFile {
    std::string path;
    std::string text;
};

// One broken document and the error it must give. Cases fill the fields by position, so a new
// field belongs at the end, with a default.
struct BrokenCase {
    const char* name;
    std::string json;                    // templates/broken.json
    const char* expectedMessage;         // file: path: reason fragment
    std::vector<ContentFile> files = {}; // other files of the folder, written over the default project.json
    bool withProject = true;             // the folder has a valid project.json naming layer 8 "Floor"
    // Needed where a long path or value is shortened: expectedMessage then matches the part before
    // the cut and this one the part after it. For TooDeep they are the first few children[0] steps
    // and the reason about 128 levels.
    const char* expectedEnd = nullptr;   // how the message ends, when the middle is cut
};

// Long enough for a file, a path and a reason each cut to their excerpts, far below a pasted value.
constexpr size_t kLongestErrorLine = 1000;

// The base fixture's SetUp still runs first and makes a world; the test replaces it once the
// case's own files are written.
class BrokenContentTest : public ContentLoadingTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenContentTest, GivesOneErrorNamingFileFieldAndReason) {
    const BrokenCase& c = GetParam();
    // Written before the case's own files, so that a case can replace the valid project with its
    // own.
    if (c.withProject) folder.write("project.json", R"({"version":1,"layers":{"8":"Floor"}})");
    for (const ContentFile& file : c.files)
        folder.write(file.path, file.text);
    folder.write("templates/broken.json", c.json);
    world = folder.makeWorld();
    // A case that brings its own project.json brings a broken one, so the project settings must
    // then be refused. A replacement that is valid would need a different expectation here.
    const bool projectReplaced = std::any_of(
        c.files.begin(), c.files.end(), [](const ContentFile& file) { return file.path == "project.json"; });
    // As a game run does: the project first, then the content.
    EXPECT_EQ(world->content().requireProjectSettings(), c.withProject && !projectReplaced);
    TemplateRef loaded = world->content().loadTemplate("templates/broken.json");
    EXPECT_FALSE(loaded);
    // One error in total, also when the project fails and the template names a layer from it: the
    // second failure follows from the first and is not reported.
    EXPECT_EQ(world->log().errorCount(), 1);
    // The error as logged; a project error is logged while the world is made, before the capture.
    ASSERT_TRUE(world->content().lastError());
    const std::string text = world->content().lastError()->message();
    EXPECT_NE(text.find(c.expectedMessage), std::string::npos) << text;
    if (c.expectedEnd) {
        EXPECT_TRUE(text.ends_with(c.expectedEnd)) << text;
    }
    EXPECT_LT(text.size(), kLongestErrorLine);
    // Log lines go to the trace as JSON, so a cut never splits a character.
    EXPECT_NO_THROW((void)nlohmann::json(text).dump());
    // Nothing half-built stays behind, and asking again does not log again.
    EXPECT_EQ(world->liveObjectCount(), 0);
    // The failure is remembered: a second request fails again without adding to the error count.
    EXPECT_FALSE(world->content().loadTemplate("templates/broken.json"));
    EXPECT_EQ(world->log().errorCount(), 1);
}

// The large numbers are chosen to catch silent wrapping. 4294967304 is 2^32 + 8, so cut to 32 bits
// it would become layer 8, the existing "Floor". 18446744073709551615 is 2^64 - 1 and would turn
// into -1 as an int. 4294967297 is 2^32 + 1 and would leave a mask of 1. 1e39 fits a double but
// lies past the float maximum of about 3.4e38, while 1e400 does not even fit a double and is
// refused by the JSON parser.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenContentTest,
    ::testing::Values(
        BrokenCase{"BadJson", R"({"version":1,"root":{"name":)", "templates/broken.json: invalid JSON"},
        BrokenCase{"NumberPastTheDoubleRange", R"({"version":1,"root":{"name":"A","scale":1e400}})",
                   "templates/broken.json: invalid JSON"},
        BrokenCase{"UnknownField", R"({"root":{"components":[{"type":"ContentLinker","Healt":3}]}})",
                   "templates/broken.json: root.components[0].Healt: unknown field of ContentLinker"},
        BrokenCase{"WrongType", R"({"root":{"components":[{"type":"ContentLinker","Health":"lots"}]}})",
                   "templates/broken.json: root.components[0].Health: expected an integer, got a string"},
        BrokenCase{"WrongTypeInList",
                   R"({"root":{"components":[{"type":"ContentLinker","Levels":[1,"x"]}]}})",
                   "root.components[0].Levels[1]: expected an integer"},
        BrokenCase{"DanglingReference",
                   R"({"root":{"components":[{"type":"ContentLinker","Target":"@nobody"}]}})",
                   "root.components[0].Target: no object with id \"nobody\" in this file"},
        BrokenCase{"UnknownComponentType",
                   R"({"root":{"children":[{"components":[{"type":"Teleporter"}]}]}})",
                   "root.children[0].components[0].type: unknown component type \"Teleporter\""},
        BrokenCase{"MissingTemplateFile",
                   R"({"root":{"components":[{"type":"ContentLinker","Projectile":"templates/none.json"}]}})",
                   "templates/none.json: file not found"},
        BrokenCase{"UnknownObjectKey", R"({"root":{"nmae":"x"}})",
                   "root.nmae: unknown key of an object description"},
        BrokenCase{"FutureVersion", R"({"version":9,"root":{}})", "version: unsupported version 9"},
        BrokenCase{"UnknownLayer", R"({"root":{"layer":"Nowhere"}})", "root.layer: unknown layer"},
        BrokenCase{"WrappingLayerIndex", R"({"root":{"layer":4294967304}})",
                   "root.layer: unknown layer 4294967304"},
        BrokenCase{"FloatPastTheFloatRange",
                   R"({"root":{"components":[{"type":"ContentLinker","Speed":1e39}]}})",
                   "root.components[0].Speed: expected a number within the float range, got 1e+39"},
        BrokenCase{"IntegerPastInt",
                   R"({"root":{"components":[{"type":"ContentLinker","Health":18446744073709551615}]}})",
                   "root.components[0].Health: expected an integer from -2147483648 to 2147483647, got "
                   "18446744073709551615"},
        BrokenCase{
            "MaskPastItsBits", R"({"root":{"components":[{"type":"Camera","cullingMask":4294967297}]}})",
            "root.components[0].cullingMask: expected a layer list or an integer mask from 0 to 4294967295"},
        BrokenCase{"NegativeCountOnARangedField",
                   R"({"root":{"components":[{"type":"ParticleSystem","maxParticles":-5}]}})",
                   "root.components[0].maxParticles: expected at least 0, got -5"},
        BrokenCase{"ValueInAListOutOfRange",
                   R"({"root":{"components":[{"type":"MeshCollider","indices":[0,1,-2]}]}})",
                   "root.components[0].indices[2]: expected at least 0, got -2"},
        BrokenCase{
            "SelfNesting", R"({"root":{"children":[{"template":"templates/broken.json"}]}})",
            "templates/broken.json: root.children[0].template: cycle of files: templates/broken.json → "
            "templates/broken.json"},
        BrokenCase{
            "NestingThroughAnotherFile",
            R"({"root":{"template":"templates/other.json"}})",
            "templates/broken.json: root.template: templates/other.json: root.children[0].template: cycle "
            "of files: templates/broken.json → templates/other.json → templates/broken.json",
            {{"templates/other.json", R"({"root":{"children":[{"template":"templates/broken.json"}]}})"}}},
        BrokenCase{"TooDeep",
                   "{\"root\":" + nested("{\"children\":[", "{}", "]}", 100000) + "}",
                   "templates/broken.json: root.children[0].children[0].children[0]",
                   {},
                   true,
                   ": nesting deeper than 128 levels"},
        BrokenCase{"HugeNestedValueInAScalarPlace",
                   R"({"root":{"layer":)" + hugeNestedArray() + "}}",
                   "templates/broken.json: root.layer: unknown layer [[[[[[[[[[",
                   {},
                   true,
                   "1,1,1..."},
        BrokenCase{"HugeUnicodeKey",
                   R"({"root":{")" + repeated("é", 1000) + R"(":1}})",
                   "templates/broken.json: root.éééé",
                   {},
                   true,
                   "éééé: unknown key of an object description"},
        BrokenCase{
            "DirectoryAsAFile",
            R"({"root":{"components":[{"type":"ContentLinker","Projectile":"templates/folder.json"}]}})",
            "templates/broken.json: root.components[0].Projectile: templates/folder.json: is a directory",
            {{"templates/folder.json/readme.txt", "not a template"}}},
        // The template names a layer the project would have named: only the project is reported.
        BrokenCase{
            "MissingProject", R"({"root":{"layer":"Floor"}})", "project.json: file not found", {}, false},
        BrokenCase{"BrokenProject",
                   R"({"root":{"layer":"Floor"}})",
                   "project.json: layers.8: expected an index 0..31 naming a layer",
                   {{"project.json", R"({"version":1,"layers":{"8":["Floor"]}})"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ContentLoadingTest, AMissingContentFolderIsTheOnlyError) {
    // Built directly and not by the folder helper, because it has to point at a path that does not
    // exist.
    auto lost = std::make_unique<World>(folder.root() + "/nowhere", 7);
    lost->log().setConsoleEnabled(false);
    lost->log().startCapture();
    EXPECT_FALSE(lost->content().requireProjectSettings());
    EXPECT_TRUE(lost->log().contains(folder.root() + "/nowhere: content folder not found"));
    EXPECT_FALSE(lost->content().loadTemplate("templates/soldier.json"));
    EXPECT_FALSE(lost->content().requireProjectSettings());
    // Three failed requests leave one error: once the missing folder is reported, the template and
    // the second project request add nothing.
    EXPECT_EQ(lost->log().errorCount(), 1);
}

TEST_F(ContentLoadingTest, DocumentsHeldInMemoryHaveTheSameNestingLimit) {
    // One level over the limit: the top-level object, "root", then arrays.
    const nlohmann::json overLimit =
        nlohmann::json::parse(R"({"root":{"layer":)" + nested("[", "", "]", kMaxContentNesting - 1) + "}}");
    // One array fewer than above. The top-level object and "root" take two levels, so 126 arrays
    // reach exactly 128, while the 127 above make 129.
    const nlohmann::json atLimit =
        nlohmann::json::parse(R"({"root":{"layer":)" + nested("[", "", "]", kMaxContentNesting - 2) + "}}");
    EXPECT_FALSE(world->content().loadTemplateFromJson("memory/deep.json", overLimit));
    EXPECT_TRUE(world->log().contains("memory/deep.json: root.layer[0][0][0]"));
    // Looks at the newest captured line and at its end, since the long path in it may be shortened
    // in the middle.
    EXPECT_TRUE(world->log().captured().back().text.ends_with("[0][0]: nesting deeper than 128 levels"));
    // At the limit the reader goes on and finds the value itself wrong.
    EXPECT_FALSE(world->content().loadTemplateFromJson("memory/limit.json", atLimit));
    EXPECT_TRUE(world->log().contains("memory/limit.json: root.layer: unknown layer [[[["));

    // Assets go through a different call from templates, and this shows that the same limit guards
    // them. At 100000 levels, code that recursed without a limit would risk running out of stack.
    const nlohmann::json deepAsset =
        nlohmann::json::parse(R"({"type":"ContentTuning","Title":)" + nested("[", "", "]", 100000) + "}");
    EXPECT_EQ(world->content().loadAssetFromJson("memory/tuning.json", deepAsset, Tuning::staticType()),
              nullptr);
    EXPECT_TRUE(world->log().contains("memory/tuning.json: Title[0][0]"));
    // One error for each of the three loads above, also for the template at the limit, whose
    // nesting is accepted but whose value is not a layer.
    EXPECT_EQ(world->log().errorCount(), 3);
}

// Templates that instantiate each other without end, with the chain of names that the error must
// show.
struct SpawnLoopCase {
    const char* name;
    std::vector<ContentFile> templates; // the first is instantiated
    const char* expectedChain;
};

class SpawnLoopTest : public ContentLoadingTest, public ::testing::WithParamInterface<SpawnLoopCase> {};

TEST_P(SpawnLoopTest, StopsAtTheNestingLimitWithOneError) {
    const SpawnLoopCase& c = GetParam();
    for (const ContentFile& file : c.templates)
        folder.write(file.path, file.text);
    TemplateRef first = world->content().loadTemplate(c.templates.front().path);
    // The loop does not show while loading: a template field naming its own file is accepted, and
    // only instantiating starts the nesting.
    ASSERT_TRUE(first);
    // The outermost call still returns its copy; only the instantiation past the limit is refused.
    EXPECT_NE(world->instantiate(first), nullptr);
    EXPECT_EQ(world->log().errorCount(), 1);
    EXPECT_TRUE(world->log().contains("Instantiation nested deeper than 32 levels, stopped: " +
                                      std::string(c.expectedChain)))
        << world->log().captured().back().text;
    // Each level spawns two copies, yet once the limit is met the rest of the chain is refused:
    // one object per allowed level.
    EXPECT_EQ(world->liveObjectCount(), static_cast<int>(World::kMaxInstantiateNesting));

    // The stop ends with the outermost call: other templates instantiate as before.
    EXPECT_NE(world->instantiate(world->content().loadTemplate("templates/bullet.json")), nullptr);
    EXPECT_EQ(world->log().errorCount(), 1);
}

// Both cases spawn two copies per level, to show that the second copy is refused as well. In the
// second case ping stands on the odd levels and pong on the even ones, so the refused level 33 is
// a ping, the last name in the expected chain.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpawnLoopTest,
    ::testing::Values(
        // A template field naming its own template refers to the copy itself once instantiated.
        SpawnLoopCase{"ItsOwnTemplate",
                      {{"templates/self.json",
                        R"({"root":{"name":"Self","components":[{"type":"ContentSpawner","Copies":2,
                             "Spawn":"templates/self.json"}]}})"}},
                      "templates/self.json → ... → Self → Self → Self → Self → Self"},
        SpawnLoopCase{
            "ThroughAnotherTemplate",
            {{"templates/ping.json",
              R"({"root":{"name":"Ping","components":[{"type":"ContentSpawner","Copies":2,
                             "Spawn":"templates/pong.json"}]}})"},
             {"templates/pong.json",
              R"({"root":{"name":"Pong","components":[{"type":"ContentSpawner","Copies":2,
                             "Spawn":"templates/ping.json"}]}})"}},
            "templates/ping.json → ... → templates/ping.json → templates/pong.json → templates/ping.json"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ContentLoadingTest, SceneLoadDestroysTheOldSceneButKeepsSurvivors) {
    folder.write(
        "scenes/First.json",
        R"({"version":1,"objects":[{"name":"Crate"},{"template":"templates/soldier.json","name":"Hero","position":[1,0,2]}]})");
    folder.write("scenes/Second.json",
                 R"({"version":1,"settings":{"ambientColor":[0.5,0.5,0.5]},"objects":[{"name":"Tree"}]})");
    // The order of this list gives the scene indices: First is 0 and Second is 1.
    folder.write("project.json", R"({"version":1,"scenes":["First","Second"]})");
    // Made again because the world from SetUp was created before this project file was written.
    world = folder.makeWorld();

    ASSERT_TRUE(world->scenes().loadSceneNow("First"));
    EXPECT_EQ(world->scenes().activeSceneIndex(), 0);
    SceneObject* hero = world->find("Hero");
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->node().position(), Vec3(1, 0, 2));
    EXPECT_EQ(hero->getComponent<Linker>()->Target.get(), hero->node().findChild("Hand"));

    SceneObject& record = world->createObject("PlayerRecord");
    // Marks the object to outlive the scene change; the crate and the hero have no such mark and
    // go with their scene.
    world->keepAcrossSceneLoads(record);
    // A reference and not a raw pointer, because it can still be asked whether the object exists
    // after the crate is destroyed.
    ObjectRef crate = world->find("Crate")->ref();

    world->scenes().loadScene(1);
    world->scenes().loadScene("Second"); // a repeated request is harmless
    EXPECT_TRUE(crate.valid());          // deferred to the end of the frame
    // The requested load happens within this step and destroys the first scene, so the raw hero
    // pointer must not be used after it.
    world->step(0.02f);
    EXPECT_FALSE(crate.valid());
    EXPECT_EQ(world->scenes().activeSceneName(), "Second");
    EXPECT_NE(world->find("Tree"), nullptr);
    EXPECT_NE(world->find("PlayerRecord"), nullptr);
    EXPECT_EQ(world->scenes().activeSceneSettings().at("ambientColor").at(0), 0.5);
}

TEST_F(ContentLoadingTest, BrokenSceneKeepsTheCurrentOne) {
    folder.write("scenes/Good.json", R"({"objects":[{"name":"Kept"}]})");
    folder.write("scenes/Bad.json", R"({"objects":[{"components":[{"type":"Nope"}]}]})");
    ASSERT_TRUE(world->scenes().loadSceneNow("Good"));
    // Only requests the load; it is tried and refused during the step below. The old scene must
    // therefore not be torn down before the new file has proved good.
    world->scenes().loadScene("Bad");
    world->step(0.02f);
    EXPECT_EQ(world->scenes().activeSceneName(), "Good");
    EXPECT_NE(world->find("Kept"), nullptr);
    EXPECT_TRUE(world->log().contains("scenes/Bad.json: objects[0].components[0].type"));
}

// A scene plays the same draws however it was reached; a refused load leaves the running
// scene's sequence alone.
TEST_F(ContentLoadingTest, EachSceneStartsTheRandomSequenceOfTheSeed) {
    folder.write("scenes/Level.json", R"({"objects":[{"name":"Crate"}]})");
    folder.write("scenes/Bad.json", R"({"objects":[{"components":[{"type":"Nope"}]}]})");
    // The elements of a braced list are evaluated from left to right, so the two draws keep their
    // order in the vector.
    const auto draws = [&] {
        return std::vector<uint32_t>{world->random().nextU32(), world->random().nextU32()};
    };
    ASSERT_TRUE(world->scenes().loadSceneNow("Level"));
    const std::vector<uint32_t> first = draws();
    // Loading the scene that is already running counts as a new start too, so the same two numbers
    // come again.
    ASSERT_TRUE(world->scenes().loadSceneNow("Level"));
    EXPECT_EQ(draws(), first);
    // Draws from a copy of the generator, which shows the next number without using it up. If the
    // refused load reset the sequence or drew from it, the real draw below would differ.
    const uint32_t next = Random(world->random()).nextU32();
    EXPECT_FALSE(world->scenes().loadSceneNow("Bad"));
    EXPECT_EQ(world->random().nextU32(), next);
}

TEST_F(ContentLoadingTest, BackgroundLoadCompletesLater) {
    folder.write("scenes/Next.json", R"({"objects":[{"name":"Arrived"}]})");
    // With a delay of 2, the load is still pending after two steps and completes in the third. The
    // returned operation is what a caller polls through its done flag.
    auto operation = world->scenes().loadSceneAsync("Next", 2);
    world->step(0.02f);
    world->step(0.02f);
    EXPECT_FALSE(operation->done);
    // Until the operation is done, no object of the new scene may appear in the world.
    EXPECT_EQ(world->find("Arrived"), nullptr);
    world->step(0.02f);
    EXPECT_TRUE(operation->done);
    EXPECT_NE(world->find("Arrived"), nullptr);
}

} // namespace
