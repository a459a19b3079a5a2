#pragma once

// Four-direction swipes, single taps and double taps from the first touch, or from the left
// mouse button where the device has no touch (in a window the mouse also stands in for a
// touch). The swipe flags hold for the one frame in which a swipe ended; taps are raised
// through the class-wide events after the double-tap window, so a double tap never also
// counts as a single one.
//
// Direction: the angle between straight up and the swipe, in degrees: below 45 is up, 45 up
// to 135 is right or left by the sign of x, 135 and above is down (a swipe drawn exactly
// straight down is down too). A gesture that ends where it began has no direction.

#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "gameplay/touch/gesture_event.h"

#include <optional>

namespace kx {

class SwipeManager : public engine::Reflect<SwipeManager, engine::Component> {
public:
    static constexpr const char* kTypeName = "SwipeManager";
    static void describe(engine::TypeBuilder<SwipeManager>& t);

    enum class Direction { Up, Right, Down, Left };
    // The direction of a swipe along `direction` (pixels); none for a zero vector.
    static std::optional<Direction> classify(engine::Vec2 direction);

    // Delayed-call targets.
    static constexpr const char* kTriggerSingleTap = "TriggerSingleTap";
    static constexpr const char* kTriggerDoubleTap = "TriggerDoubleTap";
    static constexpr const char* kReturnTapToTrue = "ReturnTapToTrue";
    static constexpr const char* kReturnDoubleTapToTrue = "ReturnDoubleTapToTrue";

    static GestureEvent OnSingleTap;
    static GestureEvent OnDoubleTap;

    bool swipeUp = false, swipeRight = false, swipeDown = false, swipeLeft = false;
    bool canTap = true, canDoubleTap = true;
    engine::Vec2 startPositionOfTouch{0.0f, 0.0f}; // screen pixels
    engine::Vec2 endPositionOfTouch{0.0f, 0.0f};
    engine::Vec2 swipeDirection{0.0f, 0.0f};
    float startTimeOfTouch = 0.0f, endTimeOfTouch = 0.0f; // game seconds
    float totalDurationOftouch = 0.0f;
    float initialLengthOfSwipe = 0.0f; // pixels, start to end at the latest sample
    float finalLengthOfSwipe = 0.0f;   // pixels, the largest start-to-end distance of the touch
    float firstTapTime = 0.0f;
    bool doubleTapInitialized = false;
    bool preventClicksThroughUI = true;
    float maxtapTime = 0.5f;                       // seconds, longest touch that is still a tap
    float minSwipeLength = 100.0f;                 // pixels, strictly longer is a swipe
    float timeBetweenTaps = 0.5f;                  // seconds: double-tap window and single-tap delay
    float tapNullifyTimeAfterTrigger = 1.0f;       // seconds taps are blocked after a double tap
    float doubleTapNullifyTimeAfterTrigger = 1.0f; // seconds double taps are blocked after one

    bool SwipeUp() const { return swipeUp; }
    bool SwipeRight() const { return swipeRight; }
    bool SwipeDown() const { return swipeDown; }
    bool SwipeLeft() const { return swipeLeft; }

    void update() override;

    void TriggerSingleTap();
    void TriggerDoubleTap();
    void ReturnTapToTrue() { canTap = true; }
    void ReturnDoubleTapToTrue() { canDoubleTap = true; }

private:
    bool pointerOnUi() const;
    void readTouch();
    void readMouse();
    void beginTouch(engine::Vec2 position);
    void moveTouch(engine::Vec2 position);
    void endTouch(engine::Vec2 position);
    void updateSwipeData();
    void detectSwipes();
    void tapSequence();
    float now() const;
};

} // namespace kx
