/*
 * Follows one pointer from press to release and decides at the release whether it was a swipe, a
 * tap or neither. Each update clears the swipe flags and feeds the touch or mouse state into
 * beginTouch, moveTouch or endTouch, which keep the positions, times and lengths of the gesture.
 * Swipes are published as flags for others to poll. Taps go through delayed calls to the Trigger
 * methods, because a single tap is certain only once the double-tap window has passed.
 */
#include "gameplay/touch/swipe_manager.h"

#include "engine/input/input_system.h"
#include "engine/scene/field_traits.h"
#include "engine/scene/time.h"
#include "engine/scene/world.h"
#include "engine/ui/ui_system.h"

#include <algorithm>
#include <cmath>

namespace kx {

using namespace engine;

GestureEvent SwipeManager::OnSingleTap;
GestureEvent SwipeManager::OnDoubleTap;

void SwipeManager::describe(TypeBuilder<SwipeManager>& t) {
    t.field("swipeUp", &SwipeManager::swipeUp);
    t.field("swipeRight", &SwipeManager::swipeRight);
    t.field("swipeDown", &SwipeManager::swipeDown);
    t.field("swipeLeft", &SwipeManager::swipeLeft);
    t.field("canTap", &SwipeManager::canTap);
    t.field("canDoubleTap", &SwipeManager::canDoubleTap);
    t.field("startPositionOfTouch", &SwipeManager::startPositionOfTouch);
    t.field("endPositionOfTouch", &SwipeManager::endPositionOfTouch);
    t.field("swipeDirection", &SwipeManager::swipeDirection);
    t.field("startTimeOfTouch", &SwipeManager::startTimeOfTouch);
    t.field("endTimeOfTouch", &SwipeManager::endTimeOfTouch);
    t.field("totalDurationOftouch", &SwipeManager::totalDurationOftouch);
    t.field("initialLengthOfSwipe", &SwipeManager::initialLengthOfSwipe);
    t.field("finalLengthOfSwipe", &SwipeManager::finalLengthOfSwipe);
    t.field("firstTapTime", &SwipeManager::firstTapTime);
    t.field("doubleTapInitialized", &SwipeManager::doubleTapInitialized);
    t.field("preventClicksThroughUI", &SwipeManager::preventClicksThroughUI);
    t.field("maxtapTime", &SwipeManager::maxtapTime);
    t.field("minSwipeLength", &SwipeManager::minSwipeLength);
    t.field("timeBetweenTaps", &SwipeManager::timeBetweenTaps);
    t.field("tapNullifyTimeAfterTrigger", &SwipeManager::tapNullifyTimeAfterTrigger);
    t.field("doubleTapNullifyTimeAfterTrigger", &SwipeManager::doubleTapNullifyTimeAfterTrigger);
    // callLater and cancelLater are given these same names, so each delayed call needs its entry
    // here.
    t.message(kTriggerSingleTap, &SwipeManager::TriggerSingleTap);
    t.message(kTriggerDoubleTap, &SwipeManager::TriggerDoubleTap);
    t.message(kReturnTapToTrue, &SwipeManager::ReturnTapToTrue);
    t.message(kReturnDoubleTapToTrue, &SwipeManager::ReturnDoubleTapToTrue);
}

// The unsigned angle to straight up decides. A swipe exactly straight down (180 degrees) is a
// down swipe like any other past 135; a zero vector has no angle and so no direction.
std::optional<SwipeManager::Direction> SwipeManager::classify(Vec2 direction) {
    const Vec2 unit = normalizeOrZero(direction);
    if (unit == kZero2) return std::nullopt;
    // Rounding can leave a unit vector's y slightly beyond 1, for which acos would return NaN.
    const float cosine = std::clamp(unit.y, -1.0f, 1.0f); // dot with (0, 1)
    const float angle = std::acos(cosine) * 180.0f / 3.14159265f;
    if (angle < 45.0f) return Direction::Up;
    // A swipe of (120, -50) has length 130 and a cosine of about -0.385, so its angle is about 113
    // degrees and it counts as right. In this band x is never near zero, so its sign is reliable.
    if (angle < 135.0f) return unit.x > 0.0f ? Direction::Right : Direction::Left;
    return Direction::Down;
}

void SwipeManager::update() {
    // The flags are cleared before the UI check, so a swipe from the last frame does not linger
    // while the pointer is on the UI.
    swipeUp = swipeRight = swipeDown = swipeLeft = false;
    if (preventClicksThroughUI && pointerOnUi()) return;
    if (world().system<InputSystem>().devices().touchSupported())
        readTouch();
    else
        readMouse();
}

bool SwipeManager::pointerOnUi() const {
    const UiSystem* ui = world().findSystem<UiSystem>();
    if (!ui) return false;
    if (ui->selected()) return true;
    const auto& touches = world().system<InputSystem>().touches();
    // With a touch present the question is asked for that finger; otherwise it is asked for the
    // mouse pointer.
    return touches.empty() ? ui->isPointerOverUi() : ui->isPointerOverUi(touches.front().fingerId);
}

// The first touch only; a frame without touches changes nothing.
void SwipeManager::readTouch() {
    const auto& touches = world().system<InputSystem>().touches();
    if (touches.empty()) return;
    const Touch& touch = touches.front();
    switch (touch.phase) {
    case TouchPhase::Began:
        beginTouch(touch.position);
        break;
    case TouchPhase::Moved:
    // A resting finger is sampled too, which keeps the duration running.
    case TouchPhase::Stationary:
        moveTouch(touch.position);
        break;
    case TouchPhase::Ended:
    case TouchPhase::Cancelled:
        // A cancelled touch is judged like a lifted one, so it can still produce a swipe or a tap.
        endTouch(touch.position);
        break;
    }
}

void SwipeManager::readMouse() {
    const InputSystem& input = world().system<InputSystem>();
    if (input.getMouseButtonDown(0))
        beginTouch(input.mousePosition());
    else if (input.getMouseButton(0))
        moveTouch(input.mousePosition());
    else if (input.getMouseButtonUp(0))
        endTouch(input.mousePosition());
}

void SwipeManager::beginTouch(Vec2 position) {
    // swipeDirection keeps its old value here; moveTouch recomputes it before detectSwipes reads
    // it.
    startPositionOfTouch = endPositionOfTouch = position;
    startTimeOfTouch = endTimeOfTouch = now();
    totalDurationOftouch = initialLengthOfSwipe = finalLengthOfSwipe = 0.0f;
}

void SwipeManager::moveTouch(Vec2 position) {
    endPositionOfTouch = position;
    endTimeOfTouch = now();
    updateSwipeData();
}

void SwipeManager::endTouch(Vec2 position) {
    // The release position and time must be taken in before the gesture is judged. The two checks
    // below exclude each other: a swipe needs a length above minSwipeLength, a tap one below it,
    // and a length exactly equal gives neither.
    moveTouch(position);
    detectSwipes();
    tapSequence();
}

void SwipeManager::updateSwipeData() {
    totalDurationOftouch = endTimeOfTouch - startTimeOfTouch;
    swipeDirection = endPositionOfTouch - startPositionOfTouch;
    initialLengthOfSwipe = distance(startPositionOfTouch, endPositionOfTouch);
    // The largest distance is kept, so a finger that went 150 pixels out and came back to 20 is no
    // tap. It is a swipe in the direction of the remaining 20 pixels.
    finalLengthOfSwipe = std::max(finalLengthOfSwipe, initialLengthOfSwipe);
}

void SwipeManager::detectSwipes() {
    if (!(finalLengthOfSwipe > minSwipeLength)) return;
    const std::optional<Direction> direction = classify(swipeDirection);
    if (!direction) return;
    switch (*direction) {
    case Direction::Up:
        swipeUp = true;
        break;
    case Direction::Right:
        swipeRight = true;
        break;
    case Direction::Down:
        swipeDown = true;
        break;
    case Direction::Left:
        swipeLeft = true;
        break;
    }
}

// Every tap schedules a single tap; a second tap inside the window replaces it by a double.
void SwipeManager::tapSequence() {
    if (!(totalDurationOftouch < maxtapTime && finalLengthOfSwipe < minSwipeLength)) return;
    callLater(kTriggerSingleTap, timeBetweenTaps);
    if (!doubleTapInitialized) {
        doubleTapInitialized = true;
        firstTapTime = now();
        return;
    }
    // Times are compared from release to release. With the default 0.5, taps at 0 and 0.3 drop the
    // pending single tap, and the double tap is raised at about 0.8.
    if (now() - firstTapTime < timeBetweenTaps) {
        cancelLater(kTriggerSingleTap);
        callLater(kTriggerDoubleTap, timeBetweenTaps);
    }
}

void SwipeManager::TriggerSingleTap() {
    // Cleared even while taps are blocked, so that the next tap opens a new pair.
    doubleTapInitialized = false;
    if (canTap) OnSingleTap.raise();
}

void SwipeManager::TriggerDoubleTap() {
    if (canDoubleTap) OnDoubleTap.raise();
    // Blocking starts after the event is raised, and canTap is tested when the delayed call
    // arrives, not at the tap itself. With the defaults, a double tap raised at 0.8 blocks until
    // 1.8, yet a single tap released at 1.4 arrives at 1.9 and is raised.
    canTap = canDoubleTap = false;
    callLater(kReturnTapToTrue, tapNullifyTimeAfterTrigger);
    callLater(kReturnDoubleTapToTrue, doubleTapNullifyTimeAfterTrigger);
    doubleTapInitialized = false;
}

float SwipeManager::now() const {
    return static_cast<float>(time().time);
}

} // namespace kx
