#pragma once

// Screen-space UI: draw order, pointer routing and selection.
//
// Draw order: root canvases by sortOrder (ties in creation order), each drawn depth first with
// children after their parent and later siblings on top. The topmost raycast-target graphic
// under a point is the last one in that order whose screen rect holds the point.
//
// Pointer routing runs in the sample-input phase, right after the input system has read the
// frame's events, so update code sees this frame's widget state. Each touch finger and each
// mouse button is its own pointer (ids in pointer_handler.h); every down, move and up in the
// frame's event list is routed in arrival order. A move of a pressed pointer is a drag.
// Pointers that go down on no handler are tracked for "over UI" queries only.
//
// Selection: a pointer down selects the Button it lands on, or clears the selection when it
// lands on anything else.

#include "engine/render/camera.h"
#include "engine/scene/object_ref.h"
#include "engine/scene/world_system.h"
#include "engine/ui/pointer_handler.h"

#include <map>
#include <vector>

namespace engine {

class Graphic;
class SceneObject;
struct InputEvent;

class UiSystem : public WorldSystem {
public:
    explicit UiSystem(World& world);

    struct DrawItem {
        Graphic* graphic; // valid for the current frame only
        PixelRect rect;
    };
    // Every active, enabled graphic of every active root canvas, in draw order.
    std::vector<DrawItem> drawList() const;

    // The topmost raycast-target graphic at `screenPoint`, or null.
    Graphic* raycast(Vec2 screenPoint) const;

    // Whether the pointer's current position is over a raycast-target graphic. The mouse ids
    // (-1..-3) use the mouse position; a finger id its touch, false when the finger is up.
    bool isPointerOverUi(int pointerId) const;
    bool isPointerOverUi() const { return isPointerOverUi(kMouseLeft); }
    // Whether an active, enabled, interactable button is on screen (the pointer is needed).
    bool buttonOnScreen() const;

    SceneObject* selected() const { return selected_.get(); }
    void setSelected(SceneObject* object);

    // The object that receives the pointer's events, or null when it is not pressed on a handler.
    SceneObject* pressedObject(int pointerId) const;

    void sampleInput() override;

    static constexpr int kMouseLeft = -1;

private:
    struct Pointer {
        ObjectRef handler; // the object whose PointerHandlers get this pointer's events
        Vec2 pressPosition{0.0f, 0.0f};
        Vec2 position{0.0f, 0.0f};
    };

    void route(const InputEvent& event);
    void pointerDown(int id, Vec2 position);
    void pointerMove(int id, Vec2 position);
    void pointerUp(int id, Vec2 position, bool cancelled);
    // Calls `f(handler, event)` for every enabled PointerHandler on the pointer's object.
    template <class F> void dispatch(const ObjectRef& target, const PointerEvent& event, F&& f);
    SceneObject* handlerFor(Graphic* hit) const;

    std::map<int, Pointer> pointers_;
    ObjectRef selected_;
};

} // namespace engine
