#pragma once

// What a layer reports about a state it plays: read by gameplay to gate actions on the
// current animation ("only jump while the base layer is in Grounded").

#include <string>
#include <string_view>

namespace engine {

struct AnimatorStateInfo {
    std::string name; // empty when the layer plays nothing (no controller, no such layer)
    std::string tag;
    // Loops completed plus the fraction of the current loop; a clip that does not loop keeps
    // counting past 1 while it holds its last pose.
    float normalizedTime = 0.0f;
    float length = 0.0f; // seconds
    float speed = 0.0f;  // the state's own rate, before the animator's speed and multiplier
    bool loop = false;

    bool isName(std::string_view stateName) const { return !name.empty() && name == stateName; }
    bool isTag(std::string_view stateTag) const { return !tag.empty() && tag == stateTag; }
};

} // namespace engine
