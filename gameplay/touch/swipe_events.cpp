/*
 * Polls the SwipeManager on the same object and raises the static event that matches its swipe
 * flag. canSwipe is the latch between the two: a raised event closes it and a release opens it
 * again. The release has to be handled before the flags are read, because the manager sets a flag
 * when the touch ends, which is the very frame of the release.
 */
#include "gameplay/touch/swipe_events.h"

#include "engine/input/input_system.h"
#include "engine/scene/field_traits.h"
#include "engine/scene/world.h"

#include <array>
#include <utility>

namespace kx {

using namespace engine;

GestureEvent SwipeEvents::OnSwipeUp;
GestureEvent SwipeEvents::OnSwipeRight;
GestureEvent SwipeEvents::OnSwipeDown;
GestureEvent SwipeEvents::OnSwipeLeft;

void SwipeEvents::describe(TypeBuilder<SwipeEvents>& t) {
    t.field("swipeManager", &SwipeEvents::swipeManager);
    t.field("canSwipe", &SwipeEvents::canSwipe);
}

void SwipeEvents::onCreate() {
    swipeManager = getComponent<SwipeManager>();
}

void SwipeEvents::update() {
    if (released()) canSwipe = true;
    const SwipeManager* manager = swipeManager.get();
    if (!manager || !canSwipe) return;
    const std::array<std::pair<bool, GestureEvent*>, 4> swipes{{
        {manager->SwipeUp(), &OnSwipeUp},
        {manager->SwipeRight(), &OnSwipeRight},
        {manager->SwipeDown(), &OnSwipeDown},
        {manager->SwipeLeft(), &OnSwipeLeft},
    }};
    for (const auto& [swiped, event] : swipes) {
        if (!swiped) continue;
        // The latch closes before the handlers run, so they already see canSwipe as false.
        canSwipe = false;
        event->raise();
        return;
    }
}

// The mouse button let go this frame, or the first touch ended or was cancelled. A frame
// without touches has no first touch to read.
bool SwipeEvents::released() const {
    const InputSystem& input = world().system<InputSystem>();
    if (input.getMouseButtonUp(0) && !input.getMouseButtonDown(0)) return true;
    const auto& touches = input.touches();
    return !touches.empty() && touches.front().finished();
}

} // namespace kx
