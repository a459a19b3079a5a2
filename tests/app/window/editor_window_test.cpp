#include "app/game_runner.h"
#include "app/game_session.h"
#include "app/window/windowed_game.h"
#include "editor/edit_commands.h"
#include "editor/ui/level_editor.h"
#include "editor/ui/typed_character.h"
#include "engine/input/input_event_json.h"
#include "engine/input/input_system.h"
#include "engine/input/queued_input_source.h"
#include "engine/render/render_system.h"
#include "engine/scene/world.h"
#include "gameplay/characters/kx_character.h"

#include <SDL2/SDL.h>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace test;
using kx::editor::LevelEditor;
using kx::editor::ObjectId;

constexpr float kFrameSeconds = 1.0f / 60.0f;
constexpr const char* kScene = "scenes/Sandbox.json";
constexpr const char* kCrate = "templates/props/wooden_crate.json";
constexpr const char* kEnemy = "templates/characters/enemy_soldier.json";

// A scratch folder removed with the test.
struct TempFolder {
    std::filesystem::path path;
    explicit TempFolder(const std::string& name)
        : path(std::filesystem::temp_directory_path() / (name + "_" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TempFolder() { std::filesystem::remove_all(path); }
};

// A copy of the shipped content, so saving cannot touch the real scene.
std::string copyContent(const TempFolder& folder) {
    const std::filesystem::path copy = folder.path / "content";
    std::filesystem::copy(test::contentDir(), copy, std::filesystem::copy_options::recursive);
    return copy.string();
}

nlohmann::json readJson(const std::filesystem::path& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return nlohmann::json::parse(text.str(), nullptr, false);
}

// The top-level objects of a saved scene made from `templatePath`.
std::vector<nlohmann::json> objectsFrom(const nlohmann::json& scene, const std::string& templatePath) {
    std::vector<nlohmann::json> found;
    for (const nlohmann::json& object : scene["objects"])
        if (object.value("template", "") == templatePath) found.push_back(object);
    return found;
}

engine::Vec2 screenOf(LevelEditor& editor, const engine::Vec3& world) {
    const engine::Vec3 point = editor.viewCamera()->worldToScreenPoint(world);
    return {point.x, point.y};
}

// The yellow of the selection outline.
bool outlineYellow(int r, int g, int b) {
    return r > 200 && g > 160 && b < 90;
}

// The mean column of the outline's pixels in a band of rows; -1 when there are none.
double outlineColumn(const RgbaImage& image, int y0, int y1) {
    double sum = 0.0;
    int count = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = 300; x < kWidth - 380; ++x) {
            const uint8_t* p = image.at(x, y);
            if (!outlineYellow(p[0], p[1], p[2])) continue;
            sum += x;
            ++count;
        }
    }
    return count > 0 ? sum / count : -1.0;
}

// The editor on the Sandbox in a hidden 1280x720 window, fed by SDL's event queue through the
// window's input source as the game is.
class EditorWindowTest : public WindowedGame<> {
protected:
    void SetUp() override {
        if (!startGame(sceneOptions("Sandbox"))) return;
        useWindowInput();
        editor = std::make_unique<LevelEditor>(session.world(), true);
        std::string error;
        ASSERT_TRUE(editor->open(kScene, error)) << error;
        window.setOverlay([this] { editor->drawPanels(); });
        editorFrames(2);
    }
    void TearDown() override { window.setOverlay(nullptr); }

