#pragma once

// Turns SDL device events into the engine's InputEvents.
//
// Coordinates: pixels of the drawable surface with the origin at the bottom-left. Mouse rows
// count from 0 at the bottom (SDL's row y becomes height - 1 - y); touches arrive normalised
// and become (x * width, (1 - y) * height).
//
// Game pads: opened through the game-controller API when SDL reports them; each gets the
// lowest free pad number 1..kMaxPads, so pads are numbered in connection order and a reconnected pad
// takes the freed number. Further pads are ignored until a number frees up. Axes and buttons
// carry SDL's index, which is the engine's pad layout order, and its name. Stick y is flipped
// so that up is positive; triggers read 0..1.
//
// Touches: SDL finger ids become small engine ids, the lowest free from 0, kept for the
// touch's life. SDL's mouse events synthesised from touches are dropped (the engine's input
// layer decides itself whether touches act as a mouse). While no touch device has been seen,
// the left mouse button emulates one touch with finger id kMouseTouchFinger, so touch controls
// work with a mouse.

#include "engine/core/math.h"
#include "engine/input/input_event.h"
#include "engine/input/pad_layout.h"

#include <SDL2/SDL.h>
#include <array>
#include <unordered_map>
#include <vector>

namespace engine {

class SdlEventTranslator {
public:
    static constexpr int kMouseTouchFinger = 0;

    SdlEventTranslator() = default;
    ~SdlEventTranslator();
    SdlEventTranslator(const SdlEventTranslator&) = delete;
    SdlEventTranslator& operator=(const SdlEventTranslator&) = delete;

    // `windowSize`: SDL's window coordinates (mouse events); `pixelSize`: the drawable.
    void setSurfaceSize(Vec2 windowSize, Vec2 pixelSize);

    // While locked, the pointer is hidden and held by SDL (relative mode); motion then moves a
    // virtual position by SDL's relative amounts, so the input layer still sees mouse deltas.
    void setPointerLocked(bool locked) { pointerLocked_ = locked; }

    // Appends the engine events for `event` (none for events that are not device input).
    void translate(const SDL_Event& event, std::vector<InputEvent>& out);

    // Closes every open pad (before SDL's game-controller subsystem shuts down).
    void closePads();

    // The pad number (1..4) of a connected controller's joystick instance, or 0.
    int padNumber(SDL_JoystickID instance) const;
    bool emulatingTouchWithMouse() const;

private:
    void translateKey(const SDL_KeyboardEvent& key, std::vector<InputEvent>& out) const;
    void translateMouseButton(const SDL_MouseButtonEvent& button, std::vector<InputEvent>& out);
    void translateMouseMotion(const SDL_MouseMotionEvent& motion, std::vector<InputEvent>& out);
    void translateFinger(const SDL_TouchFingerEvent& finger, Uint32 type, std::vector<InputEvent>& out);
    void connectPad(int deviceIndex, std::vector<InputEvent>& out);
    void disconnectPad(SDL_JoystickID instance, std::vector<InputEvent>& out);
    void translatePadAxis(const SDL_ControllerAxisEvent& axis, std::vector<InputEvent>& out) const;
    void translatePadButton(const SDL_ControllerButtonEvent& button, std::vector<InputEvent>& out) const;
    Vec2 mousePixels(int x, int y) const;
    int lowestFreeFinger() const;

    Vec2 windowSize_{1.0f, 1.0f};
    Vec2 pixelSize_{1.0f, 1.0f};
    std::array<SDL_GameController*, kMaxPads> pads_{}; // slot i holds pad number i + 1; owned
    std::unordered_map<SDL_FingerID, int> fingers_;    // SDL finger -> engine finger id
    bool touchSeen_ = false;
    bool mouseTouchDown_ = false;
    bool pointerLocked_ = false;
    Vec2 lockedPosition_{0.0f, 0.0f}; // the virtual position while locked
};

} // namespace engine
