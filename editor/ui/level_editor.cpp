/*
 * Keeps a scene document and the world that shows it in step, and runs the editor's frame. An edit
 * from a panel waits in pending_ until the ImGui frame has ended; applyEdit then passes it through
 * the history, and showDocumentChange updates the selection and rebuilds the live scene. Undo and
 * redo end in the same showDocumentChange. open must have loaded a document before frames, edits
 * or saves are used, since history_ and live_ are null until then.
 */
#include "editor/ui/level_editor.h"

#include "engine/input/input_system.h"
#include "engine/render/render_system.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"

#include <imgui.h>
#include <utility>

namespace kx::editor {

LevelEditor::LevelEditor(engine::World& world, bool drawing)
    : world_(world), input_(world.system<engine::InputSystem>()), imgui_(drawing), markup_(world) {
    engine::SceneObject& view = world_.createObject("EditorCamera");
    world_.keepAcrossSceneLoads(view);
    view.addComponent<engine::Camera>()->depth = 100.0f;
    cameraObject_ = view.ref();
}

LevelEditor::~LevelEditor() = default;

bool LevelEditor::open(const std::string& scenePath, std::string& error) {
    const std::string root = world_.content().root();
    if (!document_.load(root, scenePath, error)) return false;
    validator_ = std::make_unique<SceneValidator>(root);
    // The history is built on the document and this validator, so the validator has to exist
    // first.
    history_ = std::make_unique<EditHistory>(document_, *validator_);
    live_ = std::make_unique<LiveScene>(world_);
    if (!live_->rebuild(document_, error)) return false;
    enterEditView();
    return true;
}

engine::Camera* LevelEditor::viewCamera() const {
    engine::SceneObject* view = cameraObject_.get();
    return view ? view->getComponent<engine::Camera>() : nullptr;
}

void LevelEditor::frame(float seconds) {
    // Rectangles hold for one frame's layout: widgetRect must not find a widget that was not drawn
    // this time.
    widgets_.clear();
    imgui_.beginFrame(input_, world_.system<engine::RenderSystem>().screen(), seconds);
    drawToolbar();
    if (!playing_) {
        drawHierarchy();
        drawPalette();
        drawInspector();
    }
    imgui_.endFrame();

    if (pending_) {
        std::string error;
        // Runs after the panels, which were still reading the document. later() overwrites, so if
        // two widgets queue an edit in one frame the second wins. A builder that returns no edit
        // has its reason taken from error.
        std::optional<Edit> edit = pending_(error);
        pending_ = nullptr;
        applyEdit(std::move(edit), error);
    }
    if (input_.getKeyDown("F10")) (playing_ ? stopRequested_ : playRequested_) = true;
    // Both requests are taken down whether or not they apply, so a stale one cannot fire in a
    // later frame. The pending edit came first, so play starts from a document that has it, if it
    // was accepted.
    if (std::exchange(playRequested_, false) && !playing_) play();
    if (std::exchange(stopRequested_, false) && playing_) stop();
    if (playing_) return;

    if (!imgui_.wantsKeyboard()) handleShortcuts();
    handleScenePointer();
    updateMarkup();
}

void LevelEditor::drawPanels() {
    imgui_.draw();
}

void LevelEditor::play() {
    drag_.reset();
    playing_ = rebuild();
    // A failed rebuild leaves playing_ false, so the editor stays in edit mode with the reason in
    // refusal_.
    if (!playing_) return;
    if (engine::Camera* view = viewCamera()) view->setEnabled(false);
    markup_.setVisible(false);
    message_ = "playing: F10 or Stop returns to the editor";
}

void LevelEditor::stop() {
    // Cleared before the rebuild, because rebuild restores the edit view only when playing_ is
    // false.
    playing_ = false;
    rebuild();
    message_.clear();
}

bool LevelEditor::rebuild() {
    std::string error;
    const bool built = live_->rebuild(document_, error);
    if (!built) refusal_ = error;
    if (!playing_) enterEditView();
    return built;
}

// The editor's camera is the only one drawing while editing, and the game's screen UI stays
// hidden behind the panels; both come back with the rebuild that starts play.
void LevelEditor::enterEditView() {
    for (engine::Camera* camera : world_.findComponents<engine::Camera>(true))
        if (camera != viewCamera()) camera->setEnabled(false);
    for (engine::Canvas* canvas : world_.findComponents<engine::Canvas>(true))
        canvas->setEnabled(false);
    if (engine::Camera* view = viewCamera()) {
        view->setEnabled(true);
        camera_.apply(*view);
    }
    markup_.setVisible(true);
}

bool LevelEditor::applyEdit(std::optional<Edit> edit, const std::string& error) {
    if (!edit) {
        refusal_ = error;
        return false;
    }
    // Copied now, as the edit is moved into the history below.
    const std::optional<ObjectId> result = edit->result;
    const std::string label = edit->label;
    std::string refusal;
    if (!history_->apply(std::move(*edit), refusal)) {
        refusal_ = refusal;
        return false;
    }
    // Cleared before the rebuild, so that a failure there can leave its own reason.
    refusal_.clear();
    message_ = label;
    return showDocumentChange(result);
}

void LevelEditor::undo() {
    std::optional<ObjectId> result;
    if (history_->undo(&result)) showDocumentChange(result);
}

void LevelEditor::redo() {
    std::optional<ObjectId> result;
    if (history_->redo(&result)) showDocumentChange(result);
}

// After the document changed: select what the edit made or moved (dropping a selection the
// edit removed) and rebuild the live scene.
bool LevelEditor::showDocumentChange(const std::optional<ObjectId>& result) {
    if (result) selection_ = result;
    if (selection_ && !document_.contains(*selection_)) selection_.reset();
    return rebuild();
}

bool LevelEditor::save() {
    std::string error;
    if (!document_.save(error)) {
        message_ = error;
        return false;
    }
    // Reached only after a successful write, so a failed save does not count as saved.
    history_->markSaved();
    message_ = "saved " + document_.fullPath();
    return true;
}

std::optional<engine::PixelRect> LevelEditor::widgetRect(const std::string& label) const {
    auto it = widgets_.find(label);
    if (it == widgets_.end()) return std::nullopt;
    return it->second;
}

void LevelEditor::remember(const std::string& label) {
    // ImGui reports the last submitted item, so remember must directly follow its widget. A label
    // used twice in a frame keeps the later rectangle.
    const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
    widgets_[label] = imgui_.toEngine(min.x, min.y, max.x, max.y);
}

std::vector<ObjectId> LevelEditor::objectsWith(const std::string& componentType) const {
    std::vector<ObjectId> found;
    for (const ObjectId& id : document_.objects()) {
        for (const ComponentEntry& entry : document_.components(id)) {
            if (entry.key.type != componentType) continue;
            found.push_back(id);
            // One match is enough: an object with two such components is listed once.
            break;
        }
    }
    return found;
}

} // namespace kx::editor
