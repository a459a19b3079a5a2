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

} // namespace engine