    void editorFrames(int count) {
        engine::InputSystem& input = session.world().system<engine::InputSystem>();
        for (int i = 0; i < count; ++i) {
            window.pumpEvents();
            window.syncScreen(session.world());
            if (editor->playing())
                session.step(kFrameSeconds);
            else
                input.sampleInput();
            editor->frame(kFrameSeconds);
        }
    }
    void click(engine::Vec2 at) {
        pushMouse(SDL_MOUSEMOTION, at);
        editorFrames(1);
        pushMouse(SDL_MOUSEBUTTONDOWN, at);
        editorFrames(1);
        pushMouse(SDL_MOUSEBUTTONUP, at);
        editorFrames(1);
    }
    void clickWidget(const std::string& label) {
        const std::optional<engine::PixelRect> rect = editor->widgetRect(label);
        ASSERT_TRUE(rect.has_value()) << label;
        click(rect->center());
    }
    void tapKey(SDL_Keycode key, bool control = false) {
        if (control) pushKey(SDLK_LCTRL, true);
        pushKey(key, true);
        editorFrames(1);
        pushKey(key, false);
        if (control) pushKey(SDLK_LCTRL, false);
        editorFrames(1);
    }
    std::optional<RgbaImage> shot(const std::string& name) {
        return screenshot(window, session.world(), name);
    }

    std::unique_ptr<LevelEditor> editor;
};

// Palette, then the ground: a crate stands where the click was, in the document and on the
// screen; an arrow key moves it by the snap step, undo and redo take that back and repeat it,
// and Ctrl+S writes the moved crate into the scene file (a copy here).
TEST_F(EditorWindowTest, PlaceMoveUndoRedoAndSaveThroughTheWindow) {
    if (!editor) return;
    // Saving goes to a copy of the content (the templates come along: the palette lists them).
    TempFolder saved("kx_editor_save");
    const std::string savedContent = copyContent(saved);
    std::string error;
    ASSERT_TRUE(editor->document().saveAs(savedContent, kScene, error)) << error;
    const size_t objectsBefore = editor->document().children({}).size();

    const engine::Vec3 spot{4.0f, 0.0f, -3.0f};
    std::optional<RgbaImage> before = shot("editor_before");
    ASSERT_TRUE(before.has_value());
    clickWidget("folder:props");
    clickWidget(std::string("palette:") + kCrate);
    ASSERT_EQ(editor->tool(), LevelEditor::Tool::PlaceTemplate);
    click(screenOf(*editor, spot));

    ASSERT_EQ(editor->document().children({}).size(), objectsBefore + 1) << editor->refusal();
    ASSERT_TRUE(editor->selection().has_value());
    const ObjectId crate = *editor->selection();
    EXPECT_EQ(editor->document().templatePath(crate), kCrate);
    EXPECT_EQ(editor->document().transform(crate).position, spot);
    ASSERT_TRUE(editor->liveScene().object(crate).valid());

    std::optional<RgbaImage> placed = shot("editor_placed");
    ASSERT_TRUE(placed.has_value());
    const engine::Vec2 at = screenOf(*editor, spot);
    const int row = kHeight - 1 - static_cast<int>(at.y), column = static_cast<int>(at.x);
    const int outline = countPixels(*placed, column - 60, row - 80, column + 60, row + 40,
                                    [](int r, int g, int b) { return outlineYellow(r, g, b); });
    EXPECT_GT(outline, 40) << "the placed crate is outlined where it was put";
    int changed = 0;
    for (int y = row - 40; y < row + 20; ++y)
        for (int x = column - 30; x < column + 30; ++x)
            changed += std::abs(placed->at(x, y)[0] - before->at(x, y)[0]) > 30 ? 1 : 0;
    EXPECT_GT(changed, 300) << "the crate is drawn over the ground";

    const double columnPlaced = outlineColumn(*placed, row - 80, row + 40);
    tapKey(SDLK_RIGHT);
    const engine::Vec3 moved = spot + engine::Vec3(editor->snapStep(), 0.0f, 0.0f);
    EXPECT_EQ(editor->document().transform(crate).position, moved);
    std::optional<RgbaImage> shifted = shot("editor_moved");
    ASSERT_TRUE(shifted.has_value());
    EXPECT_GT(outlineColumn(*shifted, row - 80, row + 40), columnPlaced + 3.0) << "the outline moved right";

    tapKey(SDLK_z, true);
    EXPECT_EQ(editor->document().transform(crate).position, spot);
    tapKey(SDLK_y, true);
    EXPECT_EQ(editor->document().transform(crate).position, moved);

    tapKey(SDLK_s, true);
    EXPECT_FALSE(editor->history().modified());
    const nlohmann::json file = readJson(std::filesystem::path(savedContent) / kScene);
    const std::vector<nlohmann::json> crates = objectsFrom(file, kCrate);
    ASSERT_EQ(crates.size(), 1u) << file.dump(1);
    EXPECT_EQ(crates[0]["position"], nlohmann::json({moved.x, moved.y, moved.z}));
}

