#pragma once

// Shows each recognised swipe, tap and double tap on screen as it happens: the label's text
// becomes the gesture's name and the log gets "Gesture: <name>". A scene-level listener of the
// class-wide gesture events; it listens while enabled.

#include "engine/scene/component.h"
#include "engine/ui/text.h"
#include "gameplay/touch/gesture_event.h"

#include <array>
#include <string>

namespace kx {

class GestureFeedback : public engine::Reflect<GestureFeedback, engine::Component> {
public:
    static constexpr const char* kTypeName = "GestureFeedback";
    static void describe(engine::TypeBuilder<GestureFeedback>& t);

    engine::Ref<engine::Text> label; // optional: without it the gestures are only logged
    std::string lastGesture;         // the name of the latest gesture, empty before the first

    void onEnable() override;
    void onDisable() override;

private:
    void show(const char* gesture);

    std::array<GestureEvent::Subscription, 6> subscriptions_;
};

} // namespace kx
