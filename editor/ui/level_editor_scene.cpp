// The scene view of LevelEditor: shortcuts, the camera, clicks and drags on the ground, and the
// lines that show the selection and the level markup.

#include "editor/edit_commands.h"
#include "editor/ui/level_editor.h"
#include "editor/ui/object_bounds.h"
#include "engine/input/input_system.h"
#include "engine/physics/box_collider.h"
#include "engine/scene/world.h"

#include <cmath>

namespace kx::editor {
namespace {

constexpr int kLeftButton = 0;
constexpr float kTurnDegrees = 15.0f;
constexpr float kScaleStep = 1.1f;
constexpr engine::Vec3 kTriggerZoneSize{4.0f, 2.0f, 4.0f};
constexpr const char* kRouteComponent = "KxWaypointsRoute";
constexpr const char* kSpawnComponent = "KxSpawnPoint";
const engine::Color kSelectionColor{1.0f, 0.85f, 0.1f, 1.0f};
const engine::Color kRouteColor{0.2f, 0.9f, 1.0f, 1.0f};
const engine::Color kSpawnColor{0.3f, 1.0f, 0.3f, 1.0f};
const engine::Color kTriggerColor{1.0f, 0.3f, 0.9f, 1.0f};

bool controlHeld(const engine::InputSystem& input) {
    return input.getKey("LeftControl") || input.getKey("RightControl");
}

} // namespace

// Control chords come first and plain keys second, with the keys that act on a selection last. The
// helpers nudgeSelection, turnSelection and scaleSelection dereference selection_ without a check,
// so they may be called only below the selection test here.
void LevelEditor::handleShortcuts() {
    const engine::InputSystem& input = input_;
    if (controlHeld(input)) {
        if (input.getKeyDown("Z")) undo();
        if (input.getKeyDown("Y")) redo();
        if (input.getKeyDown("S")) save();
        if (input.getKeyDown("D") && selection_) {
            std::string error;
            applyEdit(duplicateObject(document_, *selection_, error), error);
        }
        // Leaves even when no chord matched, so plain keys do nothing while Control is held:
        // Control+E does not turn the object.
        return;
    }
    if (input.getKeyDown("T")) camera_.toggleTopDown();
    if (input.getKeyDown("Return") && tool_ == Tool::Route) finishRoute();
    // Abandons a half-clicked route along with the tool; the selection stays as it is.
    if (input.getKeyDown("Escape")) {
        tool_ = Tool::Select;
        routePoints_.clear();
    }
    if (!selection_) return;
    if (input.getKeyDown("F")) {
        // The live object can be absent while the document still has the id, so the camera moves
        // only when there is something to look at.
        if (engine::SceneObject* live = live_->object(*selection_).get())
            camera_.focus(live->node().position());
    }
    if (input.getKeyDown("Delete")) {
        std::string error;
        applyEdit(deleteObject(document_, *selection_, error), error);
        // Stops here because the keys below read the selected object's transform from the
        // document, and the deletion may just have removed it.
        return;
    }
    // A nudge adds one grid step without aligning to the grid: with a step of 0.5, an object at x
    // 0.3 goes to 0.8.
    const float step = snapStep_;
    if (input.getKeyDown("UpArrow")) nudgeSelection({0.0f, 0.0f, step});
    if (input.getKeyDown("DownArrow")) nudgeSelection({0.0f, 0.0f, -step});
    if (input.getKeyDown("RightArrow")) nudgeSelection({step, 0.0f, 0.0f});
    if (input.getKeyDown("LeftArrow")) nudgeSelection({-step, 0.0f, 0.0f});
    if (input.getKeyDown("Q")) turnSelection(-kTurnDegrees);
    if (input.getKeyDown("E")) turnSelection(kTurnDegrees);
    if (input.getKeyDown("Equals") || input.getKeyDown("KeypadPlus")) scaleSelection(kScaleStep);
    // The reciprocal makes one press of minus cancel one press of plus, up to rounding. A factor
    // of 0.9 would leave 0.99 of the size.
    if (input.getKeyDown("Minus") || input.getKeyDown("KeypadMinus")) scaleSelection(1.0f / kScaleStep);
}

void LevelEditor::nudgeSelection(const engine::Vec3& step) {
    std::string error;
    applyEdit(moveObject(document_, *selection_, document_.transform(*selection_).position + step, error),
              error);
}

void LevelEditor::turnSelection(float degrees) {
    engine::Vec3 rotation = document_.transform(*selection_).rotation;
    // fmod keeps the sign of its first operand, so 360 is added before wrapping: 0 turned by -15
    // gives 345 instead of -15, and 350 turned by 15 gives 5.
    rotation.y = std::fmod(rotation.y + degrees + 360.0f, 360.0f);
    std::string error;
    applyEdit(rotateObject(document_, *selection_, rotation, error), error);
}

void LevelEditor::scaleSelection(float factor) {
    std::string error;
    applyEdit(scaleObject(document_, *selection_, document_.transform(*selection_).scale * factor, error),
              error);
}

// Runs the camera first, then either the drag in progress or a new press. The order matters: the
// ray must come from the camera as placed this frame, or clicks would lag behind a moving view.
void LevelEditor::handleScenePointer() {
    engine::Camera* view = viewCamera();
    if (!view) return;
    const bool pointerFree = !imgui_.wantsMouse();
    camera_.update(input_, pointerFree);
    camera_.apply(*view);
    const engine::Vec2 mouse = input_.mousePosition();
    const engine::Ray ray = view->screenPointToRay({mouse.x, mouse.y, 0.0f});
    const std::optional<engine::Vec3> ground = groundPoint(ray);
    // A drag goes on even when the pointer is over a panel; otherwise a release there would go
    // unseen and drag_ would stay set.
    if (drag_) {
        dragSelection(ground);
        return;
    }
    // A press without a ground point is ignored by all tools, Select included, because placing and
    // dragging both start from that point.
    if (pointerFree && input_.getMouseButtonDown(kLeftButton) && ground) clickInScene(*ground, ray);
}

// The placing tools edit the document at the snapped ground point and return without changing
// tool_. Only Select goes on to the picking below the switch.
void LevelEditor::clickInScene(const engine::Vec3& ground, const engine::Ray& ray) {
    std::string error;
    switch (tool_) {
    case Tool::PlaceTemplate:
        applyEdit(placeTemplate(document_, placingTemplate_, snapped(ground), {}, error), error);
        return;
    case Tool::Route:
        // Only collects the point; the document is not edited until Return runs finishRoute.
        routePoints_.push_back(snapped(ground));
        return;
    case Tool::SpawnPoint:
        applyEdit(placeSpawnPoint(document_, snapped(ground), {}, error), error);
        return;
    case Tool::TriggerZone:
        applyEdit(placeTriggerZone(document_, "TriggerZone", snapped(ground), kTriggerZoneSize, {}, error),
                  error);
        return;
    case Tool::Select:
        break;
    }
    const std::optional<ObjectId> hit = pick(ray);
    // A press on the object already selected starts moving it; any other press selects.
    if (hit && hit == selection_) {
        engine::SceneObject* live = live_->object(*hit).get();
        if (!live) return;
        // Keeps two starting positions: the live node's, which the preview moves from, and the
        // document's, which the final edit is based on.
        drag_ = Drag{*hit, ground, live->node().position(), document_.transform(*hit).position,
                     engine::Vec3(0.0f)};
        return;
    }
    // A miss leaves hit empty, so a press on bare ground clears the selection.
    selection_ = hit;
}

// While the button is held the live object follows the pointer on the ground, by whole snap
// steps; the release makes it one edit.
void LevelEditor::dragSelection(const std::optional<engine::Vec3>& ground) {
    engine::SceneObject* live = live_->object(drag_->id).get();
    // Without a ground point the last offset stands, so the object waits where it was and a
    // release still commits that offset.
    if (ground) {
        engine::Vec3 offset = *ground - drag_->startGround;
        // Dragging is horizontal only; the object keeps its height even if the ground points
        // differ in y.
        offset.y = 0.0f;
        // Subtracting two snapped positions gives whole steps yet keeps an off-grid start. With a
        // step of 1, a start at x 0.3 and a pointer offset of 0.9, this is 1 - 0 = 1, and the
        // object goes to 1.3.
        drag_->offset = snapped(drag_->startWorld + offset) - snapped(drag_->startWorld);
        if (live) live->node().setPosition(drag_->startWorld + drag_->offset);
    }
    // The drag ends in the frame that reports the release, even if the button still reads as held
    // in that frame.
    if (input_.getMouseButton(kLeftButton) && !input_.getMouseButtonUp(kLeftButton)) return;
    // The copy lets drag_ be cleared before the edit is applied, so applyEdit runs with no drag in
    // progress.
    const Drag done = *drag_;
    drag_.reset();
    // A press and release within the same snap step makes no edit, so a plain click on the
    // selected object changes nothing.
    if (glm::length(done.offset) < 1e-4f) return;
    std::string error;
    applyEdit(moveObject(document_, done.id, done.startLocal + done.offset, error), error);
}

void LevelEditor::finishRoute() {
    // Too few points for a line: the tool and the points stay, so the user can go on clicking.
    if (routePoints_.size() < 2) return;
    std::string error;
    // Numbered from the routes present now: with two in the document the next is "Route3".
    const int number = static_cast<int>(objectsWith(kRouteComponent).size()) + 1;
    applyEdit(placeRoute(document_, "Route" + std::to_string(number), routePoints_, error), error);
    routePoints_.clear();
    tool_ = Tool::Select;
}

std::optional<ObjectId> LevelEditor::pick(const engine::Ray& ray) const {
    std::optional<ObjectId> nearest;
    float nearestDistance = 0.0f;
    // Depth first: on equal distances the deeper object (a part rather than its holder) wins.
    for (const ObjectId& id : document_.objects()) {
        const engine::SceneObject* live = live_->object(id).get();
        if (!live) continue;
        // The box takes in the children's meshes, so a holder's box encloses those of its parts. A
        // holder with a single part often has the same box and distance, which is the tie that the
        // <= below settles.
        const std::optional<WorldBox> box = meshBounds(*live);
        if (!box) continue;
        const std::optional<float> distance = rayHitDistance(ray, *box);
        if (distance && (!nearest || *distance <= nearestDistance)) {
            nearest = id;
            nearestDistance = *distance;
        }
    }
    return nearest;
}

// Rounds x and z to the nearest grid line and leaves y alone: with a step of 0.5, 1.3 becomes 1.5.
// snapStep_ divides here, so it must not be zero.
engine::Vec3 LevelEditor::snapped(const engine::Vec3& point) const {
    auto snap = [this](float value) { return std::round(value / snapStep_) * snapStep_; };
    return {snap(point.x), point.y, snap(point.z)};
}

// States all markup again between begin and end. Positions are read from live objects, not from
// the document, so the outline follows a drag before it becomes an edit.
void LevelEditor::updateMarkup() {
    markup_.begin();
    if (selection_) {
        const engine::SceneObject* live = live_->object(*selection_).get();
        if (std::optional<WorldBox> box = live ? meshBounds(*live) : std::nullopt) {
            markup_.addBox(box->corners(), kSelectionColor);
        } else if (live) {
            // An object that draws no mesh gets a box 0.6 wide around its position, so that its
            // selection still shows.
            const engine::Vec3 at = live->node().position();
            markup_.addBox(WorldBox{at - engine::Vec3(0.3f), at + engine::Vec3(0.3f)}.corners(),
                           kSelectionColor);
        }
    }
    drawRoutes();
    for (const ObjectId& id : objectsWith(kSpawnComponent)) {
        if (const engine::SceneObject* live = live_->object(id).get()) {
            const engine::Vec3 at = live->node().position();
            // A flat diamond just above the spawn position; the loop flag joins its fourth point
            // to the first.
            markup_.addPolyline({at + engine::Vec3(-0.5f, 0.05f, 0.0f), at + engine::Vec3(0.0f, 0.05f, 0.5f),
                                 at + engine::Vec3(0.5f, 0.05f, 0.0f), at + engine::Vec3(0.0f, 0.05f, -0.5f)},
                                kSpawnColor, true);
            markup_.addPolyline({at, at + engine::Vec3(0.0f, 2.0f, 0.0f)}, kSpawnColor);
        }
    }
    for (engine::BoxCollider* box : world_.findComponents<engine::BoxCollider>()) {
        // placedBox keeps the node's rotation, so a turned trigger is outlined as a turned box,
        // unlike the axis-aligned selection box.
        if (box->isTrigger) markup_.addBox(placedBox(box->object(), box->center, box->size), kTriggerColor);
    }
    markup_.end();
}

// Each route through its waypoints (the route's children), and the one being clicked out.
void LevelEditor::drawRoutes() {
    for (const ObjectId& route : objectsWith(kRouteComponent)) {
        std::vector<engine::Vec3> points;
        for (const ObjectId& waypoint : document_.children(route))
            if (const engine::SceneObject* live = live_->object(waypoint).get())
                points.push_back(live->node().position() + engine::Vec3(0.0f, 0.1f, 0.0f));
        markup_.addPolyline(points, kRouteColor);
    }
    // The route in progress is not in the document yet, so it is drawn from the clicked points.
    // The first click alone shows nothing, as addPolyline needs two points.
    if (tool_ == Tool::Route) markup_.addPolyline(routePoints_, kRouteColor);
}

} // namespace kx::editor
