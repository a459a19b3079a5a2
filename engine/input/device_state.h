#pragma once

// What the devices look like in the current frame: keys, mouse, game pads and touches, built
// from the frame's raw events. The input system owns one and rebuilds its edges each frame.

#include "engine/input/button_set.h"
#include "engine/input/input_event.h"
#include "engine/input/pad_layout.h"
#include "engine/input/touch.h"

#include <array>
#include <map>
#include <string>
#include <vector>

namespace engine {

struct PadState {
    // A pad that disconnects stays listed as connected for the rest of its frame, so readers see
    // the releases of what it held; it reads as disconnected from the next frame.
    bool connected = false;
    bool disconnecting = false;
    std::map<std::string, float> axes; // by axis name, -1..1 (triggers 0..1)
    ButtonSet<std::string> buttons;
};

class DeviceState {
public:
    // Starts a frame: clears pressed/released edges and per-frame deltas, drops touches that
    // finished last frame and marks the others stationary.
    void beginFrame();
    void apply(const InputEvent& event);

    // When on (the default), the first finger down also drives the mouse position and the
    // left button, so mouse-only code works on touch screens. The simulated mouse makes no raw
    // events, so pointer routing still sees one pointer per finger.
    void setSimulateMouseWithTouches(bool on) { simulateMouse_ = on; }
    bool simulateMouseWithTouches() const { return simulateMouse_; }
    // True once any touch event has arrived, or when set (a touch-screen build).
    bool touchSupported() const { return touchSupported_; }
    void setTouchSupported(bool on) { touchSupported_ = on; }

    const ButtonSet<std::string>& keys() const { return keys_; }
    const ButtonSet<int>& mouseButtons() const { return mouseButtons_; }
    Vec2 mousePosition() const { return mousePosition_; }
    Vec2 mouseDelta() const { return mouseDelta_; }
    float wheelDelta() const { return wheel_; }
    // Pad `number` 1..kMaxPads; null outside that range.
    const PadState* pad(int number) const;
    const std::vector<Touch>& touches() const { return touches_; }
    const Touch* touch(int fingerId) const;

private:
    PadState* mutablePad(int number);
    static void markReporting(PadState& pad);
    void applyTouch(const InputEvent& event);
    void moveMouse(Vec2 position);
    Touch* findTouch(int fingerId);

    ButtonSet<std::string> keys_;
    ButtonSet<int> mouseButtons_;
    Vec2 mousePosition_{0.0f, 0.0f};
    Vec2 mouseDelta_{0.0f, 0.0f};
    float wheel_ = 0.0f;
    std::array<PadState, kMaxPads> pads_;
    std::vector<Touch> touches_;
    bool simulateMouse_ = true;
    bool touchSupported_ = false;
    int mouseFinger_ = -1; // the finger that drives the simulated mouse, -1 when none
};

} // namespace engine