// The hierarchy, the keys, the marker tools and a mouse drag, all through SDL's queue: select the
// wall in the hierarchy, duplicate and delete the copy, turn and scale the wall, drag it across
// the ground by snap steps, drop a spawn point and a trigger zone, and re-parent the pillar under
// the wall by dragging its row onto the wall's. Each is one edit that undo takes back.
TEST_F(EditorWindowTest, HierarchyKeysToolsAndDragsEditThroughTheWindow) {
    if (!editor) return;
    const kx::editor::SceneDocument& document = editor->document();
    const std::optional<ObjectId> wall = document.findByName("Wall");
    const std::optional<ObjectId> pillar = document.findByName("Pillar");
    ASSERT_TRUE(wall && pillar);
    const size_t objects = document.children({}).size();
    auto hasComponent = [&](const ObjectId& id, const char* type) {
        for (const kx::editor::ComponentEntry& entry : document.components(id))
            if (entry.key.type == type) return true;
        return false;
    };

    clickWidget("object:" + wall->toString());
    ASSERT_EQ(editor->selection(), wall) << "a click on the hierarchy row selects";
    tapKey(SDLK_d, true);
    ASSERT_EQ(document.children({}).size(), objects + 1) << editor->refusal();
    ASSERT_TRUE(editor->selection().has_value());
    const ObjectId copy = *editor->selection();
    EXPECT_NE(document.name(copy), "Wall") << "the copy gets a name of its own";
    tapKey(SDLK_DELETE);
    EXPECT_EQ(document.children({}).size(), objects);

    editor->select(*wall);
    const kx::editor::ObjectTransform start = document.transform(*wall);
    tapKey(SDLK_q);
    EXPECT_NEAR(document.transform(*wall).rotation.y, std::fmod(start.rotation.y + 345.0f, 360.0f), 1e-3f);
    tapKey(SDLK_EQUALS);
    EXPECT_NEAR(document.transform(*wall).scale.x, start.scale.x * 1.1f, 1e-4f);
    tapKey(SDLK_z, true);
    tapKey(SDLK_z, true);
    EXPECT_EQ(document.transform(*wall), start);

    // A press on the selected wall, a move of the pointer and a release: the wall follows by
    // whole snap steps, as one edit.
    const engine::Vec2 grip = screenOf(*editor, start.position + engine::Vec3(0.0f, 0.5f, 0.0f));
    const engine::Vec2 target = screenOf(*editor, start.position + engine::Vec3(2.0f, 0.5f, 0.0f));
    pushMouse(SDL_MOUSEMOTION, grip);
    editorFrames(1);
    pushMouse(SDL_MOUSEBUTTONDOWN, grip);
    editorFrames(1);
    for (int i = 1; i <= 4; ++i) {
        pushMouse(SDL_MOUSEMOTION, grip + (target - grip) * (i / 4.0f));
        editorFrames(1);
    }
    pushMouse(SDL_MOUSEBUTTONUP, target);
    editorFrames(2);
    const engine::Vec3 dragged = document.transform(*wall).position - start.position;
    EXPECT_NEAR(dragged.x, 2.0f, editor->snapStep()) << "dragged along the ground";
    EXPECT_NEAR(std::fmod(dragged.x, editor->snapStep()), 0.0f, 1e-3f) << "by whole snap steps";
    tapKey(SDLK_z, true);
    EXPECT_EQ(document.transform(*wall).position, start.position);

    clickWidget("tool:Spawn point");
    click(screenOf(*editor, {-4.0f, 0.0f, -4.0f}));
    ASSERT_EQ(document.children({}).size(), objects + 1) << editor->refusal();
    EXPECT_TRUE(hasComponent(document.children({}).back(), "KxSpawnPoint"));
    clickWidget("tool:Trigger zone");
    click(screenOf(*editor, {-6.0f, 0.0f, 4.0f}));
    ASSERT_EQ(document.children({}).size(), objects + 2) << editor->refusal();
    EXPECT_TRUE(hasComponent(document.children({}).back(), "BoxCollider"));
    clickWidget("tool:Select");

    // Drag the pillar's row onto the wall's row.
    editorFrames(1);
    const std::optional<engine::PixelRect> from = editor->widgetRect("object:" + pillar->toString());
    const std::optional<engine::PixelRect> onto = editor->widgetRect("object:" + wall->toString());
    ASSERT_TRUE(from && onto);
    const std::string pillarName = document.name(*pillar);
    pushMouse(SDL_MOUSEMOTION, from->center());
    editorFrames(1);
    pushMouse(SDL_MOUSEBUTTONDOWN, from->center());
    editorFrames(1);
    for (int i = 1; i <= 6; ++i) {
        pushMouse(SDL_MOUSEMOTION, from->center() + (onto->center() - from->center()) * (i / 6.0f));
        editorFrames(1);
    }
    pushMouse(SDL_MOUSEBUTTONUP, onto->center());
    editorFrames(2);
    const std::optional<ObjectId> moved = document.findByName(pillarName);
    ASSERT_TRUE(moved.has_value());
    EXPECT_EQ(moved->parent(), *document.findByName("Wall")) << "the pillar hangs under the wall";
}

