/*
 * Folds a stream of raw input events into a snapshot of the current frame. beginFrame must run
 * first to drop the previous frame's edges and deltas, then apply runs once per event in arrival
 * order, and readers look at the result. Touch events also feed the mouse state while one finger
 * is chosen to drive it, so mouse position and button 0 can change from either source.
 */
#include "engine/input/device_state.h"

#include <algorithm>

namespace engine {

void DeviceState::beginFrame() {
    keys_.clearEdges();
    mouseButtons_.clearEdges();
    for (PadState& pad : pads_) {
        pad.buttons.clearEdges();
        // A pad that disconnected last frame reads as disconnected from now on.
        if (pad.disconnecting) {
            pad.connected = false;
            pad.disconnecting = false;
        }
    }
    mouseDelta_ = Vec2(0.0f);
    wheel_ = 0.0f;
    // Must come before the loop below, which overwrites the phase: a finished touch marked
    // Stationary would no longer be recognised and would stay in the list.
    std::erase_if(touches_, [](const Touch& t) { return t.finished(); });
    for (Touch& touch : touches_) {
        touch.phase = TouchPhase::Stationary;
        touch.delta = Vec2(0.0f);
    }
}

const PadState* DeviceState::pad(int number) const {
    // Numbers start at 1 while the array starts at 0, so pad 1 is pads_[0].
    return number >= 1 && number <= kMaxPads ? &pads_[number - 1] : nullptr;
}

PadState* DeviceState::mutablePad(int number) {
    return number >= 1 && number <= kMaxPads ? &pads_[number - 1] : nullptr;
}

const Touch* DeviceState::touch(int fingerId) const {
    // The cast shares one search between both versions; findTouch changes nothing and the result
    // goes out as const.
    return const_cast<DeviceState*>(this)->findTouch(fingerId);
}

// The pointer goes into the vector, so adding or erasing touches can invalidate it.
Touch* DeviceState::findTouch(int fingerId) {
    auto it = std::find_if(touches_.begin(), touches_.end(),
                           [&](const Touch& t) { return t.fingerId == fingerId; });
    return it == touches_.end() ? nullptr : &*it;
}

// A pad that reports is connected, even without its connect event.
void DeviceState::markReporting(PadState& pad) {
    pad.connected = true;
    // Cancels a disconnect from earlier in the same frame, which beginFrame would otherwise
    // complete although the pad is back.
    pad.disconnecting = false;
}

void DeviceState::moveMouse(Vec2 position) {
    // Adds up over the frame: moves from x 10 to 12 and then to 15 leave a delta of 5.
    mouseDelta_ += position - mousePosition_;
    mousePosition_ = position;
}

void DeviceState::apply(const InputEvent& event) {
    using T = InputEvent::Type;
    switch (event.type) {
    case T::KeyDown:
        keys_.press(event.key);
        break;
    case T::KeyUp:
        keys_.release(event.key);
        break;
    case T::MouseMove:
        moveMouse(event.position);
        break;
    case T::MouseButtonDown:
    case T::MouseButtonUp:
        // The position is applied before the button, so a click lands where the event happened
        // even without a preceding move.
        moveMouse(event.position);
        if (event.type == T::MouseButtonDown)
            mouseButtons_.press(event.button);
        else
            mouseButtons_.release(event.button);
        break;
    case T::MouseWheel:
        wheel_ += event.value;
        break;
    case T::PadAxis:
        if (PadState* pad = mutablePad(event.pad)) {
            markReporting(*pad);
            pad->axes[event.control.empty() ? padAxisName(event.index) : event.control] = event.value;
        }
        break;
    case T::PadButtonDown:
    case T::PadButtonUp:
        if (PadState* pad = mutablePad(event.pad)) {
            markReporting(*pad);
            std::string name = event.control.empty() ? padButtonName(event.index) : event.control;
            if (event.type == T::PadButtonDown)
                pad->buttons.press(name);
            else
                pad->buttons.release(name);
        }
        break;
    case T::PadConnected:
        if (PadState* pad = mutablePad(event.pad)) markReporting(*pad);
        break;
    case T::PadDisconnected:
        if (PadState* pad = mutablePad(event.pad)) {
            // connected stays true until the next beginFrame, while releaseAll turns everything
            // held into release edges that can still be read this frame.
            pad->disconnecting = true;
            pad->axes.clear();
            pad->buttons.releaseAll();
        }
        break;
    case T::TouchBegan:
    case T::TouchMoved:
    case T::TouchEnded:
    case T::TouchCancelled:
        applyTouch(event);
        break;
    }
}

void DeviceState::applyTouch(const InputEvent& event) {
    using T = InputEvent::Type;
    touchSupported_ = true;
    Touch* touch = findTouch(event.finger);
    if (event.type == T::TouchBegan) {
        if (!touch) {
            touches_.push_back(
                Touch{event.finger, event.position, Vec2(0.0f), event.position, TouchPhase::Began});
        } else {
            // A finger id reused in the frame its previous touch ended: a fresh touch.
            *touch = Touch{event.finger, event.position, Vec2(0.0f), event.position, TouchPhase::Began};
        }
        // A finger takes the mouse when none has it; further fingers leave the mouse alone.
        if (simulateMouse_ && mouseFinger_ < 0) {
            mouseFinger_ = event.finger;
            moveMouse(event.position);
            mouseButtons_.press(0);
        }
        return;
    }
    if (!touch || touch->finished()) return; // moves or ends of an unknown finger are dropped
    touch->delta += event.position - touch->position;
    touch->position = event.position;
    if (event.type == T::TouchMoved) {
        // Began is kept so that a finger that lands and moves within one frame is still seen as
        // new; its movement shows in delta.
        if (touch->phase != TouchPhase::Began) touch->phase = TouchPhase::Moved;
    } else {
        touch->phase = event.type == T::TouchEnded ? TouchPhase::Ended : TouchPhase::Cancelled;
    }
    // simulateMouse_ is not tested here, so switching it off mid-touch still releases the button.
    // After the release, other fingers already down do not take over; the next TouchBegan can.
    if (event.finger == mouseFinger_) {
        moveMouse(event.position);
        if (touch->finished()) {
            mouseButtons_.release(0);
            mouseFinger_ = -1;
        }
    }
}

} // namespace engine
