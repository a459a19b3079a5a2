#pragma once

#include <string>
#include <string_view>

namespace engine {

// The engine's game-pad layout: an event that names its axis or button by index gets the
// name at that index. Axes: 0 LeftX, 1 LeftY, 2 RightX, 3 RightY, 4 LeftTrigger,
// 5 RightTrigger. Buttons: 0 A, 1 B, 2 X, 3 Y, 4 Back, 5 Guide, 6 Start, 7 LeftStick,
// 8 RightStick, 9 LeftShoulder, 10 RightShoulder, 11 DPadUp, 12 DPadDown, 13 DPadLeft,
// 14 DPadRight. Indices beyond the table read "Axis<n>" / "Button<n>".
std::string padAxisName(int index);
std::string padButtonName(int index);
// Whether `name` is one of the table's axis or button names.
bool isPadAxisName(std::string_view name);
bool isPadButtonName(std::string_view name);

inline constexpr int kPadAxisCount = 6;
inline constexpr int kPadButtonCount = 15;

// Pads are numbered 1..kMaxPads.
inline constexpr int kMaxPads = 4;

} // namespace engine
