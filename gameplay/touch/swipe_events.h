#pragma once

// Turns the SwipeManager's per-frame swipe flags into one-shot class-wide events: at most one
// swipe event per frame, and none again until the finger or mouse button has been let go.

#include "engine/scene/component.h"
#include "gameplay/touch/gesture_event.h"
#include "gameplay/touch/swipe_manager.h"

namespace kx {

class SwipeEvents : public engine::Reflect<SwipeEvents, engine::Component> {
public:
    static constexpr const char* kTypeName = "SwipeEvents";
    static void describe(engine::TypeBuilder<SwipeEvents>& t);

    static GestureEvent OnSwipeUp;
    static GestureEvent OnSwipeRight;
    static GestureEvent OnSwipeDown;
    static GestureEvent OnSwipeLeft;

    engine::Ref<SwipeManager> swipeManager; // the one on the same object, found at creation
    bool canSwipe = true;

    void onCreate() override;
    void update() override;

private:
    bool released() const;
};

} // namespace kx
