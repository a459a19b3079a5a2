#pragma once

#include "engine/core/math.h"

namespace engine {

// One pointer's event. Pointer ids: a touch's finger id (0 and up); the mouse buttons are
// -1 (left), -2 (right), -3 (middle). Positions are screen pixels, origin bottom-left.
struct PointerEvent {
    int pointerId = 0;
    Vec2 position{0.0f, 0.0f};
    Vec2 delta{0.0f, 0.0f};         // since this pointer's previous event
    Vec2 pressPosition{0.0f, 0.0f}; // where the pointer went down
};

// Mixed into a component to receive pointer events from the UI system:
//   class Stick : public Reflect<Stick, Component>, public PointerHandler { ... };
// A pointer that goes down on a raycast-target graphic is handed to the nearest object, from
// the graphic's own up through its ancestors, that has a PointerHandler component; every
// enabled handler on that object receives the down, then the drags and the up of that pointer
// wherever it moves, and a click when it comes up over the same object.
class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual void onPointerDown(const PointerEvent& event) {}
    virtual void onDrag(const PointerEvent& event) {}
    virtual void onPointerUp(const PointerEvent& event) {}
    virtual void onPointerClick(const PointerEvent& event) {}
};

} // namespace engine
