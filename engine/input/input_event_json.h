#pragma once

// Device events as JSON, for scripted timelines:
//   {"type": "keyDown", "key": "Space"}            also "keyUp"
//   {"type": "mouseMove", "position": [x, y]}
//   {"type": "mouseDown", "button": 0, "position": [x, y]}   also "mouseUp"
//   {"type": "wheel", "value": 1}
//   {"type": "padAxis", "pad": 1, "axis": "LeftX", "value": 0.5}     or "index": 0 for the axis
//   {"type": "padDown", "pad": 1, "button": "A"}   also "padUp"; "index" instead of "button"
//   {"type": "padConnected", "pad": 2}             also "padDisconnected"
//   {"type": "touchBegan", "finger": 0, "position": [x, y]}  also touchMoved/touchEnded/touchCancelled
// Positions are pixels, origin bottom-left. Keys other than those of the event's type are errors.
// Checked ranges: key names of key_names.h; mouse button 0..2; pad 1..kMaxPads; pad axis and
// button names (or indices) of the pad layout; finger 0..kMaxFingerId; pad axis values -1..1;
// every number finite and within the float range.

#include "engine/input/input_event.h"

#include <nlohmann/json.hpp>
#include <string>

namespace engine {

inline constexpr int kMouseButtonCount = 3; // left, right, middle
// The window backend numbers fingers from 0 upward, reusing freed ids, so ids stay small.
inline constexpr int kMaxFingerId = 31;

// False with `error` naming the key and the reason when the description is malformed.
// `ignoredKey`, when given, is accepted and left to the caller (a timeline's "frame").
bool inputEventFromJson(const nlohmann::json& json, InputEvent& out, std::string& error,
                        std::string_view ignoredKey = {});
// The description inputEventFromJson reads back to the same event (a recorded session). Pad
// controls are written by name when the event has one, else by index.
nlohmann::json inputEventToJson(const InputEvent& event);

} // namespace engine