// A route clicked out on the ground gains a waypoint past its last one from the inspector, and a
// waypoint selected under it can be taken out of it; undo puts it back.
TEST_F(EditorWindowTest, RoutesGainAndLoseWaypointsFromTheInspector) {
    if (!editor) return;
    const kx::editor::SceneDocument& document = editor->document();
    auto waypointCount = [&](const ObjectId& route) {
        const std::optional<nlohmann::ordered_json> list =
            document.effectiveValue(route, {"KxWaypointsRoute", 0}, "waypoints");
        return list && list->is_array() ? list->size() : 0u;
    };
    clickWidget("tool:Route");
    click(screenOf(*editor, {-4.0f, 0.0f, 0.0f}));
    click(screenOf(*editor, {-4.0f, 0.0f, 4.0f}));
    tapKey(SDLK_RETURN);
    ASSERT_TRUE(editor->selection().has_value()) << editor->refusal();
    const ObjectId route = *editor->selection();
    ASSERT_EQ(waypointCount(route), 2u);

    clickWidget("add waypoint");
    ASSERT_EQ(waypointCount(route), 3u) << editor->refusal();
    ASSERT_EQ(document.children(route).size(), 3u);
    const kx::editor::ObjectTransform previousEnd = document.transform(document.children(route)[1]);
    EXPECT_GT(document.transform(document.children(route)[2]).position.x, previousEnd.position.x);

    editor->select(document.children(route)[1]);
    editorFrames(1);
    clickWidget("remove waypoint");
    EXPECT_EQ(waypointCount(route), 2u) << editor->refusal();
    tapKey(SDLK_z, true);
    EXPECT_EQ(waypointCount(route), 3u);
}

// The keys a text field types, Shift included, on a US layout; keys that type nothing give 0.
TEST(EditorTyping, KeysTypeTheCharactersOfNamesNumbersReferencesPathsAndLists) {
    const struct {
        const char* key;
        bool shift;
        char typed;
    } cases[] = {
        {"A", false, 'a'},
        {"A", true, 'A'},
        {"7", false, '7'},
        {"2", true, '@'},
        {"Keypad4", false, '4'},
        {"Period", false, '.'},
        {"Minus", true, '_'},
        {"Slash", false, '/'},
        {"LeftBracket", false, '['},
        {"RightBracket", true, '}'},
        {"Quote", true, '"'},
        {"Comma", false, ','},
        {"Semicolon", true, ':'},
        {"Space", false, ' '},
        {"F1", false, 0},
        {"LeftShift", true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + (c.shift ? " with Shift" : ""));
        EXPECT_EQ(kx::editor::typedCharacter(c.key, c.shift), c.typed);
    }
}

