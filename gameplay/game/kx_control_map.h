#pragma once

// What a player's character controller and the vehicle he drives read alike: the input name of
// an action in a player's control map, and how the look stick places the aim around him.

#include <string>
#include <vector>

namespace kx {

// The input name of `action` in `controlMap`; empty for an action the map does not reach.
inline const std::string& controlName(const std::vector<std::string>& controlMap, int action) {
    static const std::string none;
    return action >= 0 && action < static_cast<int>(controlMap.size()) ? controlMap[action] : none;
}

// The stick aim puts its guide point this far along the stick direction per unit of stick.
inline constexpr float kStickAimReach = 5.0f * 10.0f;
// A stick within this much of the centre on both axes is released: the aim goes ahead instead.
inline constexpr float kStickIdle = 0.2f;
inline constexpr float kIdleAimAhead = 2.0f; // metres ahead of the aiming model or vehicle

} // namespace kx
