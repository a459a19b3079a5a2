/*
 * Flattens the canvases' widget trees into a draw list and walks the same list backwards to decide
 * which widget a pointer hits. Input events become down, move and up calls; the down picks a
 * handler object, which the pointer keeps until its release wherever it moves meanwhile. Handlers
 * are held as references and resolved again before use, since a callback may destroy objects.
 */
#include "engine/ui/ui_system.h"

#include "engine/input/input_system.h"
#include "engine/scene/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"

#include <algorithm>

namespace engine {

namespace {

// An inactive object ends the walk for its whole subtree, whereas a disabled graphic leaves out
// only itself and the children are still visited.
void collectGraphics(SceneObject& object, std::vector<UiSystem::DrawItem>& out) {
    if (!object.activeInHierarchy()) return;
    for (const auto& component : object.components()) {
        auto* graphic = dynamic_cast<Graphic*>(component.get());
        if (graphic && graphic->enabled() && !graphic->pendingDestroy()) {
            out.push_back({graphic, graphic->screenRect()});
        }
    }
    for (const ObjectRef& child : object.node().children()) {
        if (SceneObject* childObject = child.get()) collectGraphics(*childObject, out);
    }
}

// Buttons 0, 1 and 2 become -1, -2 and -3; the negative sign is what later tells a mouse pointer
// from a finger.
int mousePointerId(int button) {
    return UiSystem::kMouseLeft - button;
}

} // namespace

// Input must sample before pointers are routed, and systems run in creation order.
UiSystem::UiSystem(World& world) : WorldSystem(world) {
    world.system<InputSystem>();
}

std::vector<UiSystem::DrawItem> UiSystem::drawList() const {
    std::vector<Canvas*> roots;
    for (Canvas* canvas : world().findComponents<Canvas>()) {
        // The search starts at the parent so that a canvas does not count as its own ancestor.
        // Nested canvases are left out because the walk from their root reaches them.
        SceneObject* parent = canvas->node().parentObject();
        bool nested = parent && parent->getComponentInParent<Canvas>();
        if (canvas->enabled() && !nested) roots.push_back(canvas);
    }
    // Stability keeps canvases of equal sortOrder in the order they were found: A, B, C with
    // orders 1, 0, 1 become B, A, C.
    std::stable_sort(roots.begin(), roots.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
    std::vector<DrawItem> items;
    for (Canvas* canvas : roots)
        collectGraphics(canvas->object(), items);
    return items;
}

Graphic* UiSystem::raycast(Vec2 screenPoint) const {
    // The list is rebuilt on each call, so the answer follows the current rects and active flags,
    // at the cost of a full walk per query.
    std::vector<DrawItem> items = drawList();
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if (it->graphic->raycastTarget && it->rect.contains(screenPoint)) return it->graphic;
    }
    return nullptr;
}

bool UiSystem::buttonOnScreen() const {
    const std::vector<Button*> buttons = world().findComponents<Button>();
    return std::any_of(buttons.begin(), buttons.end(),
                       [](const Button* button) { return button->enabled() && button->interactable; });
}

bool UiSystem::isPointerOverUi(int pointerId) const {
    const InputSystem& input = world().system<InputSystem>();
    // The mouse buttons share one position, so every negative id gets the same answer.
    if (pointerId < 0) return raycast(input.mousePosition()) != nullptr;
    const Touch* touch = input.devices().touch(pointerId);
    return touch && raycast(touch->position) != nullptr;
}

void UiSystem::setSelected(SceneObject* object) {
    selected_ = object ? object->ref() : ObjectRef();
}

SceneObject* UiSystem::pressedObject(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it == pointers_.end() ? nullptr : it->second.handler.get();
}

SceneObject* UiSystem::handlerFor(Graphic* hit) const {
    // Climbs from the hit graphic to the nearest object with an enabled handler, so a label inside
    // a button passes the press to the button. The climb ends once an object holding a canvas has
    // been checked, so a nested canvas does not pass pointers to the one around it.
    for (SceneObject* object = hit ? &hit->object() : nullptr; object;
         object = object->node().parentObject()) {
        for (const auto& component : object->components()) {
            if (dynamic_cast<PointerHandler*>(component.get()) && component->isActiveAndEnabled())
                return object;
        }
        if (object->getComponent<Canvas>()) break;
    }
    return nullptr;
}

template <class F> void UiSystem::dispatch(const ObjectRef& target, const PointerEvent& event, F&& f) {
    SceneObject* object = target.get();
    if (!object) return;
    // Collect handles first: a handler may add or destroy components.
    std::vector<Ref<Component>> receivers;
    for (const auto& component : object->components()) {
        if (dynamic_cast<PointerHandler*>(component.get())) receivers.emplace_back(component.get());
    }
    for (const Ref<Component>& receiver : receivers) {
        Component* component = receiver.get();
        // Tested just before the call, since an earlier receiver in this loop may have disabled or
        // destroyed this one.
        if (component && component->isActiveAndEnabled() && !component->pendingDestroy()) {
            f(*dynamic_cast<PointerHandler*>(component), event);
        }
    }
}

void UiSystem::sampleInput() {
    for (const InputEvent& event : world().system<InputSystem>().frameEvents())
        route(event);
}

void UiSystem::route(const InputEvent& event) {
    using T = InputEvent::Type;
    switch (event.type) {
    case T::TouchBegan:
        pointerDown(event.finger, event.position);
        break;
    case T::TouchMoved:
        pointerMove(event.finger, event.position);
        break;
    case T::TouchEnded:
        pointerUp(event.finger, event.position, false);
        break;
    case T::TouchCancelled:
        pointerUp(event.finger, event.position, true);
        break;
    case T::MouseButtonDown:
        pointerDown(mousePointerId(event.button), event.position);
        break;
    case T::MouseButtonUp:
        pointerUp(mousePointerId(event.button), event.position, false);
        break;
    case T::MouseMove:
        // A move event is not tied to one button, so it goes to each pressed mouse pointer: with
        // buttons 0 and 1 held, ids -1 and -2 both drag.
        for (auto& [id, pointer] : pointers_) {
            if (id < 0) pointerMove(id, event.position);
        }
        break;
    default:
        break;
    }
}

void UiSystem::pointerDown(int id, Vec2 position) {
    SceneObject* handler = handlerFor(raycast(position));
    Pointer pointer{handler ? handler->ref() : ObjectRef(), position, position};
    // Stored before the callbacks run, so pressedObject already answers for this id inside
    // onPointerDown. A repeated down for the same id replaces the entry.
    pointers_[id] = pointer;
    setSelected(handler && handler->getComponent<Button>() ? handler : nullptr);
    dispatch(pointer.handler, PointerEvent{id, position, Vec2(0.0f), position},
             [](PointerHandler& h, const PointerEvent& e) { h.onPointerDown(e); });
}

void UiSystem::pointerMove(int id, Vec2 position) {
    auto it = pointers_.find(id);
    if (it == pointers_.end()) return;
    Pointer& pointer = it->second;
    // The delta must be taken before the stored position is overwritten: from (10, 10) to (13, 10)
    // it is (3, 0). A zero delta sends no drag.
    PointerEvent event{id, position, position - pointer.position, pointer.pressPosition};
    pointer.position = position;
    if (event.delta == Vec2(0.0f)) return;
    // A copy of the handle keeps the dispatch independent of the map entry while callbacks run.
    ObjectRef target = pointer.handler;
    dispatch(target, event, [](PointerHandler& h, const PointerEvent& e) { h.onDrag(e); });
}

void UiSystem::pointerUp(int id, Vec2 position, bool cancelled) {
    auto it = pointers_.find(id);
    if (it == pointers_.end()) return;
    Pointer pointer = it->second;
    // Removed before the callbacks, so a handler that asks during onPointerUp or onPointerClick
    // finds the pointer released; the rest works on the local copy.
    pointers_.erase(it);
    PointerEvent event{id, position, position - pointer.position, pointer.pressPosition};
    dispatch(pointer.handler, event, [](PointerHandler& h, const PointerEvent& e) { h.onPointerUp(e); });
    // Resolved after onPointerUp, which may have destroyed the object. A click needs the release
    // to land on the handler that took the press, so dragging away and back still clicks, while
    // releasing elsewhere gives only the up.
    SceneObject* pressed = pointer.handler.get();
    if (!cancelled && pressed && handlerFor(raycast(position)) == pressed) {
        dispatch(pointer.handler, event,
                 [](PointerHandler& h, const PointerEvent& e) { h.onPointerClick(e); });
    }
}

} // namespace engine