// Typing into the inspector's name field through SDL's queue renames the selected object,
// punctuation and capitals included, as one undoable edit.
TEST_F(EditorWindowTest, TypingInTheNameFieldRenamesTheSelection) {
    if (!editor) return;
    const std::optional<ObjectId> wall = editor->document().findByName("Wall");
    ASSERT_TRUE(wall.has_value());
    editor->select(*wall);
    editorFrames(1);
    clickWidget("name");
    tapKey(SDLK_END);
    const auto type = [&](SDL_Keycode key, bool shift) {
        if (shift) pushKey(SDLK_LSHIFT, true);
        tapKey(key);
        if (shift) pushKey(SDLK_LSHIFT, false);
    };
    type(SDLK_SLASH, false);
    type(SDLK_n, true);
    type(SDLK_2, true);
    type(SDLK_3, false);
    tapKey(SDLK_RETURN);
    EXPECT_EQ(editor->document().name(*wall), "Wall/N@3") << editor->refusal();
    clickWidget("Undo");
    EXPECT_EQ(editor->document().name(*wall), "Wall");
}

// A list field is edited as the file writes it: taking the last waypoint out of a route's list
// is one edit; text that is not JSON changes nothing.
TEST_F(EditorWindowTest, AListFieldIsEditedAsItsJsonText) {
    if (!editor) return;
    std::string error;
    ASSERT_TRUE(editor->applyEdit(
        kx::editor::placeRoute(editor->document(), "Patrol", {{0.0f, 0.0f, 0.0f}, {3.0f, 0.0f, 0.0f}}, error),
        error))
        << error;
    ASSERT_TRUE(editor->selection().has_value());
    const ObjectId route = *editor->selection();
    const kx::editor::ComponentKey component{"KxWaypointsRoute", 0};
    const auto waypoints = [&] { return *editor->document().effectiveValue(route, component, "waypoints"); };
    const nlohmann::ordered_json both = waypoints();
    ASSERT_EQ(both.size(), 2u);
    const std::string first = nlohmann::ordered_json::array({both[0]}).dump();
    editorFrames(1);
    const auto editField = [&](size_t erase, bool closeBracket) {
        clickWidget("field:KxWaypointsRoute.waypoints");
        tapKey(SDLK_END);
        for (size_t i = 0; i < erase; ++i)
            tapKey(SDLK_BACKSPACE);
        if (closeBracket) tapKey(SDLK_RIGHTBRACKET);
        tapKey(SDLK_RETURN);
    };
    editField(1, false); // not JSON: the closing bracket taken away
    EXPECT_EQ(waypoints(), both);
    // Erase back to the end of the first entry, then close the list again.
    editField(both.dump().size() - (first.size() - 1), true);
    EXPECT_EQ(waypoints(), nlohmann::ordered_json::array({both[0]})) << editor->refusal();
    tapKey(SDLK_z, true);
    EXPECT_EQ(waypoints(), both);
}

// Play runs the edited level in the same world (the game's own camera, the level stepping) and
// F10 returns to the editor with the edit intact and the file untouched.
TEST_F(EditorWindowTest, PlayRunsTheEditedLevelAndStopKeepsTheEdits) {
    if (!editor) return;
    const std::string original = editor->document().text();
    std::string error;
    ASSERT_TRUE(editor->applyEdit(
        kx::editor::placeTemplate(editor->document(), kCrate, {-3.0f, 0.0f, 2.0f}, {}, error), error))
        << error;
    const std::string edited = editor->document().text();
    ASSERT_TRUE(editor->selection().has_value());
    const ObjectId crate = *editor->selection();

    clickWidget("Play");
    ASSERT_TRUE(editor->playing());
    const int64_t frameBefore = session.world().frame();
    editorFrames(30);
    EXPECT_EQ(session.world().frame(), frameBefore + 30) << "playing steps the world";
    EXPECT_FALSE(editor->viewCamera()->enabled()) << "the level's own camera draws while playing";
    ASSERT_NE(session.world().find("Player1"), nullptr);
    std::optional<RgbaImage> playing = shot("editor_playing");
    ASSERT_TRUE(playing.has_value());

    tapKey(SDLK_F10);
    EXPECT_FALSE(editor->playing());
    EXPECT_TRUE(editor->viewCamera()->enabled());
    EXPECT_EQ(editor->document().text(), edited);
    EXPECT_NE(edited, original);
    EXPECT_EQ(editor->document().templatePath(crate), kCrate);
    EXPECT_TRUE(editor->liveScene().object(crate).valid()) << "the placed crate is back in the live scene";
    std::ifstream file(editor->document().fullPath());
    std::stringstream onDisk;
    onDisk << file.rdbuf();
    EXPECT_EQ(onDisk.str(), original) << "playing saves nothing";
}

