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

#include "engine/input/input_event.h"

#include <nlohmann/json.hpp>
#include <string>

namespace engine {

// False with `error` naming the key and the reason when the description is malformed.
// `ignoredKey`, when given, is accepted and left to the caller (a timeline's "frame").
bool inputEventFromJson(const nlohmann::json& json, InputEvent& out, std::string& error,
                        std::string_view ignoredKey = {});

} // namespace engine
