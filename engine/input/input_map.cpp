/*
 * Exposes the binding list to reflection, looks names up by exact match, and stops a load at the
 * first binding that fails its check.
 */
#include "engine/input/input_map.h"

#include <algorithm>

namespace engine {

void InputMap::describe(TypeBuilder<InputMap>& t) {
    t.field("bindings", &InputMap::bindings);
}

bool InputMap::has(std::string_view name) const {
    return std::any_of(bindings.begin(), bindings.end(),
                       [&](const InputBinding& b) { return b.name == name; });
}

bool InputMap::onLoaded(std::string& path, std::string& reason) {
    for (size_t i = 0; i < bindings.size(); ++i) {
        std::string field;
        if (bindings[i].check(field, reason)) continue;
        // If the third binding reports "positiveKeys[1]", the path becomes
        // "bindings[2].positiveKeys[1]".
        path = "bindings[" + std::to_string(i) + "]." + field;
        return false;
    }
    return true;
}

} // namespace engine