// An edit the loader would refuse leaves the document as it was and shows the loader's words in
// the inspector.
TEST_F(EditorWindowTest, ARefusedEditShowsTheLoadersMessage) {
    if (!editor) return;
    const std::optional<ObjectId> wall = editor->document().findByName("Wall");
    ASSERT_TRUE(wall.has_value());
    editor->select(*wall);
    const std::string before = editor->document().text();
    std::string error;
    const bool applied =
        editor->applyEdit(kx::editor::setField(editor->document(), *wall, {"BoxCollider", 0}, "size",
                                               nlohmann::ordered_json({1, -2, 1}), error),
                          error);
    EXPECT_FALSE(applied);
    EXPECT_EQ(editor->document().text(), before);
    EXPECT_NE(editor->refusal().find("scenes/Sandbox.json"), std::string::npos) << editor->refusal();
    EXPECT_NE(editor->refusal().find("size"), std::string::npos) << editor->refusal();
    editorFrames(1);
    EXPECT_TRUE(editor->widgetRect("refusal").has_value()) << "the inspector shows the refusal";
}

// Records what a designer does as a timeline while a probe editor (headless, same screen) shows
// where the widgets are, frame by frame.
class TimelineWriter {
public:
    TimelineWriter(LevelEditor& editor, engine::World& world, engine::QueuedInputSource& queue)
        : editor_(editor), world_(world), queue_(queue) {}

    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            ++frame_;
            world_.system<engine::InputSystem>().sampleInput();
            editor_.frame(kFrameSeconds);
        }
    }
    void push(const engine::InputEvent& event) {
        nlohmann::json item = engine::inputEventToJson(event);
        item["frame"] = frame_ + 1;
        events_.push_back(item);
        queue_.push(event);
    }
    void click(engine::Vec2 at) {
        push(engine::InputEvent::mouseMove(at));
        frames(1);
        push(engine::InputEvent::mouseButton(true, 0, at));
        frames(1);
        push(engine::InputEvent::mouseButton(false, 0, at));
        frames(1);
    }
    void clickWidget(const std::string& label) {
        const std::optional<engine::PixelRect> rect = editor_.widgetRect(label);
        ASSERT_TRUE(rect.has_value()) << label;
        click(rect->center());
    }
    void tap(const std::string& key, bool control = false) {
        if (control) push(engine::InputEvent::keyDown("LeftControl"));
        push(engine::InputEvent::keyDown(key));
        frames(1);
        push(engine::InputEvent::keyUp(key));
        if (control) push(engine::InputEvent::keyUp("LeftControl"));
        frames(1);
    }
    const nlohmann::json& events() const { return events_; }

private:
    LevelEditor& editor_;
    engine::World& world_;
    engine::QueuedInputSource& queue_;
    nlohmann::json events_ = nlohmann::json::array();
    long frame_ = 0;
};

