#include "engine/input/pad_layout.h"

#include <array>

namespace engine {

namespace {
constexpr std::array<const char*, 6> kAxisNames{"LeftX",  "LeftY",       "RightX",
                                                "RightY", "LeftTrigger", "RightTrigger"};
constexpr std::array<const char*, 15> kButtonNames{"A",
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
    if (index >= 0 && index < static_cast<int>(N)) return names[index];
    return prefix + std::to_string(index);
}
} // namespace

std::string padAxisName(int index) {
    return nameAt(kAxisNames, index, "Axis");
}
std::string padButtonName(int index) {
    return nameAt(kButtonNames, index, "Button");
}

} // namespace engine
