#pragma once

// One named axis or button of the input map and how it reads the devices.
//
// An entry reads up to four kinds of control; the value of the entry is the strongest of them:
//   keys          positiveKeys give +1, negativeKeys -1 (both held: 0); smoothed by
//                 gravity/sensitivity/snap in getAxis, -1/0/+1 in getAxisRaw
//   mouse buttons positiveMouseButtons give +1 (0 left, 1 right, 2 middle)
//   pad buttons   positivePadButtons +1, negativePadButtons -1, on pad `pad`
//   movement      mouseAxis (mouse delta in pixels or wheel steps, times `sensitivity`) or
//                 padAxis (after the dead zone, times `scale`); not smoothed
// `pad` 0 means any connected pad; 1..4 one pad. As a button, the entry is held while any of
// its positive or negative keys and buttons is held.

#include "engine/scene/field_traits.h"

#include <string>
#include <vector>

namespace engine {

class DeviceState;

struct InputBinding {
    static constexpr const char* kTypeName = "InputBinding";
    static void describeFields(TypeBuilder<InputBinding, InputBinding>& t);

    enum class MouseAxis { None, X, Y, ScrollWheel };

    std::string name;
    std::vector<std::string> positiveKeys;
    std::vector<std::string> negativeKeys;
    std::vector<int> positiveMouseButtons;
    std::vector<std::string> positivePadButtons;
    std::vector<std::string> negativePadButtons;
    MouseAxis mouseAxis = MouseAxis::None;
    std::string padAxis; // a pad axis name ("LeftX", "RightTrigger", ...); empty for none
    int pad = 0;
    float deadZone = 0.19f;   // pad axis values below this magnitude read 0; the rest is rescaled to 0..1
    float gravity = 3.0f;     // units per second a smoothed key axis falls back to 0
    float sensitivity = 3.0f; // units per second a smoothed key axis moves to its target; scale of mouse axes
    float scale = 1.0f;       // multiplier of a pad axis
    bool snap = true;         // pushing the opposite way jumps the smoothed value to 0 first
    bool invert = false;

    // Whether every control the entry names is one the devices know and every number is within
    // its limit: key names from key_names.h, pad 0..kMaxPads, pad axis and button names of the
    // pad layout, mouse buttons 0..2, deadZone 0..1. Otherwise `field` (such as
    // "positiveKeys[1]") and `reason` name the first refusal.
    bool check(std::string& field, std::string& reason) const;

    // -1/0/+1 from keys and buttons (the smoothed part's target).
    float digitalValue(const DeviceState& devices) const;
    // Mouse and pad axis part, already dead-zoned and scaled.
    float analogValue(const DeviceState& devices) const;
    bool held(const DeviceState& devices) const;
    bool pressed(const DeviceState& devices) const;
    bool released(const DeviceState& devices) const;

    // Moves a smoothed key value `current` toward `target` over `dt` seconds.
    float smooth(float current, float target, float dt) const;
};

} // namespace engine
