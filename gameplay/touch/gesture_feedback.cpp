/*
 * Subscribes to six gesture events when enabled and drops them when disabled; in between, each
 * raised event reaches show with its gesture's name.
 */
#include "gameplay/touch/gesture_feedback.h"

#include "engine/core/log.h"
#include "engine/scene/field_traits.h"
#include "gameplay/touch/swipe_events.h"
#include "gameplay/touch/swipe_manager.h"

#include <utility>

namespace kx {

using namespace engine;

void GestureFeedback::describe(TypeBuilder<GestureFeedback>& t) {
    t.field("label", &GestureFeedback::label);
    t.field("lastGesture", &GestureFeedback::lastGesture);
}

void GestureFeedback::onEnable() {
    // The row count must match the size of subscriptions_, because the loop uses one index for
    // both.
    const std::array<std::pair<GestureEvent*, const char*>, 6> gestures{{
        {&SwipeEvents::OnSwipeUp, "Swipe up"},
        {&SwipeEvents::OnSwipeRight, "Swipe right"},
        {&SwipeEvents::OnSwipeDown, "Swipe down"},
        {&SwipeEvents::OnSwipeLeft, "Swipe left"},
        {&SwipeManager::OnSingleTap, "Tap"},
        {&SwipeManager::OnDoubleTap, "Double tap"},
    }};
    for (size_t i = 0; i < gestures.size(); ++i) {
        const char* name = gestures[i].second;
        // Only the pointer is captured, which holds because the names are string literals.
        // Assigning also drops whatever subscription the entry held, so no gesture is handled
        // twice.
        subscriptions_[i] = gestures[i].first->subscribe([this, name] { show(name); });
    }
}

void GestureFeedback::onDisable() {
    for (GestureEvent::Subscription& subscription : subscriptions_)
        subscription.reset();
}

void GestureFeedback::show(const char* gesture) {
    lastGesture = gesture;
    if (Text* text = label.get()) text->text = lastGesture;
    log().info(std::string("Gesture: ") + gesture);
}

} // namespace kx
