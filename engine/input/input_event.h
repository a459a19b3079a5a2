#pragma once

#include "engine/core/math.h"

#include <string>
#include <vector>

namespace engine {

// One raw device event, as produced by the window backend or by scripted play. Positions are in
// pixels with the origin at the bottom-left of the screen (the window backend flips SDL's
// top-left y). Which fields are meaningful depends on `type`:
//   KeyDown/KeyUp                 key ("Space", "A".."Z", "0".."9", "LeftShift", "RightShift",
//                                 "LeftControl", "LeftAlt", "Escape", "Return", "Tab",
//                                 "Backspace", "UpArrow", "DownArrow", "LeftArrow", "RightArrow",
//                                 "F1".."F12", ...)
//   MouseMove                     position (absolute pixels)
//   MouseButtonDown/MouseButtonUp button (0 left, 1 right, 2 middle), position
//   MouseWheel                    value (scroll delta; positive is away from the user)
//   PadAxis                       pad (1..4), control (axis name, e.g. "LeftX"), index (axis
//                                 number, used when control is empty), value (-1..1; y up is +)
//   PadButtonDown/PadButtonUp     pad, control (button name, e.g. "A", "Start"), index
//   PadConnected/PadDisconnected  pad
//   TouchBegan/Moved/Ended/Cancelled  finger (id stable for the touch's life), position
struct InputEvent {
    enum class Type {
        KeyDown,
        KeyUp,
        MouseMove,
        MouseButtonDown,
        MouseButtonUp,
        MouseWheel,
        PadAxis,
        PadButtonDown,
        PadButtonUp,
        PadConnected,
        PadDisconnected,
        TouchBegan,
        TouchMoved,
        TouchEnded,
        TouchCancelled,
    };

    Type type = Type::KeyDown;
    std::string key;
    int button = 0;
    int pad = 0;
    std::string control;
    int index = -1;
    float value = 0.0f;
    int finger = 0;
    Vec2 position{0.0f, 0.0f};

    static InputEvent keyDown(std::string name) { return keyEvent(Type::KeyDown, std::move(name)); }
    static InputEvent keyUp(std::string name) { return keyEvent(Type::KeyUp, std::move(name)); }
    static InputEvent mouseMove(Vec2 pixels) {
        InputEvent e;
        e.type = Type::MouseMove;
        e.position = pixels;
        return e;
    }
    static InputEvent mouseButton(bool down, int buttonIndex, Vec2 pixels) {
        InputEvent e;
        e.type = down ? Type::MouseButtonDown : Type::MouseButtonUp;
        e.button = buttonIndex;
        e.position = pixels;
        return e;
    }
    static InputEvent mouseWheel(float delta) {
        InputEvent e;
        e.type = Type::MouseWheel;
        e.value = delta;
        return e;
    }
    static InputEvent padAxis(int padNumber, std::string axis, float axisValue) {
        InputEvent e;
        e.type = Type::PadAxis;
        e.pad = padNumber;
        e.control = std::move(axis);
        e.value = axisValue;
        return e;
    }
    static InputEvent padButton(bool down, int padNumber, std::string buttonName) {
        InputEvent e;
        e.type = down ? Type::PadButtonDown : Type::PadButtonUp;
        e.pad = padNumber;
        e.control = std::move(buttonName);
        return e;
    }
    static InputEvent padConnection(bool connected, int padNumber) {
        InputEvent e;
        e.type = connected ? Type::PadConnected : Type::PadDisconnected;
        e.pad = padNumber;
        return e;
    }
    static InputEvent touch(Type touchType, int fingerId, Vec2 pixels) {
        InputEvent e;
        e.type = touchType;
        e.finger = fingerId;
        e.position = pixels;
        return e;
    }

private:
    static InputEvent keyEvent(Type t, std::string name) {
        InputEvent e;
        e.type = t;
        e.key = std::move(name);
        return e;
    }
};

// Something that produces raw device events: the window backend, a scripted timeline, a test
// queue. poll() is called once per frame, before any gameplay code runs, and appends the events
// that arrived since the previous call, in arrival order.
class InputSource {
public:
    virtual ~InputSource() = default;
    virtual void poll(std::vector<InputEvent>& out) = 0;
};

} // namespace engine
