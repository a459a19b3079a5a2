#pragma once

// The level editor over a game world: the scene document is the truth, the world shows it (the
// live scene, rebuilt after every edit) from the editor's free camera, with the selection,
// routes, spawn points and trigger zones drawn as lines. Panels: a toolbar (play, undo, redo,
// save, view), the hierarchy, the palette of templates and level markup, and the inspector of
// the selected object's components.
//
// One editor frame, after the world's input has been sampled (by the caller: the input system
// alone while editing, the whole world step while playing):
//   panels                 ImGui widgets; their edits wait until the panels are done
//   pending edit           validated, applied, the live scene rebuilt, its result selected
//   shortcuts              Ctrl+Z/Y/S/D, Delete, arrows, Q/E, +/-, T, F, F10
//   scene pointer          camera drags; click to pick, place or mark; drag to move
//   markup                 selection box, routes, spawn points, trigger zones
//
// Play runs the level from the document's JSON in the same world (nothing is saved); Stop (or
// F10) rebuilds the document's scene, so the edits are intact.

#include "editor/edit_history.h"
#include "editor/live_scene.h"
#include "editor/scene_document.h"
#include "editor/scene_validation.h"
#include "editor/ui/editor_camera.h"
#include "editor/ui/imgui_layer.h"
#include "editor/ui/markup_lines.h"
#include "engine/render/camera.h"
#include "engine/scene/object_ref.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class InputSystem;
class World;
} // namespace engine

namespace kx::editor {

class LevelEditor {
public:
    enum class Tool { Select, PlaceTemplate, Route, SpawnPoint, TriggerZone };
    static constexpr float kToolbarHeight = 36.0f; // pixels: the panels start below it

    // `world`: a game world with the game's types registered (non-owning). `drawing`: a GL
    // context is current and the panels are drawn into it.
    LevelEditor(engine::World& world, bool drawing);
    ~LevelEditor();

    // Opens `scenePath` (content-relative, "scenes/Sandbox.json") of the world's content folder.
    bool open(const std::string& scenePath, std::string& error);

    void frame(float seconds);
    // Draws the panels of the last frame (the window calls it after the scene and the game UI).
    void drawPanels();

    bool playing() const { return playing_; }
    void play();
    void stop();

    // ---- state, for the window's callers and tests ------------------------------------------
    SceneDocument& document() { return document_; }
    EditHistory& history() { return *history_; }
    LiveScene& liveScene() { return *live_; }
    const std::optional<ObjectId>& selection() const { return selection_; }
    void select(std::optional<ObjectId> id) { selection_ = std::move(id); }
    Tool tool() const { return tool_; }
    // What the last action did ("Move Crate", "saved ..."); the last refusal, until an edit passes.
    const std::string& message() const { return message_; }
    const std::string& refusal() const { return refusal_; }
    float snapStep() const { return snapStep_; }
    const EditorCamera& camera() const { return camera_; }
    engine::Camera* viewCamera() const;
    int markupLineCount() const { return markup_.lineCount(); }
    // Where a widget of the last frame sits on the screen, by its label ("Play",
    // "palette:templates/props/crate.json", "object:3", "route:Route1").
    std::optional<engine::PixelRect> widgetRect(const std::string& label) const;

    // Applies an edit built by a builder of edit_commands.h; false with the reason shown.
    bool applyEdit(std::optional<Edit> edit, const std::string& error);
    void undo();
    void redo();
    bool save();

private:
    using PendingEdit = std::function<std::optional<Edit>(std::string& error)>;

    // ---- panels (level_editor_panels.cpp, level_editor_inspector.cpp) -----------------------
    void drawToolbar();
    void drawHierarchy();
    void drawHierarchyNode(const ObjectId& id);
    void drawPalette();
    void drawInspector();
    void drawTransform(const ObjectId& id);
    void drawComponent(const ObjectId& id, const ComponentEntry& entry);
    void drawField(const ObjectId& id, const ComponentKey& component, const std::string& field);
    void drawRouteChoice(const ObjectId& id);
    void drawWaypointButtons(const ObjectId& id);
    void remember(const std::string& label);
    void later(PendingEdit edit) { pending_ = std::move(edit); }

    // ---- scene (level_editor_scene.cpp) -------------------------------------------------------
    void handleShortcuts();
    void handleScenePointer();
    void clickInScene(const engine::Vec3& ground, const engine::Ray& ray);
    void dragSelection(const std::optional<engine::Vec3>& ground);
    void nudgeSelection(const engine::Vec3& step);
    void turnSelection(float degrees);
    void scaleSelection(float factor);
    void finishRoute();
    std::optional<ObjectId> pick(const engine::Ray& ray) const;
    engine::Vec3 snapped(const engine::Vec3& point) const;
    void updateMarkup();
    void drawRoutes();

    bool showDocumentChange(const std::optional<ObjectId>& result);
    bool rebuild();
    void enterEditView();
    std::vector<ObjectId> objectsWith(const std::string& componentType) const;

    engine::World& world_; // non-owning: the caller's game world
    engine::InputSystem& input_;
    SceneDocument document_;
    std::unique_ptr<SceneValidator> validator_;
    std::unique_ptr<EditHistory> history_;
    std::unique_ptr<LiveScene> live_;
    ImGuiLayer imgui_;
    EditorCamera camera_;
    MarkupLines markup_;
    engine::ObjectRef cameraObject_; // the editor's view, kept across scene loads

    std::optional<ObjectId> selection_;
    Tool tool_ = Tool::Select;
    std::string paletteFolder_;             // the folder below templates/ the palette lists
    std::string placingTemplate_;           // the palette's choice for Tool::PlaceTemplate
    std::vector<engine::Vec3> routePoints_; // Tool::Route: the clicks so far, world space
    float snapStep_ = 0.5f;                 // metres; rotation steps by kTurnDegrees
    std::string message_;
    std::string refusal_;
    PendingEdit pending_;
    bool playing_ = false;
    bool playRequested_ = false;
    bool stopRequested_ = false;

    struct Drag {
        ObjectId id;
        engine::Vec3 startGround{0.0f};
        engine::Vec3 startWorld{0.0f};
        engine::Vec3 startLocal{0.0f};
        engine::Vec3 offset{0.0f}; // snapped, world space
    };
    std::optional<Drag> drag_;
    std::map<std::string, engine::PixelRect> widgets_;
};

} // namespace kx::editor
