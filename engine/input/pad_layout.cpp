/*
 * Maps pad axis and button indices to names and checks whether a name is in those tables. Both
 * directions read the same two arrays, so a listed name and its check agree. Names made up for
 * indices beyond a table are not in it: padAxisName(7) gives "Axis7", which isPadAxisName refuses.
 */
#include "engine/input/pad_layout.h"

#include <algorithm>
#include <array>

namespace engine {

namespace {
// The position is the index, so reordering entries renames inputs. A list shorter than the count
// would still compile and leave null pointers at the end.
constexpr std::array<const char*, kPadAxisCount> kAxisNames{"LeftX",  "LeftY",       "RightX",
                                                            "RightY", "LeftTrigger", "RightTrigger"};
constexpr std::array<const char*, kPadButtonCount> kButtonNames{"A",
                                                                "B",
                                                                "X",
                                                                "Y",
                                                                "Back",
                                                                "Guide",
                                                                "Start",
                                                                "LeftStick",
                                                                "RightStick",
                                                                "LeftShoulder",
                                                                "RightShoulder",
                                                                "DPadUp",
                                                                "DPadDown",
                                                                "DPadLeft",
                                                                "DPadRight"};

template <size_t N>
std::string nameAt(const std::array<const char*, N>& names, int index, const char* prefix) {
    // Negative indices also take the prefix path, so no index reads outside the array.
    if (index >= 0 && index < static_cast<int>(N)) return names[index];
    return prefix + std::to_string(index);
}

template <size_t N> bool listed(const std::array<const char*, N>& names, std::string_view name) {
    // Comparing with a string_view matches characters, case included, not pointers.
    return std::find(names.begin(), names.end(), name) != names.end();
}
} // namespace

std::string padAxisName(int index) {
    return nameAt(kAxisNames, index, "Axis");
}
std::string padButtonName(int index) {
    return nameAt(kButtonNames, index, "Button");
}

bool isPadAxisName(std::string_view name) {
    return listed(kAxisNames, name);
}
bool isPadButtonName(std::string_view name) {
    return listed(kButtonNames, name);
}

} // namespace engine