// The whole path a designer takes, as a timeline through the game's input path: palette, enemy
// on the ground, a route of two points, the route assigned in the inspector, Ctrl+S. Replayed
// by `kx_game --edit Sandbox --input ...` on a fresh copy of the content, the saved scene then
// loads in the game and the enemy walks to the route's far end.
TEST(ScriptedEditorSession, PlacesAnEnemyOnARouteThatTheGameThenWalks) {
    // Behind the wall, out of the player's sight, and in view between the panels.
    const engine::Vec3 enemyAt{-4.0f, 0.0f, 13.0f}, routeStart{-4.0f, 0.0f, 15.0f},
        routeEnd{4.0f, 0.0f, 15.0f};
    TempFolder probeFolder("kx_editor_probe"), runFolder("kx_editor_run");
    const std::string probeContent = copyContent(probeFolder), runContent = copyContent(runFolder);

    // The probe: the editor headless on its own copy, as `--edit` builds it.
    kx::RunOptions options;
    options.contentDir = probeContent;
    options.scene = "Sandbox";
    kx::GameSession probe;
    std::string error;
    ASSERT_TRUE(probe.start(options, error)) << error;
    probe.world().system<engine::RenderSystem>().setScreen({kWidth, kHeight});
    auto& queue =
        probe.world().system<engine::InputSystem>().setSource(std::make_unique<engine::QueuedInputSource>());
    LevelEditor editor(probe.world(), false);
    ASSERT_TRUE(editor.open(kScene, error)) << error;

    TimelineWriter timeline(editor, probe.world(), queue);
    timeline.frames(2);
    timeline.clickWidget("folder:characters");
    timeline.clickWidget(std::string("palette:") + kEnemy);
    ASSERT_EQ(editor.tool(), LevelEditor::Tool::PlaceTemplate);
    timeline.click(screenOf(editor, enemyAt));
    ASSERT_TRUE(editor.selection().has_value()) << editor.refusal();
    const ObjectId enemy = *editor.selection();
    ASSERT_EQ(editor.document().templatePath(enemy), kEnemy);
    timeline.clickWidget("tool:Route");
    timeline.click(screenOf(editor, routeStart));
    timeline.click(screenOf(editor, routeEnd));
    timeline.tap("Return");
    ASSERT_TRUE(editor.document().findByName("Route1").has_value()) << editor.refusal();
    timeline.clickWidget("object:" + enemy.toString());
    ASSERT_EQ(editor.selection(), enemy);
    timeline.clickWidget("route:Route1");
    ASSERT_TRUE(editor.refusal().empty()) << editor.refusal();
    timeline.tap("S", true);
    timeline.frames(1);

    // The replay, through the command line.
    const std::filesystem::path timelinePath = runFolder.path / "session.json";
    std::ofstream(timelinePath) << timeline.events().dump(1);
    std::vector<std::string> args{
        "kx_game",    "--edit", "Sandbox", "--content", runContent, "--input", timelinePath.string(),
        "--headless", "--quiet"};
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    ASSERT_EQ(kx::runGame(static_cast<int>(argv.size()), argv.data()), 0);

    const nlohmann::json savedScene = readJson(std::filesystem::path(runContent) / kScene);
    ASSERT_EQ(objectsFrom(savedScene, kEnemy).size(), 1u) << savedScene.dump(1);

    // The game on the saved scene: the enemy walks toward the route's far end.
    kx::RunOptions game;
    game.contentDir = runContent;
    game.scene = "Sandbox";
    kx::GameSession session;
    ASSERT_TRUE(session.start(game, error)) << error;
    engine::SceneObject* walker = nullptr;
    for (engine::SceneObject* root : session.world().rootObjects())
        if (root->name() == objectsFrom(savedScene, kEnemy)[0].value("name", "")) walker = root;
    ASSERT_NE(walker, nullptr);
    float nearestToEnd = 1e9f;
    for (int frame = 0; frame < 60 * 20; ++frame) {
        session.step(kFrameSeconds);
        const kx::KxCharacter* character = walker->getComponent<kx::KxCharacter>();
        ASSERT_NE(character, nullptr);
        ASSERT_NE(character->model(), nullptr);
        engine::Vec3 at = character->model()->node().position();
        at.y = 0.0f;
        nearestToEnd = std::min(nearestToEnd, glm::length(at - routeEnd));
    }
    EXPECT_LT(nearestToEnd, 2.0f) << "the enemy reached the far end of its route";
}

} // namespace
