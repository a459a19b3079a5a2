// The toolbar, the hierarchy and the palette of LevelEditor.

#include "editor/edit_commands.h"
#include "editor/ui/level_editor.h"
#include "engine/render/render_system.h"
#include "engine/scene/world.h"

#include <imgui.h>

namespace kx::editor {
namespace {

constexpr float kLeftPanelWidth = 280.0f;
// With a height of 720, (720 - 36) * 0.45 gives the hierarchy 307.8 pixels, and the palette starts
// below it at 343.8. drawHierarchy and drawPalette must use the same share, or the panels overlap
// or leave a gap.
constexpr float kHierarchyShare = 0.45f; // of the height below the toolbar
// Type tag of a drag: a target accepts only a payload whose tag equals the source's. The data is
// the object's path as raw ints.
constexpr const char* kObjectPayload = "KX_OBJECT";

ImVec2 screenSize() {
    return ImGui::GetIO().DisplaySize;
}

// Places a panel where the editor puts it first; the designer may move it afterwards.
void placePanel(ImVec2 position, ImVec2 size) {
    // ImGui ignores both settings once the window has appeared, which is why the toolbar, placed
    // anew each frame, does without this helper.
    ImGui::SetNextWindowPos(position, ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(size, ImGuiCond_FirstUseEver);
}

// "templates/props/crate.json" sits in the folder "props" under the name "crate.json".
std::pair<std::string, std::string> folderAndName(const std::string& templatePath) {
    constexpr std::string_view kRoot = "templates/";
    std::string rest = templatePath.starts_with(kRoot) ? templatePath.substr(kRoot.size()) : templatePath;
    // Splits at the last slash, so "templates/a/b/c.json" gives "a/b" and "c.json". A template
    // directly under the root gets an empty folder.
    const size_t slash = rest.rfind('/');
    if (slash == std::string::npos) return {"", rest};
    return {rest.substr(0, slash), rest.substr(slash + 1)};
}

// A selectable as wide as its label, on the current line while it fits, else on the next.
bool inlineChoice(const std::string& label, bool chosen, bool first) {
    const ImGuiStyle& style = ImGui::GetStyle();
    const float width = ImGui::CalcTextSize(label.c_str()).x;
    if (!first) {
        // The content region is relative to the window while item rectangles are in screen
        // coordinates, hence the added window position.
        const float right = ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMax().x;
        // After an item ending at 200, a spacing of 8 and a label 50 wide reach 258, so the choice
        // stays on the line if the limit is 272.
        if (ImGui::GetItemRectMax().x + style.ItemSpacing.x + width < right) ImGui::SameLine();
    }
    // The explicit width matters: with 0 the selectable would stretch over the rest of the line
    // and leave no room for the next.
    return ImGui::Selectable(label.c_str(), chosen, 0, ImVec2(width, 0.0f));
}

} // namespace

void LevelEditor::drawToolbar() {
    ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
    ImGui::SetNextWindowSize(ImVec2(screenSize().x, kToolbarHeight));
    ImGui::Begin("Toolbar", nullptr,
                 ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                     ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoSavedSettings);
    if (playing_) {
        // Only sets a flag; frame acts on it after the ImGui frame has ended.
        if (ImGui::Button("Stop (F10)")) stopRequested_ = true;
        remember("Stop");
    } else {
        if (ImGui::Button("Play (F10)")) playRequested_ = true;
        remember("Play");
        ImGui::SameLine();
        ImGui::BeginDisabled(!history_->canUndo());
        // Runs at once instead of through later(): the other panels are drawn after the toolbar,
        // so they read the changed document from the start.
        if (ImGui::Button("Undo")) undo();
        ImGui::EndDisabled();
        remember("Undo");
        ImGui::SameLine();
        ImGui::BeginDisabled(!history_->canRedo());
        if (ImGui::Button("Redo")) redo();
        ImGui::EndDisabled();
        remember("Redo");
        ImGui::SameLine();
        if (ImGui::Button("Save")) save();
        remember("Save");
        ImGui::SameLine();
        if (ImGui::Button(camera_.topDown() ? "Perspective (T)" : "Top down (T)")) camera_.toggleTopDown();
        ImGui::SameLine();
        ImGui::SetNextItemWidth(80.0f);
        ImGui::DragFloat("snap (m)", &snapStep_, 0.05f, 0.05f, 10.0f, "%.2f");
        // DragFloat's limits bind dragging but not a value typed with Ctrl+click, so the lower one
        // is enforced here. A step of 0 would put an added waypoint on top of the last one.
        snapStep_ = std::max(snapStep_, 0.05f);
    }
    ImGui::SameLine();
    ImGui::Text("%s%s  %s", document_.scenePath().c_str(), history_->modified() ? " *" : "",
                message_.c_str());
    ImGui::End();
}

void LevelEditor::drawHierarchy() {
    const ImVec2 screen = screenSize();
    const float height = (screen.y - kToolbarHeight) * kHierarchyShare;
    placePanel(ImVec2(0.0f, kToolbarHeight), ImVec2(kLeftPanelWidth, height));
    ImGui::Begin("Hierarchy");
    const bool chosen = selection_.has_value();
    ImGui::BeginDisabled(!chosen);
    if (ImGui::Button("Duplicate")) {
        // A disabled button never reports a click; that is what keeps an empty selection_ from
        // being dereferenced here and under Delete.
        const ObjectId id = *selection_;
        later([this, id](std::string& error) { return duplicateObject(document_, id, error); });
    }
    ImGui::SameLine();
    if (ImGui::Button("Delete")) {
        const ObjectId id = *selection_;
        later([this, id](std::string& error) { return deleteObject(document_, id, error); });
    }
    ImGui::EndDisabled();
    // A row that serves as a drop target: the empty parent id in its edit stands for the top
    // level.
    ImGui::Selectable("(top level: drop here)");
    if (ImGui::BeginDragDropTarget()) {
        if (const ImGuiPayload* payload = ImGui::AcceptDragDropPayload(kObjectPayload)) {
            const int* path = static_cast<const int*>(payload->Data);
            // Copies the ints out of ImGui's buffer, since the lambda runs after the drag has
            // ended. With 4-byte ints, 8 bytes of data give a path of two elements.
            ObjectId dragged{{path, path + payload->DataSize / sizeof(int)}};
            later([this, dragged](std::string& error) {
                return reparentObject(document_, dragged, {}, error);
            });
        }
        ImGui::EndDragDropTarget();
    }
    for (const ObjectId& id : document_.children({}))
        drawHierarchyNode(id);
    ImGui::End();
}

void LevelEditor::drawHierarchyNode(const ObjectId& id) {
    const std::vector<ObjectId> children = document_.children(id);
    // OpenOnArrow leaves a click on the label free for selecting the object.
    ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_SpanAvailWidth;
    if (selection_ == id) flags |= ImGuiTreeNodeFlags_Selected;
    // A leaf reports itself open but pushes nothing, so it must not reach TreePop: the return on
    // empty children below pairs with this flag.
    if (children.empty()) flags |= ImGuiTreeNodeFlags_Leaf | ImGuiTreeNodeFlags_NoTreePushOnOpen;
    // The path after ## is hidden but part of the ID, so objects with equal names stay apart.
    const std::string label = document_.name(id) + "##" + id.toString();
    const bool open = ImGui::TreeNodeEx(label.c_str(), flags);
    remember("object:" + id.toString());
    // A click on the arrow opens or closes the node and leaves the selection alone.
    if (ImGui::IsItemClicked() && !ImGui::IsItemToggledOpen()) selection_ = id;
    if (ImGui::BeginDragDropSource()) {
        // ImGui copies these bytes, so the path need not outlive the call.
        ImGui::SetDragDropPayload(kObjectPayload, id.path.data(), id.path.size() * sizeof(int));
        ImGui::TextUnformatted(document_.name(id).c_str());
        ImGui::EndDragDropSource();
    }
    if (ImGui::BeginDragDropTarget()) {
        if (const ImGuiPayload* payload = ImGui::AcceptDragDropPayload(kObjectPayload)) {
            const int* path = static_cast<const int*>(payload->Data);
            ObjectId dragged{{path, path + payload->DataSize / sizeof(int)}};
            later([this, dragged, id](std::string& error) {
                return reparentObject(document_, dragged, id, error);
            });
        }
        ImGui::EndDragDropTarget();
    }
    if (!open || children.empty()) return;
    // Reparenting waits in pending_ until the panels are done, so a drop cannot change the tree
    // during this recursion.
    for (const ObjectId& child : children)
        drawHierarchyNode(child);
    ImGui::TreePop();
}

void LevelEditor::drawPalette() {
    const ImVec2 screen = screenSize();
    const float top = kToolbarHeight + (screen.y - kToolbarHeight) * kHierarchyShare;
    placePanel(ImVec2(0.0f, top), ImVec2(kLeftPanelWidth, screen.y - top));
    ImGui::Begin("Palette");
    const std::pair<const char*, Tool> tools[] = {{"Select", Tool::Select},
                                                  {"Route", Tool::Route},
                                                  {"Spawn point", Tool::SpawnPoint},
                                                  {"Trigger zone", Tool::TriggerZone}};
    for (const auto& [label, tool] : tools) {
        if (inlineChoice(label, tool_ == tool, tool == Tool::Select)) {
            tool_ = tool;
            // Points collected for a route are dropped on any choice in this row, choosing Route
            // again included.
            routePoints_.clear();
        }
        remember(std::string("tool:") + label);
    }
    if (tool_ == Tool::Route) {
        ImGui::Text("%zu points (Return ends)", routePoints_.size());
        ImGui::SameLine();
        ImGui::BeginDisabled(routePoints_.size() < 2);
        if (ImGui::Button("Finish route")) finishRoute();
        ImGui::EndDisabled();
        remember("Finish route");
    }
    ImGui::Separator();
    const std::vector<std::string> paths = document_.templates().templatePaths();
    std::vector<std::string> folders;
    for (const std::string& path : paths) {
        const std::string folder = folderAndName(path).first;
        // Compares with the last folder only, so a folder is listed once only if its paths are
        // adjacent: props, props, units gives props, units.
        if (folders.empty() || folders.back() != folder) folders.push_back(folder);
    }
    // An empty name counts as no choice yet and takes the first folder.
    if (paletteFolder_.empty() && !folders.empty()) paletteFolder_ = folders.front();
    for (size_t i = 0; i < folders.size(); ++i) {
        if (inlineChoice(folders[i], folders[i] == paletteFolder_, i == 0)) paletteFolder_ = folders[i];
        remember("folder:" + folders[i]);
    }
    ImGui::Separator();
    ImGui::TextDisabled("click a template, then the ground");
    // The child fills the remaining height and scrolls by itself, so a long list does not push the
    // tools and folders out of view.
    ImGui::BeginChild("templates");
    for (const std::string& path : paths) {
        const auto [folder, name] = folderAndName(path);
        if (folder != paletteFolder_) continue;
        // The bare file name is enough as an ID, because just one folder's templates are listed at
        // a time.
        if (ImGui::Selectable(name.c_str(), tool_ == Tool::PlaceTemplate && placingTemplate_ == path)) {
            tool_ = Tool::PlaceTemplate;
            placingTemplate_ = path;
        }
        remember("palette:" + path);
    }
    ImGui::EndChild();
    ImGui::End();
}

} // namespace kx::editor
