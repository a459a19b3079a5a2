// The inspector of LevelEditor: the selected object's name and pose, then each component's
// reflected fields with the value the loader would give them. A value that differs from the
// template (or the type's default) is marked and can be reset; a value the loader would
// refuse is refused with the loader's message, shown below the toolbar's line.

#include "editor/edit_commands.h"
#include "editor/ui/level_editor.h"
#include "engine/render/render_system.h"

#include <imgui.h>
#include <imgui_stdlib.h>

namespace kx::editor {
namespace {

// Starting width in pixels: on a screen 1280 wide the panel begins at x = 920.
constexpr float kInspectorWidth = 360.0f;
const ImVec4 kDiffersColor{1.0f, 0.75f, 0.2f, 1.0f};
const ImVec4 kRefusalColor{1.0f, 0.35f, 0.3f, 1.0f};
// This name and the next are compared with a component key's type as exact strings, so they have
// to match the types the document uses.
constexpr const char* kRouteComponent = "KxWaypointsRoute";
constexpr const char* kPatrolComponent = "KxAIController";

// The widget for a value of the JSON's kind; true when the designer finished an edit of it.
bool editValue(const char* label, Json& value) {
    if (value.is_boolean()) {
        bool on = value.get<bool>();
        // A checkbox changes in a single click, so its return value already marks a finished edit.
        if (!ImGui::Checkbox(label, &on)) return false;
        value = on;
        return true;
    }
    // Tested before is_number, which is true for integers too: 3 stays an integer here, while 3.0
    // goes on to the float widget.
    if (value.is_number_integer()) {
        int number = value.get<int>();
        ImGui::InputInt(label, &number);
        value = number;
        return ImGui::IsItemDeactivatedAfterEdit();
    }
    if (value.is_number()) {
        float number = value.get<float>();
        ImGui::DragFloat(label, &number, 0.05f);
        value = number;
        return ImGui::IsItemDeactivatedAfterEdit();
    }
    if (value.is_string()) {
        std::string text = value.get<std::string>();
        ImGui::InputText(label, &text);
        value = text;
        // True for the one frame in which the field is left after a change, so typing does not
        // yield an edit per keystroke. While this is false, drawField ignores what was written to
        // value.
        return ImGui::IsItemDeactivatedAfterEdit();
    }
    // [1, 2, 3] gets a widget with three parts; [], [1] and [1, "a"] fail the test and are edited
    // as JSON text below. The upper bound of 4 matches the numbers buffer.
    const bool vector = value.is_array() && value.size() >= 2 && value.size() <= 4 &&
                        std::all_of(value.begin(), value.end(), [](const Json& v) { return v.is_number(); });
    if (vector) {
        float numbers[4] = {};
        for (size_t i = 0; i < value.size(); ++i)
            numbers[i] = value[i].get<float>();
        ImGui::DragScalarN(label, ImGuiDataType_Float, numbers, static_cast<int>(value.size()), 0.05f);
        // Elements are written back as floats, so an integer list such as [1, 2] becomes [1.0,
        // 2.0].
        for (size_t i = 0; i < value.size(); ++i)
            value[i] = numbers[i];
        return ImGui::IsItemDeactivatedAfterEdit();
    }
    // Lists and objects are edited as the file writes them; text that is not JSON is dropped
    // (the field shows its value again), and JSON the loader refuses is refused as any edit.
    std::string text = value.dump();
    ImGui::InputText(label, &text);
    if (!ImGui::IsItemDeactivatedAfterEdit()) return false;
    // The false turns exceptions off: bad text comes back as a discarded value instead of throwing
    // in the middle of an ImGui frame.
    Json parsed = Json::parse(text, nullptr, false);
    if (parsed.is_discarded()) return false;
    value = std::move(parsed);
    return true;
}

// What a field holds, from its default's JSON kind, for the tooltip.
const char* kindName(const Json& value) {
    if (value.is_boolean()) return "bool";
    // As in editValue, integers must be caught before is_number, which accepts them as well.
    if (value.is_number_integer()) return "integer";
    if (value.is_number()) return "number";
    if (value.is_string()) return "text or reference";
    if (value.is_array()) return "list";
    if (value.is_object()) return "object";
    return "empty";
}

} // namespace

void LevelEditor::drawInspector() {
    const ImVec2 screen = ImGui::GetIO().DisplaySize;
    // Applies only the first time the window appears, so a panel the designer has moved stays
    // where it is. On a 1280 by 720 screen it starts at (920, 36) and measures 360 by 684.
    ImGui::SetNextWindowPos(ImVec2(screen.x - kInspectorWidth, kToolbarHeight), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(kInspectorWidth, screen.y - kToolbarHeight), ImGuiCond_FirstUseEver);
    ImGui::Begin("Inspector");
    // Drawn ahead of the selection test, so a refusal shows even when nothing is selected.
    if (!refusal_.empty()) {
        ImGui::PushStyleColor(ImGuiCol_Text, kRefusalColor);
        ImGui::TextWrapped("%s", refusal_.c_str());
        ImGui::PopStyleColor();
        remember("refusal");
    }
    if (!selection_ || !document_.contains(*selection_)) {
        ImGui::TextDisabled("click an object in the scene or the hierarchy");
        // Begin needs its End on this early way out as well.
        ImGui::End();
        return;
    }
    // The queued edits capture this copy by value: they run after the panels and must still name
    // the object shown here.
    const ObjectId id = *selection_;
    std::string name = document_.name(id);
    // With this flag InputText returns true only on Enter. The second test catches leaving the
    // field in another way, and there the comparison keeps an unchanged name from becoming an
    // edit.
    if (ImGui::InputText("name", &name, ImGuiInputTextFlags_EnterReturnsTrue) ||
        (ImGui::IsItemDeactivatedAfterEdit() && name != document_.name(id)))
        later([this, id, name](std::string& error) { return renameObject(document_, id, name, error); });
    remember("name");
    if (const std::optional<std::string> path = document_.templatePath(id))
        ImGui::TextDisabled("template %s", path->c_str());
    drawTransform(id);
    drawRouteChoice(id);
    drawWaypointButtons(id);
    for (const ComponentEntry& entry : document_.components(id))
        drawComponent(id, entry);
    ImGui::End();
}

void LevelEditor::drawTransform(const ObjectId& id) {
    // DragFloat3 works on three floats starting at x, so x, y and z must lie side by side.
    // Whichever row reports an edit, the whole pose goes into one setTransform.
    ObjectTransform pose = document_.transform(id);
    bool changed = false;
    ImGui::DragFloat3("position", &pose.position.x, 0.05f);
    changed |= ImGui::IsItemDeactivatedAfterEdit();
    ImGui::DragFloat3("rotation", &pose.rotation.x, 0.5f);
    changed |= ImGui::IsItemDeactivatedAfterEdit();
    ImGui::DragFloat3("scale", &pose.scale.x, 0.01f);
    changed |= ImGui::IsItemDeactivatedAfterEdit();
    if (changed)
        later([this, id, pose](std::string& error) { return setTransform(document_, id, pose, error); });
}

// A route gains a waypoint past its last one; a waypoint of a route can be taken out of it.
void LevelEditor::drawWaypointButtons(const ObjectId& id) {
    auto isRoute = [this](const ObjectId& object) {
        const std::vector<ComponentEntry> entries = document_.components(object);
        return std::any_of(entries.begin(), entries.end(),
                           [](const ComponentEntry& e) { return e.key.type == kRouteComponent; });
    };
    if (isRoute(id)) {
        const std::vector<ObjectId> waypoints = document_.children(id);
        // Taken from the route's last child object, not from the last entry of its waypoints list.
        const engine::Vec3 last =
            waypoints.empty() ? engine::Vec3(0.0f) : document_.transform(waypoints.back()).position;
        // Four snap steps along x: with a step of 0.5, a last waypoint at (3, 0, 1) gives (5, 0,
        // 1), and a route without children gives (2, 0, 0).
        const engine::Vec3 next = last + engine::Vec3(4.0f * snapStep_, 0.0f, 0.0f);
        if (ImGui::SmallButton("add waypoint"))
            later(
                [this, id, next](std::string& error) { return addWaypoint(document_, id, next, -1, error); });
        remember("add waypoint");
        return;
    }
    // A path of one element is a top-level object, which has no route above it.
    if (id.path.size() < 2 || !isRoute(id.parent())) return;
    const ObjectId route = id.parent();
    const std::optional<Json> list = document_.effectiveValue(route, {kRouteComponent, 0}, "waypoints");
    // The list names a waypoint as "@" plus the object's id, so an id of wp2 is looked up as
    // "@wp2".
    const std::string reference = "@" + document_.description(id)->value("id", std::string());
    if (!list || !list->is_array()) return;
    const auto at = std::find(list->begin(), list->end(), Json(reference));
    if (at == list->end()) return;
    // The index counts entries of the list, not children: in ["@a", "@b", "@c"] the object b gives
    // 1. An object the list does not name has returned above without a button.
    const int index = static_cast<int>(at - list->begin());
    if (ImGui::SmallButton("remove waypoint"))
        later([this, route, index](std::string& error) {
            return removeWaypoint(document_, route, index, error);
        });
    remember("remove waypoint");
}

// An enemy that can patrol lists the document's routes: a click makes it walk that one.
void LevelEditor::drawRouteChoice(const ObjectId& id) {
    const std::vector<ComponentEntry> entries = document_.components(id);
    const bool patrols = std::any_of(entries.begin(), entries.end(),
                                     [](const ComponentEntry& e) { return e.key.type == kPatrolComponent; });
    if (!patrols) return;
    ImGui::TextUnformatted("patrol route:");
    for (const ObjectId& route : objectsWith(kRouteComponent)) {
        ImGui::SameLine();
        const std::string name = document_.name(route);
        // ImGui hides what follows ## but hashes it into the widget's ID, so two routes of the
        // same name remain separate buttons.
        if (ImGui::SmallButton((name + "##route" + route.toString()).c_str()))
            later([this, id, route](std::string& error) { return assignRoute(document_, id, route, error); });
        // Goes by name alone: among routes of the same name, widgetRect finds the last one drawn.
        remember("route:" + name);
    }
}

void LevelEditor::drawComponent(const ObjectId& id, const ComponentEntry& entry) {
    // The occurrence number keeps two components of one type apart; without it their headers would
    // share an ID and open and close together.
    const std::string header = entry.key.type + (entry.fromTemplate ? "" : "  (added)") + "##" +
                               entry.key.type + std::to_string(entry.key.occurrence);
    // A closed header returns before PushID, so the ID stack stays balanced, and its fields leave
    // no rectangles for widgetRect.
    if (!ImGui::CollapsingHeader(header.c_str(), ImGuiTreeNodeFlags_DefaultOpen)) return;
    ImGui::PushID(header.c_str());
    for (const std::string& field : SceneDocument::fieldNames(entry.key.type))
        drawField(id, entry.key, field);
    if (entry.listed && !entry.fromTemplate && ImGui::SmallButton("remove component")) {
        // entry belongs to a list that is gone when the queued edit runs, so the lambda takes its
        // own copy of the key.
        const ComponentKey key = entry.key;
        later([this, id, key](std::string& error) { return removeComponent(document_, id, key, error); });
    }
    ImGui::PopID();
}

void LevelEditor::drawField(const ObjectId& id, const ComponentKey& component, const std::string& field) {
    std::optional<Json> value = document_.effectiveValue(id, component, field);
    // A field without an effective value gets no row. The return has to stay ahead of PushID,
    // which would otherwise lack its PopID.
    if (!value) return;
    const bool differs = document_.differsFromTemplate(id, component, field);
    // Gives the field its own ID scope; without it the reset buttons of a component would share
    // one ID.
    ImGui::PushID(field.c_str());
    if (differs) ImGui::PushStyleColor(ImGuiCol_Text, kDiffersColor);
    const bool edited = editValue(field.c_str(), *value);
    remember("field:" + component.type + "." + field);
    if (differs) ImGui::PopStyleColor();
    // Asks about the last item submitted, which is still the value's widget, so this has to stay
    // ahead of the reset button.
    if (ImGui::IsItemHovered()) {
        const std::optional<Json> inherited = document_.inheritedValue(id, component, field);
        const std::optional<std::string> accepted = SceneDocument::acceptedValues(component.type, field);
        ImGui::SetTooltip("%s: %s%s%s\n%s %s", field.c_str(), kindName(*value), accepted ? ", " : "",
                          accepted ? accepted->c_str() : "",
                          differs ? "template or default:" : "as the template or default:",
                          inherited ? inherited->dump().c_str() : "-");
    }
    if (edited) {
        const Json newValue = *value;
        later([this, id, component, field, newValue](std::string& error) {
            return setField(document_, id, component, field, newValue, error);
        });
    }
    if (differs) {
        ImGui::SameLine();
        if (ImGui::SmallButton("reset"))
            later([this, id, component, field](std::string& error) {
                return resetField(document_, id, component, field, error);
            });
    }
    ImGui::PopID();
}

} // namespace kx::editor
